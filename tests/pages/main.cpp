#include "TestPages.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Pages are laid out with real font metrics (offscreen under ctest).
    QGuiApplication app(argc, argv);
    TestPages test;
    return QTest::qExec(&test, argc, argv);
}

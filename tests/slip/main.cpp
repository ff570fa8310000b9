#include "TestSlipSection.h"

#include <QGuiApplication>
#include <QTest>

// A QGuiApplication: the sections measure text and draw images.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestSlipSection());
    return failures == 0 ? 0 : 1;
}

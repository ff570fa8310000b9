#include "TestLayout.h"
#include "TestPdf.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Text is measured with real font metrics: a GUI application is needed
    // (offscreen under ctest).
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestLayout());
    run(TestPdf());
    return failures == 0 ? 0 : 1;
}

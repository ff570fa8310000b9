#include "TestDocumentRun.h"
#include "TestTableRows.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Text is measured with real font metrics: a GUI application is needed
    // (offscreen under ctest).
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestTableRows());
    run(TestDocumentRun());
    return failures == 0 ? 0 : 1;
}

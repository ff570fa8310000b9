#include "TestDetailBlocks.h"
#include "TestSlipBalances.h"
#include "TestSlipFilling.h"

#include <QGuiApplication>
#include <QTest>

// The slip filling tests: tables built by makedb, and a QGuiApplication for
// laying out and exporting filled slips.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestSlipBalances());
    run(TestDetailBlocks());
    run(TestSlipFilling());
    return failures == 0 ? 0 : 1;
}

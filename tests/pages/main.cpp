/*
 * Runs each pages test class in turn under one QGuiApplication and exits with 1 if any of them
 * reported a failure.
 */
#include "TestApportionment.h"
#include "TestNotesPages.h"
#include "TestPages.h"
#include "TestPaidExpenses.h"
#include "TestReceipts.h"
#include "TestSalariesSheet.h"
#include "TestStatements.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Pages are laid out with real font metrics (offscreen under ctest).
    QGuiApplication app(argc, argv);
    int failures = 0;
    // qExec returns the number of failed checks, which is summed over all the classes.
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestPages());
    run(TestApportionment());
    run(TestPaidExpenses());
    run(TestReceipts());
    run(TestSalariesSheet());
    run(TestNotesPages());
    run(TestStatements());
    return failures == 0 ? 0 : 1;
}

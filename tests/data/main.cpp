/*
 * Runs each data test class once through QTest::qExec with the program's arguments, adding up
 * their results, and exits with 1 if any class failed.
 */
#include "TestDataModule.h"
#include "TestFilter.h"
#include "TestMakeDb.h"
#include "TestOfficeFolder.h"
#include "TestParadox.h"
#include "TestProgramSettings.h"
#include "TestTable.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    // Each test object is a temporary that lives only for its own run.
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestParadox());
    run(TestMakeDb());
    run(TestFilter());
    run(TestTable());
    run(TestDataModule());
    run(TestProgramSettings());
    run(TestOfficeFolder());
    return failures == 0 ? 0 : 1;
}

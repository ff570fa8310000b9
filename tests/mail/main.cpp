/*
 * Runs each mail test class in turn with the same arguments, adds up their failure counts, and
 * exits with 1 if any test failed.
 */
#include "TestMailAccount.h"
#include "TestMailMessage.h"
#include "TestSendingRun.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestMailAccount());
    run(TestMailMessage());
    run(TestSendingRun());
    return failures == 0 ? 0 : 1;
}

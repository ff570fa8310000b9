/*
 * Runs six test classes in turn with the same command line, adding up the failure counts from
 * qExec. Exits with 1 if any test failed, otherwise 0.
 */
#include "TestCryptico.h"
#include "TestFormats.h"
#include "TestMoneyAndDates.h"
#include "TestRichText.h"
#include "TestTextFile.h"
#include "TestUtilidades.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestMoneyAndDates());
    run(TestFormats());
    run(TestTextFile());
    run(TestUtilidades());
    run(TestCryptico());
    run(TestRichText());
    return failures == 0 ? 0 : 1;
}

/*
 * Runs both test classes with the same arguments in one executable and exits 1 if any test failed.
 */
#include "TestATexto.h"
#include "TestPagoFacil.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestPagoFacil());
    run(TestATexto());
    return failures == 0 ? 0 : 1;
}

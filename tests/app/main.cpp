/*
 * Runs the application test classes one after another under a single QApplication and exits with 1
 * if any of them failed.
 */
#include "TestBoletas.h"
#include "TestCrearInforme.h"
#include "TestLook.h"
#include "TestMainWindow.h"
#include "TestSendStep.h"
#include "TestSettings.h"
#include "TestSlipPreviewKeys.h"
#include "TestStartUp.h"
#include "TestVerBoleta.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    // Each test object is a temporary that lives until its qExec returns; qExec gives the number
    // of failed tests, so two failing tests in one class add 2.
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestMainWindow());
    run(TestSettings());
    run(TestBoletas());
    run(TestLook());
    run(TestCrearInforme());
    run(TestVerBoleta());
    run(TestSendStep());
    run(TestStartUp());
    run(TestSlipPreviewKeys());
    return failures == 0 ? 0 : 1;
}

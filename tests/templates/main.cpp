#include "TestContract.h"
#include "TestEditModel.h"
#include "TestSlipTemplate.h"

#include <QGuiApplication>
#include <QTest>

// A QGuiApplication: templates hold images, and the design measures text.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestSlipTemplate());
    run(TestContract());
    run(TestEditModel());
    return failures == 0 ? 0 : 1;
}

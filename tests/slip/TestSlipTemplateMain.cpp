#include "TestSlipSection.h"
#include "TestSlipTemplate.h"

#include <QGuiApplication>
#include <QTest>

// The template tests apart from test_slip: they need a QGuiApplication
// (images, and text measured by the report engine).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    const auto run = [&](QObject &&test) { failures += QTest::qExec(&test, argc, argv); };
    run(TestSlipTemplate());
    run(TestSlipSection());
    return failures == 0 ? 0 : 1;
}

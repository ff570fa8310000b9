#include "TestRegistry.h"

#include <QTest>
#include <vector>

namespace {

std::vector<TestFactory> &registeredTests()
{
    // Built on first use: registrations run during static initialization.
    static std::vector<TestFactory> tests;
    return tests;
}

} // namespace

bool registerTest(TestFactory factory)
{
    registeredTests().push_back(std::move(factory));
    return true;
}

int runRegisteredTests(int argc, char **argv)
{
    int failures = 0;
    for (const TestFactory &make : registeredTests()) {
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

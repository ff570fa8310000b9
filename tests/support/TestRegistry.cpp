#include "TestRegistry.h"

#include <QMultiHash>
#include <QStringList>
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

// "Class::function" arguments pick test functions of one class of the
// program; the other classes are then left out, since QTest refuses a
// function its class does not have. The arguments go to each class picked
// without the class names; the other arguments (options) go to every class.
int runRegisteredTests(int argc, char **argv)
{
    QStringList options;
    QMultiHash<QString, QString> picked;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype separator = argument.indexOf(QLatin1String("::"));
        if (i > 0 && separator > 0 && !argument.startsWith(QLatin1Char('-')))
            picked.insert(argument.left(separator), argument.mid(separator + 2));
        else
            options.append(argument);
    }
    int failures = 0;
    for (const TestFactory &make : registeredTests()) {
        const std::unique_ptr<QObject> test = make();
        const QString name = QString::fromLatin1(test->metaObject()->className());
        if (!picked.isEmpty() && !picked.contains(name))
            continue;
        failures += QTest::qExec(test.get(), options + picked.values(name));
    }
    return failures == 0 ? 0 : 1;
}

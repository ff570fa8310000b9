#pragma once

#include <QObject>
#include <functional>
#include <memory>

// The test classes of a test program. Each class registers itself in its
// source file with IRVALTA_TEST(Class); the one main (TestMain.cpp) runs
// them all, in the order the program's sources were linked; arguments
// "Class::function" run only the functions named.

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds a test class to the program's; returns true so that a registration
// can stand as the initializer of a static.
bool registerTest(TestFactory factory);

// Runs every registered class with the program's arguments; 0 when all
// passed, 1 when any test failed (a sum of failures could wrap to 0 as an
// exit code).
int runRegisteredTests(int argc, char **argv);

#define IRVALTA_TEST(Class)                                                                                            \
    namespace {                                                                                                        \
    const bool registered##Class = registerTest([] { return std::make_unique<Class>(); });                             \
    }

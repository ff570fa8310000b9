/*
 * Runs the editor window tests and then the editor run tests inside one QApplication, and returns
 * the sum of their failure counts as the exit status.
 */
#include "TestEditorRun.h"
#include "TestEditorWindow.h"

#include <QApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        TestEditorWindow t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        TestEditorRun t;
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed;
}

#include "TestContract.h"
#include "TestEditModel.h"
#include "TestEditorRun.h"
#include "TestEditorWindow.h"

#include <QApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        TestContract t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        TestEditModel t;
        failed += QTest::qExec(&t, argc, argv);
    }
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

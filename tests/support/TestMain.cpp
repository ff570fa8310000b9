#include "TestRegistry.h"

// The application object a program's tests need, chosen as QTEST_MAIN
// chooses it: widgets when the program links Qt Widgets, a GUI application
// (fonts, images) when it links Qt Gui, else a console one.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
    return runRegisteredTests(argc, argv);
}

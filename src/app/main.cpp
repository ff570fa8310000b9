#include "app/AboutBox.h"
#include "app/FormBoletasSetup.h"
#include "app/FormMain.h"
#include "app/FormSetup.h"
#include "app/Prompts.h"
#include "app/QtTranslations.h"
#include "data/DataModule.h"
#include "data/ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <memory>

using namespace irvalta;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Irvalta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Irvalta"));
    const std::unique_ptr<QTranslator> qtTexts = app::qtTranslator(QLocale::system());
    if (qtTexts)
        QApplication::installTranslator(qtTexts.get());

    app::DialogPrompts prompts;
    QString keyProblem;
    const QByteArray passwordKey =
        data::passwordKey(QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile)), &keyProblem);

    // Declared first so that it outlives the windows; created after them,
    // in the start-up order: main window, settings, slip templates, data
    // module, about box.
    std::unique_ptr<data::TDM1> dataModule;
    app::TFormMain formMain(prompts, passwordKey);
    app::TFormSetup formSetup(formMain.state(), prompts, passwordKey, &formMain);
    app::TFormBoletasSetup formBoletas(prompts, &formMain);
    dataModule = std::make_unique<data::TDM1>(data::TDM1::Options{},
                                              [&](const QString &message) { prompts.message(nullptr, message); });
    dataModule->DataModuleCreate();
    app::TAboutBox aboutBox(&formMain);

    formBoletas.setDataModule(dataModule.get());
    formMain.setDataModule(dataModule.get());
    formMain.setDialogs(&formSetup, &formBoletas, &aboutBox);
    if (!keyProblem.isEmpty())
        prompts.message(nullptr, keyProblem);

    formMain.show();
    return application.exec();
}

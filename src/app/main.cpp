#include "app/AboutBox.h"
#include "app/FormBoletasSetup.h"
#include "app/FormMain.h"
#include "app/FormSetup.h"
#include "app/Prompts.h"
#include "app/QtTranslations.h"
#include "data/DataModule.h"
#include "data/OfficeFolder.h"
#include "data/ProgramSettings.h"
#include "document/BundledFonts.h"
#include "util/RegionalSettings.h"

#include <QApplication>
#include <QDir>
#include <QHashSeed>
#include <QIcon>
#include <memory>

using namespace irvalta;

int main(int argc, char **argv)
{
    // The PDF writer lists a document's fonts in its hash order: a fixed seed
    // makes the same document come out byte for byte the same (the send
    // journal tells a changed document from one made again).
    QHashSeed::setDeterministicGlobalSeed();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Irvalta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Irvalta"));
    // The menu entry's name: the desktop shows the entry's icon for the window.
    QApplication::setDesktopFileName(QStringLiteral("ar.irvalta.Irvalta"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ar.irvalta.Irvalta")));
    document::loadBundledFonts();
    // The same regional settings as irvalta-cli in a scheduled run.
    regional::useDocumentLocale();
    const std::unique_ptr<QTranslator> qtTexts = app::qtTranslator(QLocale::system());
    if (qtTexts)
        QApplication::installTranslator(qtTexts.get());

    app::DialogPrompts prompts;
    // The office folder is the working folder, where the settings files are
    // read; an installed program's per-user folder is made at its first start.
    const data::OfficeLookup officeLookup = data::runningOfficeLookup();
    const data::OfficeFolders office = data::officeFolders(officeLookup);
    if (const Status made = data::makeOfficeFolder(office))
        QDir::setCurrent(office.working);
    else
        prompts.message(nullptr, made.error());
    const Warned<QByteArray> passwordKey = data::passwordKey(
        QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile)));

    // Declared first so that it outlives the windows; created after them,
    // in the start-up order: main window, settings, slip templates, data
    // module, about box.
    std::unique_ptr<data::TDM1> dataModule;
    app::TFormMain formMain(prompts, *passwordKey);
    app::TFormSetup formSetup(formMain.mailSettings(), prompts, *passwordKey, &formMain);
    app::TFormBoletasSetup formBoletas(prompts, &formMain);
    data::TDM1::Options databaseOptions;
    databaseOptions.programDir = office.besideProgram; // its folder Tablas, unless Irvalta.ini names another
    dataModule = std::make_unique<data::TDM1>(databaseOptions,
                                              [&](const QString &message) { prompts.message(nullptr, message); });
    dataModule->DataModuleCreate();
    app::TAboutBox aboutBox(&formMain);

    formBoletas.setDataModule(dataModule.get());
    formMain.setDataModule(dataModule.get());
    formMain.setDialogs(&formSetup, &formBoletas, &aboutBox);
    formMain.setDocumentsFolder(office.besideProgram);
    // Relative template paths are the office's, whatever the current folder.
    const QString standardTemplates = data::runningStandardTemplatesFolder();
    formMain.setOfficeFolders(office.working, standardTemplates);
    formBoletas.setTemplateFolders(office.working, standardTemplates);
    formSetup.setOffice(office, officeLookup.userChoiceFile);
    if (!passwordKey.warnings().isEmpty())
        prompts.message(nullptr, passwordKey.warningText());

    formMain.show();
    return application.exec();
}

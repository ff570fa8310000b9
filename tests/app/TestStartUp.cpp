/*
 * Qt Test cases for what happens when the main window starts. MovedTables sets up a sample office
 * whose Irvalta.ini points the tables at a folder that does not exist. Its start() opens the data
 * module first, collecting each reported message in `reported`, and only then creates and shows
 * the window with FakePrompts. A test queues answers and chosen folders before start() and
 * afterwards checks the questions, the dialogs, the settings file and the buildings listed. Shown
 * opens the office's data module directly for the tests of the remembered building. The last cases
 * check that qtTranslator picks Qt's own texts by locale, and that standard buttons and context
 * menus appear in Spanish.
 */
#include "TestStartUp.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "Office.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/FormMain.h"
#include "app/QtTranslations.h"
#include "data/DataModule.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using irvalta::app::TFormMain;
using irvalta::data::TDM1;

namespace {

// Compared verbatim with what the fake prompts recorded, so any change of wording in the program
// must be made here as well.
const QString kChooseQuestion = QStringLiteral("¿Desea elegir la carpeta de las tablas de la base de datos?");
const QString kChooseTitle = QStringLiteral("Carpeta de las tablas de la base de datos");
// CRLF line ends, a comment line and an unrelated [Correo] section, so the tests can see that
// saving a chosen folder rewrites only the Irva value and keeps every other byte.
const QByteArray kOfficeSettings = "; Irvalta de la oficina\r\n[Correo]\r\nPuertoTLS=587\r\n\r\n"
                                   "[BaseDeDatos]\r\nIrva=Movida\r\n";

// An office whose Irvalta.ini names a tables folder that is not there
// ("Movida"); the tables are in the office's Tablas, and no Tablas is beside
// the program either.
struct MovedTables {
    // Written before anything opens the data module, because openDataModule takes the tables'
    // location from this file. A failing QVERIFY here returns from the constructor only.
    MovedTables() { QVERIFY(writeFile(settingsFile(), kOfficeSettings)); }

    QString settingsFile() const { return office.folder() + QStringLiteral("/Irvalta.ini"); }
    // The path that Irva=Movida resolves to against the office folder; the expected "missing
    // folder" message names exactly this path.
    QString missingFolder() const { return office.folder() + QStringLiteral("/Movida"); }

    // The data module as the program makes it: the location from Irvalta.ini.
    std::unique_ptr<TDM1> openDataModule()
    {
        TDM1::Options options;
        // The working folder is the office folder, so the relative Irva value is looked up there.
        options.workingDir = office.folder();
        options.programDir = office.folder() + QStringLiteral("/programa");
        // Every message the module reports is appended in order, so a test can check both the
        // exact texts and their sequence.
        auto opened = std::make_unique<TDM1>(options, [this](const QString &m) { reported.append(m); });
        // This is the call that reads Irvalta.ini and reports problems; before it, the module has
        // no tables location.
        opened->DataModuleCreate();
        return opened;
    }

    void start()
    {
        // The data module is opened before the window exists, so prompts.answer and
        // prompts.chosenFolders must be set before start() is called.
        dm = openDataModule();
        window = std::make_unique<TFormMain>(prompts, QByteArray("7C19E2A0F5B3D"));
        window->setDataModule(dm.get());
        // The tests check the prompts right after start() returns, so the folder question and the
        // dialog all happen within it.
        window->show();
    }

    Office office{Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows()};
    QStringList reported;
    // Declared before dm and window. Members are destroyed in reverse order, so the window goes
    // first, then the data module it points to, then the prompts it uses.
    FakePrompts prompts;
    std::unique_ptr<TDM1> dm;
    std::unique_ptr<TFormMain> window;
};

// A main window shown on the sample office, its data module opened as the
// tests' offices open it.
struct Shown {
    explicit Shown(const Office &office)
    {
        // Uses Office's own way of opening the module rather than the Irvalta.ini route that
        // MovedTables exercises.
        dm = office.openDataModule();
        window = std::make_unique<TFormMain>(prompts, QByteArray("7C19E2A0F5B3D"));
        window->setDataModule(dm.get());
        window->show();
    }
    std::unique_ptr<TDM1> dm;
    FakePrompts prompts;
    std::unique_ptr<TFormMain> window;
};

} // namespace

void TestStartUp::initTestCase()
{
    // Expected texts and numbers are written for Spanish (Argentina). cleanupTestCase sets the C
    // locale back so the default does not outlast this class.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestStartUp::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestStartUp::missingTablesFolderIsChosenAndKept()
{
    MovedTables m;
    QVERIFY2(m.office.isValid(), qPrintable(m.office.error()));
    // The only folder queued: the fake folder dialog returns it the first time it is opened.
    m.prompts.chosenFolders = {m.office.tablesFolder()};
    m.start();

    // One message naming the folder, then the question, then the dialog.
    QCOMPARE(m.reported, QStringList{TDM1::missingFolderMessage(m.missingFolder())});
    QCOMPARE(m.prompts.questions, QStringList{kChooseQuestion});
    // The dialog gets the title and starts in the office folder, the module's working folder.
    QCOMPARE(m.prompts.folderDialogs, QList<QStringList>({{kChooseTitle, m.office.folder()}}));
    QVERIFY(m.prompts.messages.isEmpty());
    // The start-up went on with the chosen folder.
    QVERIFY(m.dm->DatabaseOK());
    QCOMPARE(m.dm->DatabaseDir(), m.office.tablesFolder());
    QVERIFY(m.window->isVisible());
    QCOMPARE(controls::CBConsorcios(*m.window)->count(), 4);
    // The first listed building's name is shown with its two leading spaces kept.
    QCOMPARE(controls::LabelConsorcioName(*m.window)->text(), QStringLiteral("  TORRE"));

    // Kept in Irvalta.ini, the rest of the file as it was.
    QCOMPARE(readAll(m.settingsFile()),
             QByteArray("; Irvalta de la oficina\r\n[Correo]\r\nPuertoTLS=587\r\n\r\n[BaseDeDatos]\r\nIrva=")
                 + m.office.tablesFolder().toUtf8() + QByteArray("\r\n"));
    // The next start opens it without a word.
    m.reported.clear();
    // A second module read from the rewritten settings; `reported` was cleared first, so any
    // message here would be a new one.
    const auto next = m.openDataModule();
    QVERIFY(next->DatabaseOK());
    QVERIFY(m.reported.isEmpty());
}

void TestStartUp::notChoosingAFolderEndsTheProgram_data()
{
    QTest::addColumn<bool>("answer");
    // Answering no ends things before any folder dialog. The yes row queues no folder, so the
    // dialog comes back cancelled.
    QTest::newRow("no to the question") << false;
    QTest::newRow("folder dialog cancelled") << true;
}

void TestStartUp::notChoosingAFolderEndsTheProgram()
{
    QFETCH(bool, answer);
    MovedTables m;
    m.prompts.answer = answer;
    m.start();
    QCOMPARE(m.prompts.questions, QStringList{kChooseQuestion});
    // Worked cases: answer false gives 0 dialogs; answer true gives 1 dialog, which is then
    // cancelled.
    QCOMPARE(m.prompts.folderDialogs.size(), answer ? 1 : 0);
    QCOMPARE(m.prompts.warnings, QStringList{QStringLiteral("El programa se cerrará.")});
    // QTRY_VERIFY polls while it processes events, so a close that is posted to the event loop
    // still counts.
    QTRY_VERIFY(!m.window->isVisible());
    QCOMPARE(controls::CBConsorcios(*m.window)->count(), 0);
    // On refusal Irvalta.ini is left byte for byte as written.
    QCOMPARE(readAll(m.settingsFile()), kOfficeSettings);
}

void TestStartUp::aFolderWithoutTheTablesIsAskedAgain()
{
    MovedTables m;
    // This folder exists but holds no tables. It is created so that the choice yields the "without
    // tables" message and not the "missing folder" one.
    const QString wrong = m.office.folder() + QStringLiteral("/programa");
    QVERIFY(QDir().mkpath(wrong));
    // The first choice is wrong; the second, offered after the question is asked again, is right.
    m.prompts.chosenFolders = {wrong, m.office.tablesFolder()};
    m.start();
    QCOMPARE(m.reported,
             QStringList({TDM1::missingFolderMessage(m.missingFolder()), TDM1::folderWithoutTablesMessage(wrong)}));
    QCOMPARE(m.prompts.questions, QStringList({kChooseQuestion, kChooseQuestion}));
    // The second dialog starts where the first choice was.
    QCOMPARE(m.prompts.folderDialogs.at(1), QStringList({kChooseTitle, wrong}));
    QVERIFY(m.dm->DatabaseOK());
    QCOMPARE(controls::CBConsorcios(*m.window)->count(), 4);
    // Only the end is checked here; keeping the rest of the file is covered by
    // missingTablesFolderIsChosenAndKept.
    QVERIFY(readAll(m.settingsFile()).endsWith("Irva=" + m.office.tablesFolder().toUtf8() + "\r\n"));
}

void TestStartUp::remembersTheLastBuilding()
{
    Office office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows());
    QVERIFY2(office.isValid(), qPrintable(office.error()));
    const QString settings = office.folder() + QStringLiteral("/Irvalta.ini");
    {
        // Scoped so that the first window and its data module are destroyed before the next start.
        Shown first(office);
        QCOMPARE(controls::CBConsorcios(*first.window)->currentIndex(), 0);
        // Showing the window chose nothing.
        QVERIFY(!QFile::exists(settings));
        controls::CBConsorcios(*first.window)->setCurrentIndex(1);
        // Worked example: combo index 1 is written as UltimoConsorcio=2, the building's number and
        // not its index. It is saved as soon as the selection changes.
        QCOMPARE(readAll(settings), QByteArray("[Ventana]\r\nUltimoConsorcio=2\r\n"));
    }
    // A fresh window on the same office reads the key back and selects building 2 again.
    Shown next(office);
    QCOMPARE(controls::CBConsorcios(*next.window)->currentIndex(), 1);
    QCOMPARE(controls::LabelConsorcioName(*next.window)->text(), QStringLiteral("PEÑÓN"));
    QCOMPARE(controls::LabelLiquidacionName(*next.window)->text(), QStringLiteral("ÑANDÚ Y PINGÜINO"));
    QCOMPARE(next.window->shownSettlement().building, 2);
    QVERIFY(controls::BitBtn2(*next.window)->isEnabled());
    QVERIFY(next.prompts.messages.isEmpty());
}

void TestStartUp::aRememberedBuildingNoLongerListedFallsBackToTheFirst()
{
    Office office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows());
    // Building 3 is "@Baja": not listed.
    QVERIFY(writeFile(office.folder() + QStringLiteral("/Irvalta.ini"), "[Ventana]\r\nUltimoConsorcio=3\r\n"));
    Shown s(office);
    // The unlisted number cannot be selected, so the first entry (index 0, building 1) is shown
    // instead.
    QCOMPARE(controls::CBConsorcios(*s.window)->currentIndex(), 0);
    QCOMPARE(controls::LabelConsorcioName(*s.window)->text(), QStringLiteral("  TORRE"));
    QCOMPARE(s.window->shownSettlement().building, 1);
}

void TestStartUp::qtTextsInTheMachinesLanguage_data()
{
    QTest::addColumn<QLocale>("machine");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Spanish (Argentina)") << QLocale(QLocale::Spanish, QLocale::Argentina) << QStringLiteral("Cancelar");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("Abbrechen");
    // A machine left in the C locale: Spanish, like the program's own texts.
    QTest::newRow("C locale") << QLocale::c() << QStringLiteral("Cancelar");
}

void TestStartUp::qtTextsInTheMachinesLanguage()
{
    QFETCH(QLocale, machine);
    QFETCH(QString, cancel);
    // qtTranslator returns null when Qt's translation files cannot be loaded; the message points
    // to the package to install.
    const std::unique_ptr<QTranslator> translator = irvalta::app::qtTranslator(machine);
    QVERIFY2(translator, "Qt's translations are not installed (qt6-translations-l10n)");
    // "Cancel" in context QPlatformTheme is the source text of the standard Cancel button.
    QCOMPARE(translator->translate("QPlatformTheme", "Cancel"), cancel);
}

void TestStartUp::standardButtonsInSpanish()
{
    const std::unique_ptr<QTranslator> translator = irvalta::app::qtTranslator(
        QLocale(QLocale::Spanish, QLocale::Argentina));
    QVERIFY(translator);
    // Installed before the buttons and the menu are built, since their texts are translated when
    // they are created.
    QVERIFY(QCoreApplication::installTranslator(translator.get()));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QLineEdit field;
    // createStandardContextMenu hands the menu to the caller, and the unique_ptr deletes it.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList actions;
    // Separators are skipped because they have no text.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            actions.append(action->text());
    // Removed once the texts are collected, so the Spanish translator does not stay installed for
    // later tests.
    QCoreApplication::removeTranslator(translator.get());

    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sí"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    // A text field's context menu.
    QCOMPARE(actions,
             QStringList({QStringLiteral("&Deshacer\tControl+Z"), QStringLiteral("&Rehacer\tControl+Y"),
                          QStringLiteral("Cor&tar\tControl+X"), QStringLiteral("&Copiar\tControl+C"),
                          QStringLiteral("&Pegar\tControl+V"), QStringLiteral("Borrar"),
                          QStringLiteral("Seleccionar todo\tControl+A")}));
}

IRVALTA_TEST(TestStartUp)

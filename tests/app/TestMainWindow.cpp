/*
 * Each test builds an Office from sample building, settlement and slip rows, opens its data module
 * and shows a TFormMain on it, usually through Started. They then read the combo box, labels,
 * buttons and shownSettlement to check which buildings are listed, what the chosen building's
 * latest settlement shows, how the steps move, and what happens when the database fails. Messages
 * and warnings go to FakePrompts, so no dialog blocks a test. Dates are compared in the Spanish
 * (Argentina) locale that initTestCase sets.
 */
#include "TestMainWindow.h"
#include "DialogControls.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "Office.h"
#include "TestRegistry.h"
#include "app/AboutBox.h"
#include "app/FormMain.h"
#include "data/BuildingSelection.h"
#include "util/Date.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using irvalta::app::TFormMain;

namespace {

// A main window shown on an office, as at start-up.
struct Started {
    // Tests that pass their own building rows control which buildings get listed. The window keeps
    // a reference to prompts, which is declared before it and so outlives it. The window is
    // destroyed first, while dm and office still exist.
    explicit Started(const QStringList &buildings = Office::sampleBuildings(),
                     const QStringList &settlements = Office::sampleSettlements())
        : office(buildings, settlements, Office::sampleSlipRows())
    {
        dm = office.openDataModule();
        window = std::make_unique<TFormMain>(prompts, QByteArray("7C19E2A0F5B3D"));
        window->setDataModule(dm.get());
        window->show();
    }
    // Changing the index fires the window's look-up. Index 0 is selected at start, so tests choose
    // 3 first to make choosing 0 a real change.
    void choose(int index) { controls::CBConsorcios(*window)->setCurrentIndex(index); }

    Office office;
    std::unique_ptr<irvalta::data::TDM1> dm;
    FakePrompts prompts;
    std::unique_ptr<TFormMain> window;
};

// Uses the default locale, so it must run after initTestCase has set it.
QString shortDate(int year, int month, int day)
{
    return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

} // namespace

void TestMainWindow::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestMainWindow::listsQualifyingBuildingsOnly()
{
    Started s;
    QVERIFY2(s.office.isValid(), qPrintable(s.office.error()));
    QVERIFY(s.dm->DatabaseOK());
    // Blank, "@" and non-positive codes are left out; key order; blanks kept.
    QStringList names;
    for (int i = 0; i < controls::CBConsorcios(*s.window)->count(); ++i)
        names.append(controls::CBConsorcios(*s.window)->itemText(i));
    // Leading blanks and accents stay in the names, and the order follows the building codes 1, 2,
    // 6, 7. Codes 3, 4 and 5 are missing because they do not qualify.
    QCOMPARE(names,
             QStringList({QStringLiteral("  Torre"), QStringLiteral("Peñón"), QStringLiteral("Sin Columnas"),
                          QStringLiteral("Solo Cuentas")}));
    QStringList codes;
    for (const irvalta::data::BuildingEntry &building : s.window->listedBuildings())
        codes.append(building.code);
    QCOMPARE(codes, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("7")}));
    QCOMPARE(controls::CBConsorcios(*s.window)->currentIndex(), 0);
    QCOMPARE(s.window->currentStep(), 1);
    QVERIFY(s.prompts.messages.isEmpty());
}

void TestMainWindow::showsTheSelectedBuildingsLatestSettlement_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QDate>("secondDue");

    // Row 0 is building 1, shown in capitals with its leading blanks and its highest sheet, 11.
    // The second due date falls ten days after the first in both rows.
    QTest::newRow("two leading blanks kept, highest sheet")
        << 0 << QStringLiteral("  TORRE") << QStringLiteral("FEBRERO 2024") << shortDate(2024, 3, 11) << 11
        << QDate(2024, 3, 21);
    QTest::newRow("accented capitals") << 1 << QStringLiteral("PEÑÓN") << QStringLiteral("ÑANDÚ Y PINGÜINO")
                                       << shortDate(2024, 3, 15) << 5 << QDate(2024, 3, 25);
}

void TestMainWindow::showsTheSelectedBuildingsLatestSettlement()
{
    QFETCH(int, index);
    QFETCH(QString, building);
    QFETCH(QString, settlement);
    QFETCH(QString, dueDate);
    QFETCH(int, sheet);
    QFETCH(QDate, secondDue);

    Started s;
    s.choose(3); // another building first, so the change is a real one
    s.choose(index);
    QCOMPARE(controls::LabelConsorcioName(*s.window)->text(), building);
    QCOMPARE(controls::LabelLiquidacionName(*s.window)->text(), settlement);
    QCOMPARE(controls::LabelVence(*s.window)->text(), dueDate);
    const irvalta::data::ShownSettlement &state = s.window->shownSettlement();
    // The shown settlement holds the listed building's code as an integer.
    QCOMPARE(state.building, s.window->listedBuildings().at(index).code.toInt());
    QCOMPARE(state.sheet, sheet);
    QCOMPARE(irvalta::dates::toQDate(state.secondDueDate), secondDue);
    QCOMPARE(state.name, settlement);
    QVERIFY(controls::BitBtn2(*s.window)->isEnabled());
    // The building table stands on the selected building for the pages.
    QCOMPARE(s.dm->Edificios.asInteger(QStringLiteral("COD")), state.building);
}

void TestMainWindow::expenseColumnCount_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    // The expected count is the number of the highest captioned expense column, not the number of
    // captions. COL1 and COL3 give 3, COL5 alone gives 5, and no captions give 0.
    QTest::newRow("COL1 and COL3 (blanks) captioned") << 0 << 3;
    QTest::newRow("only COL5") << 1 << 5;
    QTest::newRow("none") << 2 << 0;
}

void TestMainWindow::expenseColumnCount()
{
    QFETCH(int, index);
    QFETCH(int, count);
    Started s;
    // Starting from -1 shows whether the look-up actually wrote the count.
    s.window->shownSettlement().expenseColumnCount = -1;
    s.choose(3);
    s.choose(index);
    QCOMPARE(s.window->shownSettlement().expenseColumnCount, count);
}

void TestMainWindow::buildingWithoutOrdinarySettlementShowsNoData()
{
    Started s;
    // Building 7 has accounts 1 and 2 but no ordinary account 0.
    s.choose(3);
    // The name still shows, but the settlement says "No hay datos" and step 2 cannot be entered.
    QCOMPARE(controls::LabelConsorcioName(*s.window)->text(), QStringLiteral("SOLO CUENTAS"));
    QCOMPARE(controls::LabelLiquidacionName(*s.window)->text(), QStringLiteral("No hay datos"));
    QCOMPARE(controls::LabelVence(*s.window)->text(), QString());
    QVERIFY(!controls::BitBtn2(*s.window)->isEnabled());
    // The values of the building shown before stay.
    QCOMPARE(s.window->shownSettlement().building, 1);
    // Sheet 11 and the template path are still those of building 1, shown at start.
    QCOMPARE(s.window->shownSettlement().sheet, 11);
    QCOMPARE(s.window->shownSettlement().slipTemplatePath, QStringLiteral("/plantillas/torre.QR2"));
    QVERIFY(!s.window->shownSettlement().found);
}

void TestMainWindow::nothingListedKeepsTheInitialCaptions()
{
    // A name starting with "@" and a quoted blank name both disqualify their buildings. With
    // nothing listed, no look-up runs and the designer captions stay.
    Started s({QStringLiteral("| 3 | @Baja | | | | | |"), QStringLiteral("| 4 | \"  \" | | | | | |")});
    QCOMPARE(controls::CBConsorcios(*s.window)->count(), 0);
    QCOMPARE(controls::LabelConsorcioName(*s.window)->text(), QStringLiteral("NOMBRE"));
    QCOMPARE(controls::LabelLiquidacionName(*s.window)->text(), QStringLiteral("Liquidacion nombre"));
    QCOMPARE(controls::LabelVence(*s.window)->text(), QStringLiteral("Liquidacion vence"));
    QVERIFY(!controls::BitBtn2(*s.window)->isEnabled());
    QVERIFY(s.prompts.messages.isEmpty());
}

void TestMainWindow::slipTemplatePathFollowsTheBuilding()
{
    Started s;
    QCOMPARE(s.window->shownSettlement().slipTemplatePath, QStringLiteral("/plantillas/torre.QR2"));
    s.choose(1); // Peñón has no slip-template row
    QCOMPARE(s.window->shownSettlement().slipTemplatePath, QString());

    // A path saved elsewhere is taken at the next look-up ("Siguiente >>").
    s.choose(0);
    // The row is changed straight in the table, so the shown path keeps its old value until
    // "Siguiente >>" runs a new look-up.
    QVERIFY(s.dm->IrvaMailer.findKey({1}));
    s.dm->IrvaMailer.edit();
    s.dm->IrvaMailer.setValue(QStringLiteral("BOLETA"), QStringLiteral("/otra/boleta.QR2"));
    s.dm->IrvaMailer.post();
    QCOMPARE(s.window->shownSettlement().slipTemplatePath, QStringLiteral("/plantillas/torre.QR2"));
    controls::BitBtn2(*s.window)->click();
    QCOMPARE(s.window->shownSettlement().slipTemplatePath, QStringLiteral("/otra/boleta.QR2"));
}

void TestMainWindow::stepTransitions()
{
    Started s;
    TFormMain &w = *s.window;
    // Step 2's "Siguiente >>" starts disabled. BitBtn2 copies the building and settlement names
    // into step 2's labels. BitBtn4 goes back to step 1, and BitBtn5 goes back from step 3 to step
    // 2.
    QVERIFY(!controls::BtnSiguiente(w)->isEnabled());
    QTest::mouseClick(controls::BitBtn2(w), Qt::LeftButton);
    QCOMPARE(w.currentStep(), 2);
    QCOMPARE(controls::LabelConsorcioName2(w)->text(), QStringLiteral("  TORRE"));
    QCOMPARE(controls::LabelLiquidacionName2(w)->text(), QStringLiteral("FEBRERO 2024"));
    QVERIFY(!controls::BtnSiguiente(w)->isEnabled());

    QTest::mouseClick(controls::BitBtn4(w), Qt::LeftButton);
    QCOMPARE(w.currentStep(), 1);
    QTest::mouseClick(controls::BitBtn2(w), Qt::LeftButton);
    QCOMPARE(w.currentStep(), 2);
    // A document run enables step 2's "Siguiente >>" when its last PDF exists.
    controls::BtnSiguiente(w)->setEnabled(true);
    QTest::mouseClick(controls::BtnSiguiente(w), Qt::LeftButton);
    QCOMPARE(w.currentStep(), 3);
    // Step 3 opens with CheckBox1 checked, BitBtn3 disabled and the cancel button hidden.
    QVERIFY(controls::CheckBox1(w)->isChecked());
    QVERIFY(!controls::BitBtn3(w)->isEnabled());
    QVERIFY(controls::btnCancelarEnvio(w)->isHidden());
    QTest::mouseClick(controls::BitBtn5(w), Qt::LeftButton);
    QCOMPARE(w.currentStep(), 2);
}

void TestMainWindow::changingTheBuildingClearsStepTwo()
{
    Started s;
    TFormMain &w = *s.window;
    // Sets up a step 2 left as after a run. Choosing another building must undo every part of it.
    controls::BtnSiguiente(w)->setEnabled(true);
    controls::BtnCrearInforme(w)->setEnabled(false);
    controls::Memo1(w)->setPlainText(QStringLiteral("10:00 Expensas FEBRERO 2024-1001.pdf"));
    controls::LV1(w)->setRowCount(2);
    s.choose(1);
    QVERIFY(!controls::BtnSiguiente(w)->isEnabled());
    QVERIFY(controls::BtnCrearInforme(w)->isEnabled());
    QCOMPARE(controls::Memo1(w)->toPlainText(), QString());
    QCOMPARE(controls::LV1(w)->rowCount(), 0);
}

void TestMainWindow::stopsWhenTheDatabaseDidNotOpen()
{
    Office office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows());
    // Without Juicios.db the data module reports exactly one problem. Showing the window then
    // gives one warning and closes it; QTRY_VERIFY waits, since the close need not be done when
    // show returns.
    QVERIFY(QFile::remove(office.tablesFolder() + QStringLiteral("/Juicios.db")));
    QStringList reported;
    auto dm = office.openDataModule(&reported);
    QVERIFY(!dm->DatabaseOK());
    QCOMPARE(reported.size(), 1);

    FakePrompts prompts;
    TFormMain window(prompts, QByteArray("7C19E2A0F5B3D"));
    window.setDataModule(dm.get());
    window.show();
    QCOMPARE(prompts.warnings, QStringList{QStringLiteral("El programa se cerrará.")});
    QTRY_VERIFY(!window.isVisible());
    // Nothing else of the start-up ran.
    QCOMPARE(controls::CBConsorcios(window)->count(), 0);
    QCOMPARE(controls::LabelConsorcioName(window)->text(), QStringLiteral("NOMBRE"));
}

void TestMainWindow::smallestSizeIsTheDescribedOne()
{
    Started s;
    // 708×499 is the smallest size: a smaller resize is clamped back to it, and a larger one is
    // kept.
    const QSize size(708, 499);
    QCOMPARE(s.window->size(), size);
    s.window->resize(600, 400);
    QCOMPARE(s.window->size(), size);
    s.window->resize(900, 700);
    QCOMPARE(s.window->size(), QSize(900, 700));
}

void TestMainWindow::showStatusFillsTheFirstPanel()
{
    Started s;
    s.window->showStatus(QStringLiteral("Generando 3 de 12"));
    QCOMPARE(controls::StatusPanel1(*s.window)->text(), QStringLiteral("Generando 3 de 12"));
    // The first status panel shows the text and must be at least 300 pixels wide.
    QVERIFY(controls::StatusPanel1(*s.window)->width() >= 300);
}

void TestMainWindow::programVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QString() << QStringLiteral("0.0.0.0");
    QTest::newRow("three numbers") << QStringLiteral("0.1.0") << QStringLiteral("0.1.0.0");
    QTest::newRow("four numbers") << QStringLiteral("2.10.3.7") << QStringLiteral("2.10.3.7");
    QTest::newRow("one number") << QStringLiteral("3") << QStringLiteral("3.0.0.0");
    QTest::newRow("not a version") << QStringLiteral("1.x") << QStringLiteral("0.0.0.0");
    QTest::newRow("more than 16 bits") << QStringLiteral("70000.1") << QStringLiteral("0.0.0.0");
}

void TestMainWindow::programVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, shown);
    QCOMPARE(irvalta::app::programVersion(version), shown);
}

void TestMainWindow::aboutBoxShowsTheVersion()
{
    irvalta::app::TAboutBox withoutVersion(nullptr, irvalta::app::programVersion(QString()));
    QCOMPARE(controls::Version(withoutVersion)->text(), QStringLiteral("Versión 0.0.0.0"));
    irvalta::app::TAboutBox built;
    QCOMPARE(controls::Version(built)->text(), QStringLiteral("Versión ") + irvalta::app::buildVersion());
    QVERIFY(irvalta::app::buildVersion() != QStringLiteral("0.0.0.0"));
}

IRVALTA_TEST(TestMainWindow)

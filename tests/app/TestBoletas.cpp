/*
 * Tests the slip-template dialog TFormBoletasSetup on the sample office. The Dialog fixture builds
 * the office, opens a data module, and gives the dialog fake prompts that record messages,
 * questions and file dialogs and supply the chosen file and the yes/no answer. Each test acts
 * through the dialog's controls or methods. Saved results are checked with a fresh data module on
 * the same files, so they reflect what reached IrvaMailer.db rather than the dialog's own module.
 */
#include "TestBoletas.h"

#include "DialogControls.h"
#include "FakePrompts.h"
#include "Office.h"
#include "TestRegistry.h"
#include "app/FormBoletasSetup.h"
#include "app/FormMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using irvalta::app::TFormBoletasSetup;

namespace {

// Members are built in declaration order and destroyed in reverse, so the dialog goes before the
// prompts and module it uses, and the office goes last, restoring the current folder.
struct Dialog {
    Dialog() : office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows())
    {
        dm = office.openDataModule();
        dialog = std::make_unique<TFormBoletasSetup>(prompts);
        dialog->setDataModule(dm.get());
    }
    // Closing and showing again reruns what the dialog does on show.
    void reopen()
    {
        dialog->close();
        dialog->show();
    }
    // BOLETA of a building as a fresh reading of the file gives it; nothing
    // when the building has no row.
    std::optional<QString> stored(int code) const
    {
        // A second module on the same files reads what was written; findKey looks up the CONSORCIO
        // key, and a row with an empty BOLETA gives an empty text, not nullopt.
        auto fresh = office.openDataModule();
        if (!fresh->IrvaMailer.findKey({code}))
            return std::nullopt;
        return fresh->IrvaMailer.asText(QStringLiteral("BOLETA"));
    }
    QList<int> storedCodes() const
    {
        auto fresh = office.openDataModule();
        QList<int> codes;
        // The walk follows key order, so codes come out ascending.
        for (fresh->IrvaMailer.first(); !fresh->IrvaMailer.eof(); fresh->IrvaMailer.next())
            codes.append(fresh->IrvaMailer.asInteger(QStringLiteral("CONSORCIO")));
        return codes;
    }
    // The grid row is the code's index in rowCodes; an unlisted code gives row -1.
    void choose(int code) { controls::DBGrid1(*dialog)->setCurrentCell(int(dialog->rowCodes().indexOf(code)), 0); }
    QString makeTemplate(const QString &name) const
    {
        // Creates an empty file so the chosen path exists; its content does not matter.
        const QString path = QDir(office.folder()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    Office office;
    std::unique_ptr<irvalta::data::TDM1> dm;
    FakePrompts prompts;
    std::unique_ptr<TFormBoletasSetup> dialog;
};

} // namespace

void TestBoletas::showCompletesTheTableOnce()
{
    Dialog d;
    QVERIFY(d.dm->DatabaseOK());
    d.dialog->show();
    // "@", COD 0 and negative codes get no row; a name of blanks gets one.
    const QList<int> codes{1, 2, 5, 6, 7};
    QCOMPARE(d.dialog->rowCodes(), codes);
    QCOMPARE(d.storedCodes(), codes);
    QCOMPARE(controls::DBGrid1(*d.dialog)->rowCount(), 5);
    // Grid row 1 is building 2, because rows follow code order.
    QCOMPARE(controls::DBGrid1(*d.dialog)->item(1, 0)->text(), QStringLiteral("Peñón"));
    QCOMPARE(controls::DBGrid1(*d.dialog)->currentRow(), 0);
    QCOMPARE(controls::DBEditBoleta(*d.dialog)->text(), QStringLiteral("/plantillas/torre.QR2"));
    // The row exists, but with an empty BOLETA.
    QCOMPARE(d.stored(2), std::optional<QString>(QString()));
    QVERIFY(!controls::BtnGuardar(*d.dialog)->isEnabled());

    // A second show adds no duplicate rows and raises no message.
    d.reopen();
    QCOMPARE(d.storedCodes(), codes);
    QVERIFY(d.prompts.messages.isEmpty());
}

void TestBoletas::newBuildingGetsItsRowAtTheNextShow()
{
    Dialog d;
    d.dialog->show();
    QStringList buildings = Office::sampleBuildings();
    buildings.append(QStringLiteral("| 9 | Nuevo | | | | | |"));
    // Edificio.DB changes while the dialog is open; building 9 appears only at the next show.
    QCOMPARE(d.office.rewriteBuildings(buildings).error(), QString());
    d.reopen();
    QCOMPARE(d.dialog->rowCodes(), (QList<int>{1, 2, 5, 6, 7, 9}));
    QCOMPARE(controls::DBGrid1(*d.dialog)->item(5, 0)->text(), QStringLiteral("Nuevo"));
    // Showing once more still gives one row per building.
    d.reopen();
    QCOMPARE(d.storedCodes(), (QList<int>{1, 2, 5, 6, 7, 9}));
}

void TestBoletas::browseSavesAtOnce_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("startFolder");
    // Building 1 holds "/plantillas/torre.QR2", so the dialog starts in its folder; building 2 has
    // an empty path, so the start folder is empty.
    QTest::newRow("a row with a path starts in its folder") << 1 << QStringLiteral("/plantillas");
    QTest::newRow("an empty path starts where the dialog starts") << 2 << QString();
}

void TestBoletas::browseSavesAtOnce()
{
    QFETCH(int, code);
    QFETCH(QString, startFolder);
    Dialog d;
    d.dialog->show();
    d.choose(code);
    d.prompts.chosenFile = d.makeTemplate(QStringLiteral("Modelo.QR2"));
    QTest::mouseClick(controls::SpeedButton1(*d.dialog), Qt::LeftButton);

    // Each recorded file dialog holds the start folder, the filter and the default suffix.
    QCOMPARE(d.prompts.fileDialogs.size(), 1);
    QCOMPARE(d.prompts.fileDialogs.at(0),
             (QStringList{startFolder, QStringLiteral("Archivos QR2 (*.QR2);;Todos los archivos (*.*)"),
                          QStringLiteral("QR2")}));
    // Saved without "Guardar".
    QCOMPARE(d.stored(code), std::optional<QString>(d.prompts.chosenFile));
    QCOMPARE(controls::DBEditBoleta(*d.dialog)->text(), d.prompts.chosenFile);
    QVERIFY(!controls::BtnGuardar(*d.dialog)->isEnabled());
}

void TestBoletas::browseCancelledChangesNothing()
{
    Dialog d;
    d.dialog->show();
    // With no chosen file, the stored path stays and no message appears.
    d.prompts.chosenFile.clear();
    d.dialog->chooseTemplateFile();
    QCOMPARE(d.stored(1), std::optional<QString>(QStringLiteral("/plantillas/torre.QR2")));
    QVERIFY(d.prompts.messages.isEmpty());
}

void TestBoletas::tooLongPathIsRefused()
{
    Dialog d;
    d.dialog->show();
    // 1 + 120 + 4 = 125 characters, over BOLETA's 100: refused with one message naming the path,
    // the edit field unchanged and the table back in Browse.
    d.prompts.chosenFile = QStringLiteral("/") + QString(120, u'a') + QStringLiteral(".QR2");
    d.dialog->chooseTemplateFile();
    QCOMPARE(d.prompts.messages.size(), 1);
    QVERIFY(d.prompts.messages.at(0).contains(d.prompts.chosenFile));
    QCOMPARE(d.stored(1), std::optional<QString>(QStringLiteral("/plantillas/torre.QR2")));
    QCOMPARE(controls::DBEditBoleta(*d.dialog)->text(), QStringLiteral("/plantillas/torre.QR2"));
    QCOMPARE(d.dm->IrvaMailer.state(), irvalta::data::Table::State::Browse);

    // Exactly 100 characters fit.
    d.prompts.chosenFile = QStringLiteral("/") + QString(95, u'b') + QStringLiteral(".QR2");
    d.dialog->chooseTemplateFile();
    QCOMPARE(d.stored(1), std::optional<QString>(d.prompts.chosenFile));
}

void TestBoletas::typingEnablesGuardarAndGuardarSaves()
{
    Dialog d;
    d.dialog->show();
    d.choose(6);
    QVERIFY(!controls::BtnGuardar(*d.dialog)->isEnabled());
    // Typing enables Guardar but stores nothing until it is clicked.
    QTest::keyClicks(controls::DBEditBoleta(*d.dialog), QStringLiteral("/boletas/seis.QR2"));
    QVERIFY(controls::BtnGuardar(*d.dialog)->isEnabled());
    QCOMPARE(d.stored(6), std::optional<QString>(QString()));
    QTest::mouseClick(controls::BtnGuardar(*d.dialog), Qt::LeftButton);
    QVERIFY(!controls::BtnGuardar(*d.dialog)->isEnabled());
    QCOMPARE(d.stored(6), std::optional<QString>(QStringLiteral("/boletas/seis.QR2")));
}

void TestBoletas::pendingEditIsSavedOnCerrar()
{
    Dialog d;
    d.dialog->show();
    d.choose(7);
    QTest::keyClicks(controls::DBEditBoleta(*d.dialog), QStringLiteral("/boletas/siete.QR2"));
    // Clicking Label3 closes the dialog, saving the pending edit first and leaving the table in
    // Browse.
    QTest::mouseClick(controls::Label3(*d.dialog), Qt::LeftButton);
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.stored(7), std::optional<QString>(QStringLiteral("/boletas/siete.QR2")));
    QCOMPARE(d.dm->IrvaMailer.state(), irvalta::data::Table::State::Browse);
}

void TestBoletas::pendingTooLongEditIsDroppedOnCerrar()
{
    Dialog d;
    d.dialog->show();
    d.choose(1);
    controls::DBEditBoleta(*d.dialog)->clear();
    // 101 characters, one over the width: closing drops the edit with one message and keeps the
    // old path.
    QTest::keyClicks(controls::DBEditBoleta(*d.dialog), QString(101, u'x'));
    d.dialog->closeDialog();
    QCOMPARE(d.prompts.messages.size(), 1);
    QCOMPARE(d.stored(1), std::optional<QString>(QStringLiteral("/plantillas/torre.QR2")));
    QCOMPARE(d.dm->IrvaMailer.state(), irvalta::data::Table::State::Browse);
}

void TestBoletas::ctrlDeleteAsksAndTheRowComesBack()
{
    Dialog d;
    d.dialog->show();
    d.choose(1);
    // Declining leaves the row; accepting deletes it from both the file and the grid.
    d.prompts.answer = false;
    QTest::keyClick(controls::DBGrid1(*d.dialog), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(d.prompts.questions, QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(d.storedCodes(), (QList<int>{1, 2, 5, 6, 7}));

    d.prompts.answer = true;
    QTest::keyClick(controls::DBGrid1(*d.dialog), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(d.storedCodes(), (QList<int>{2, 5, 6, 7}));
    QCOMPARE(d.dialog->rowCodes(), (QList<int>{2, 5, 6, 7}));

    // Its building still qualifies: the row comes back, without its path.
    d.reopen();
    QCOMPARE(d.storedCodes(), (QList<int>{1, 2, 5, 6, 7}));
    QCOMPARE(d.stored(1), std::optional<QString>(QString()));
}

IRVALTA_TEST(TestBoletas)

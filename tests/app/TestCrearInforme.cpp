#include "TestCrearInforme.h"

#include "MakeDb.h"
#include "Office.h"
#include "app/FormMain.h"
#include "data/DataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>

using irvalta::app::TFormMain;

namespace {

// The document run tests' office (tests/report/fixtures) and a main window
// shown on it, with "Sin Personal" (27: two owners) chosen and step 2 open.
struct RunWindow {
    RunWindow()
    {
        QFile fixture(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/fixtures/run-office.txt"));
        if (!fixture.open(QIODevice::ReadOnly))
            return;
        QString text = QString::fromUtf8(fixture.readAll());
        text.replace(QStringLiteral("{{SETTLEMENT}}"), QStringLiteral("Mayo 2024"));
        text.replace(QStringLiteral("{{TEMPLATE}}"), QString());
        error = irvalta::makedb::buildFromText(text, dir.filePath(QStringLiteral("Tablas")));
        irvalta::data::TDM1::Options options;
        options.databaseDir = dir.filePath(QStringLiteral("Tablas"));
        options.workingDir = dir.path();
        dm = std::make_unique<irvalta::data::TDM1>(options);
        dm->DataModuleCreate();
        window = std::make_unique<TFormMain>(prompts, QByteArray("7C19E2A0F5B3D"));
        window->setDataModule(dm.get());
        window->setDocumentsFolder(dir.filePath(QStringLiteral("out")));
        window->show();
        window->CBConsorcios->setCurrentIndex(window->CBConsorcios->findText(QStringLiteral("Sin Personal")));
        window->BitBtn2->click();
    }

    QStringList memo() const { return window->Memo1->toPlainText().split(QLatin1Char('\n')); }
    QString folder() const { return dir.filePath(QStringLiteral("out/27/ABRIL 2024/")); }

    QTemporaryDir dir;
    QString error;
    std::unique_ptr<irvalta::data::TDM1> dm;
    FakePrompts prompts;
    std::unique_ptr<TFormMain> window;
};

} // namespace

void TestCrearInforme::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestCrearInforme::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestCrearInforme::makesTheDocumentsAndTheOwnersList()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QVERIFY(w.dm->DatabaseOK());
    QCOMPARE(w.window->currentStep(), 2);
    QVERIFY(!w.window->BtnSiguiente->isEnabled());

    w.window->BtnCrearInforme->click();

    const QStringList memo = w.memo();
    QCOMPARE(memo.size(), 4);
    QVERIFY(memo[0].endsWith(QStringLiteral(": Creando informes...")));
    QCOMPARE(memo.mid(1, 2), QStringList({QStringLiteral("Propietario: 27001"), QStringLiteral("Propietario: 27002")}));
    QVERIFY(memo[3].endsWith(QStringLiteral(": Informes terminados.")));
    QCOMPARE(QDir(w.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
             QStringList({QStringLiteral("Expensas ABRIL 2024-27001.pdf"), QStringLiteral("Expensas ABRIL 2024-27002.pdf")}));

    // The controls are back, step 3 may open.
    QVERIFY(w.window->BtnCrearInforme->isEnabled());
    QVERIFY(w.window->BtnSiguiente->isEnabled());
    QVERIFY(w.window->ProgressBar2->isHidden());
    QVERIFY(w.window->btnCancelarEnvio->isHidden());
    QCOMPARE(w.window->LabelTimePDF->text(), QString());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(w.prompts.messages.isEmpty());

    // The owners list, as step 3 shows and sends it.
    QCOMPARE(w.window->LV1->rowCount(), 2);
    QCOMPARE(w.window->LV1->item(0, 0)->text(), QStringLiteral("27001"));
    QCOMPARE(w.window->LV1->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(w.window->LV1->item(1, 1)->text(), QStringLiteral("Ojeda, Leo"));
    QCOMPARE(w.window->LV1->item(1, 2)->text(), QStringLiteral("leo@example.com"));
    const QList<irvalta::RecipientRow> rows = w.window->recipientRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].code, QStringLiteral("27002"));
    QVERIFY(rows[1].checked);
    QCOMPARE(rows[1].total, w.window->LV1->item(1, 3)->text());

    // Choosing the building again empties the log and the list.
    w.window->BitBtn4->click();
    w.window->CBConsorcios->setCurrentIndex(0);
    QCOMPARE(w.window->LV1->rowCount(), 0);
    QVERIFY(w.window->Memo1->toPlainText().isEmpty());
}

void TestCrearInforme::testModeAndCancel()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    w.window->CBGenerarPrueba->setChecked(true);
    w.window->BtnCrearInforme->click();
    QCOMPARE(QDir(w.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    QCOMPARE(w.window->LV1->rowCount(), 1);

    // "Cancelar envío" stops the run before its next owner.
    w.window->CBGenerarPrueba->setChecked(false);
    QDir(w.folder()).removeRecursively();
    bool backEnabledDuringTheRun = true;
    bool cancelShown = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        backEnabledDuringTheRun = w.window->BitBtn4->isEnabled() || w.window->Button1->isEnabled();
        cancelShown = !w.window->btnCancelarEnvio->isHidden();
        w.window->btnCancelarEnvio->click();
    });
    w.window->BtnCrearInforme->click();
    // Step 1 and the slip template could not be reached while it ran.
    QVERIFY(!backEnabledDuringTheRun);
    QVERIFY(cancelShown);
    QVERIFY(w.window->BitBtn4->isEnabled());
    QVERIFY(w.window->Button1->isEnabled());
    QCOMPARE(QDir(w.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    QCOMPARE(w.window->LV1->rowCount(), 1);
    QVERIFY(w.window->btnCancelarEnvio->isHidden());
}

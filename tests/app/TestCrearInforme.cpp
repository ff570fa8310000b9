#include "TestCrearInforme.h"

#include "FakePrompts.h"
#include "MakeDb.h"
#include "OfficeWindow.h"
#include "PdfProbe.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/FormMain.h"
#include "data/DataModule.h"
#include "util/TimeEstimate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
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

using irvalta::app::TFormMain;

OpenedUrls::OpenedUrls()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

namespace {

// The document run tests' office (tests/report/fixtures) and a main window
// shown on it, with "Sin Personal" (27: two owners) chosen and step 2 open.
struct RunWindow : OfficeWindow {
    RunWindow() : OfficeWindow(runOfficeText(), QStringLiteral("Sin Personal")) {}

    QStringList memo() const { return window->Memo1->toPlainText().split(QLatin1Char('\n')); }
    QString folder() const { return dir.filePath(QStringLiteral("out/27/ABRIL 2024/")); }
    QString document(int owner) const
    {
        return folder() + QStringLiteral("Expensas ABRIL 2024-") + QString::number(owner) + QStringLiteral(".pdf");
    }
    QStringList documents() const
    {
        return QDir(folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    QString folderLine() const { return QStringLiteral("Carpeta de los PDF: ") + QDir::toNativeSeparators(folder()); }

    OpenedUrls opened;
};

// A click on a check box's indicator, where a user clicks it.
void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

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
    QCOMPARE(memo.size(), 5);
    QVERIFY(memo[0].endsWith(QStringLiteral(": Creando informes...")));
    QCOMPARE(memo.mid(1, 2), QStringList({QStringLiteral("Propietario: 27001"), QStringLiteral("Propietario: 27002")}));
    QVERIFY(memo[3].endsWith(QStringLiteral(": Informes terminados.")));
    QCOMPARE(memo[4], w.folderLine());
    QCOMPARE(QDir(w.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
             QStringList(
                 {QStringLiteral("Expensas ABRIL 2024-27001.pdf"), QStringLiteral("Expensas ABRIL 2024-27002.pdf")}));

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
    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    QCOMPARE(w.window->LV1->rowCount(), 1);
    // The test document is opened without "Ver el último PDF al terminar".
    QCOMPARE(w.opened.urls, QList<QUrl>({QUrl::fromLocalFile(w.document(27001))}));

    // "Cancelar envío" of step 3 stops the run too.
    w.window->CBGenerarPrueba->setChecked(false);
    QDir(w.folder()).removeRecursively();
    QTimer::singleShot(0, w.window.get(), [&] { w.window->btnCancelarEnvio->click(); });
    w.window->BtnCrearInforme->click();
    QCOMPARE(w.documents().size(), 1);
    QCOMPARE(w.window->notMadeCause(0), QString());
    QVERIFY(!w.window->notMadeCause(1).isEmpty());
}

void TestCrearInforme::cancelFromStep2()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QVERIFY(w.window->BtnCancelarInforme->isHidden());
    bool shownOnStep2 = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        shownOnStep2 = w.window->currentStep() == 2 && w.window->BtnCancelarInforme->isVisible()
            && w.window->BtnCancelarInforme->isEnabled();
        QTest::mouseClick(w.window->BtnCancelarInforme, Qt::LeftButton);
    });
    w.window->BtnCrearInforme->click();

    QVERIFY(shownOnStep2);
    // The owner being made when the click came is finished; the next is not.
    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    const QStringList memo = w.memo();
    QVERIFY(memo.contains(QStringLiteral("Propietario: 27001")));
    QVERIFY(!memo.contains(QStringLiteral("Propietario: 27002")));
    QCOMPARE(memo.last(), w.folderLine());
    QVERIFY(w.window->BtnCancelarInforme->isHidden());
    QVERIFY(w.window->BtnCrearInforme->isEnabled());
    QVERIFY(w.window->BtnSiguiente->isEnabled());

    // The log and the status bar say it was cancelled, not finished.
    QVERIFY2(memo.at(memo.size() - 2).endsWith(QStringLiteral(": Cancelado: 1 de 2 informes creados.")),
             qPrintable(memo.join(u'|')));
    QCOMPARE(w.window->StatusPanel1->text(), QStringLiteral("Cancelado: 1 de 2 informes creados."));

    // Step 3 lists the owner not made as such: no check box, not sent,
    // "Sin informe" with the cause in the tip.
    w.window->BtnSiguiente->click();
    QTableWidget *list = w.window->LV1;
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->item(0, 4)->text(), QString());
    QCOMPARE(list->item(1, 0)->text(), QStringLiteral("27002"));
    QCOMPARE(list->item(1, 4)->text(), QStringLiteral("Sin informe"));
    QCOMPARE(list->item(1, 1)->toolTip(),
             QStringLiteral("Sin informe: la creación se canceló antes de llegar a este propietario."));
    QVERIFY(!(list->item(1, 0)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!list->item(1, 0)->data(Qt::CheckStateRole).isValid());
    // "Seleccionar todos" gives him no check box either.
    w.window->CheckBox1->setChecked(false);
    w.window->CheckBox1->setChecked(true);
    QVERIFY(!list->item(1, 0)->data(Qt::CheckStateRole).isValid());
    const QList<irvalta::RecipientRow> rows = w.window->recipientRows();
    QVERIFY(rows[0].isRecipient());
    QVERIFY(!rows[1].made());
    QVERIFY(!rows[1].isRecipient());
}

// Closing the window in the middle of a run stops the run at its next owner
// and closes the window only when the run is over, not while it goes on
// writing PDFs behind a hidden window.
void TestCrearInforme::closingDuringTheRun()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    bool visibleAfterClose = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        w.window->close();
        visibleAfterClose = w.window->isVisible();
    });
    w.window->BtnCrearInforme->click();

    QVERIFY(visibleAfterClose);
    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    QTRY_VERIFY(!w.window->isVisible());
}

void TestCrearInforme::checkBoxesChangedDuringTheRun()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // While the first owner is made, the user checks "Generar una prueba" and
    // "Abrir carpeta contenedora al terminar", and unchecks "Seleccionar todos".
    QTimer::singleShot(0, w.window.get(), [&] {
        clickCheckBox(w.window->CBGenerarPrueba);
        clickCheckBox(w.window->CheckBoxAbrirCarpeta);
        w.window->CheckBox1->setChecked(false);
    });
    w.window->BtnCrearInforme->click();
    QVERIFY(w.window->CBGenerarPrueba->isChecked());
    QVERIFY(w.window->CheckBoxAbrirCarpeta->isChecked());

    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    QCOMPARE(w.window->LV1->rowCount(), 1);
    QCOMPARE(w.window->LV1->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(w.opened.urls, QList<QUrl>({QUrl::fromLocalFile(w.folder()), QUrl::fromLocalFile(w.document(27001))}));
}

void TestCrearInforme::whatCouldMoveTheTablesWaits()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    w.window->BtnCrearInforme->click();
    QVERIFY(w.window->BtnSiguiente->isEnabled());

    const auto waiting = [&] {
        QStringList enabled;
        for (QWidget *control : std::initializer_list<QWidget *>{
                 w.window->BitBtn4, w.window->Button1, w.window->Button2, w.window->BtnSiguiente, w.window->Image3}) {
            if (control->isEnabled())
                enabled.append(control->objectName());
        }
        for (QAction *action : {w.window->Configurar1, w.window->Boletas1}) {
            if (action->isEnabled())
                enabled.append(action->text());
        }
        return enabled;
    };
    QStringList enabledDuringTheRun{QStringLiteral("not asked")};
    bool boxesUsable = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        enabledDuringTheRun = waiting();
        boxesUsable = w.window->CBGenerarPrueba->isEnabled() && w.window->CheckBoxVerPDF->isEnabled()
            && w.window->CheckBoxAbrirCarpeta->isEnabled();
    });
    w.window->BtnCrearInforme->click();
    // Step 1, the slip template, the settings, the slip-template dialog and
    // the send step wait for the run; the step-2 check boxes do not.
    QCOMPARE(enabledDuringTheRun, QStringList());
    QVERIFY(boxesUsable);
    QCOMPARE(waiting().size(), 7);
}

void TestCrearInforme::tableWalkDuringTheRun()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // Whenever pending events run, something walks Edificio.DB to its last
    // row (30, "Vacío"), as the slip-template dialog does; noted with the
    // number of documents already made.
    QList<int> walkedAfter;
    QTimer walker;
    walker.setInterval(0);
    connect(&walker, &QTimer::timeout, [&] {
        irvalta::data::Table &buildings = w.dm->Edificios;
        for (buildings.first(); !buildings.eof(); buildings.next()) {
        }
        walkedAfter.append(int(w.documents().size()));
    });
    walker.start();
    w.window->BtnCrearInforme->click();
    walker.stop();

    QVERIFY(walkedAfter.contains(0));
    QVERIFY(walkedAfter.contains(1));
    QCOMPARE(w.dm->Edificios.asInteger(QStringLiteral("COD")), 30);
    for (int owner : {27001, 27002}) {
        const QStringList texts = readPdfText(w.document(owner)).texts(1);
        QVERIFY2(texts.contains(QStringLiteral("Personal")), qPrintable(texts.join(u' ')));
        QVERIFY(!texts.contains(QStringLiteral("Vacío")));
    }
}

void TestCrearInforme::labelsFitTheEstimate()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // More than a day still to go.
    const QString widest = irvalta::timeEstimateText(98765, 1000);
    for (QLabel *label : {w.window->LabelTimePDF, w.window->LabelTime}) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(widest) <= label->contentsRect().width(),
                 qPrintable(label->objectName()));
        // Nothing else of its step is under it.
        for (QWidget *other : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != label)
                QVERIFY2(!other->geometry().intersects(label->geometry()),
                         qPrintable(label->objectName() + QStringLiteral(" / ") + other->objectName()));
        }
    }
}

IRVALTA_TEST(TestCrearInforme)

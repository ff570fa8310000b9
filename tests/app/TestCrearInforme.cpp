#include "TestCrearInforme.h"
#include "MainControls.h"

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

    QStringList memo() const { return controls::Memo1(*window)->toPlainText().split(QLatin1Char('\n')); }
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
    QVERIFY(!controls::BtnSiguiente(*w.window)->isEnabled());

    controls::BtnCrearInforme(*w.window)->click();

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
    QVERIFY(controls::BtnCrearInforme(*w.window)->isEnabled());
    QVERIFY(controls::BtnSiguiente(*w.window)->isEnabled());
    QVERIFY(controls::ProgressBar2(*w.window)->isHidden());
    QVERIFY(controls::btnCancelarEnvio(*w.window)->isHidden());
    QCOMPARE(controls::LabelTimePDF(*w.window)->text(), QString());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(w.prompts.messages.isEmpty());

    // The owners list, as step 3 shows and sends it.
    QCOMPARE(controls::LV1(*w.window)->rowCount(), 2);
    QCOMPARE(controls::LV1(*w.window)->item(0, 0)->text(), QStringLiteral("27001"));
    QCOMPARE(controls::LV1(*w.window)->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(controls::LV1(*w.window)->item(1, 1)->text(), QStringLiteral("Ojeda, Leo"));
    QCOMPARE(controls::LV1(*w.window)->item(1, 2)->text(), QStringLiteral("leo@example.com"));
    const QList<irvalta::RecipientRow> rows = w.window->recipientRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].code, QStringLiteral("27002"));
    QVERIFY(rows[1].checked);
    QCOMPARE(rows[1].total, controls::LV1(*w.window)->item(1, 3)->text());

    // Choosing the building again empties the log and the list.
    controls::BitBtn4(*w.window)->click();
    controls::CBConsorcios(*w.window)->setCurrentIndex(0);
    QCOMPARE(controls::LV1(*w.window)->rowCount(), 0);
    QVERIFY(controls::Memo1(*w.window)->toPlainText().isEmpty());
}

void TestCrearInforme::testModeAndCancel()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    controls::CBGenerarPrueba(*w.window)->setChecked(true);
    controls::BtnCrearInforme(*w.window)->click();
    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    QCOMPARE(controls::LV1(*w.window)->rowCount(), 1);
    // The test document is opened without "Ver el último PDF al terminar".
    QCOMPARE(w.opened.urls, QList<QUrl>({QUrl::fromLocalFile(w.document(27001))}));

    // "Cancelar envío" of step 3 stops the run too.
    controls::CBGenerarPrueba(*w.window)->setChecked(false);
    QDir(w.folder()).removeRecursively();
    QTimer::singleShot(0, w.window.get(), [&] { controls::btnCancelarEnvio(*w.window)->click(); });
    controls::BtnCrearInforme(*w.window)->click();
    QCOMPARE(w.documents().size(), 1);
    QCOMPARE(w.window->notMadeCause(0), QString());
    QVERIFY(!w.window->notMadeCause(1).isEmpty());
}

void TestCrearInforme::cancelFromStep2()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QVERIFY(controls::BtnCancelarInforme(*w.window)->isHidden());
    bool shownOnStep2 = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        shownOnStep2 = w.window->currentStep() == 2 && controls::BtnCancelarInforme(*w.window)->isVisible()
            && controls::BtnCancelarInforme(*w.window)->isEnabled();
        QTest::mouseClick(controls::BtnCancelarInforme(*w.window), Qt::LeftButton);
    });
    controls::BtnCrearInforme(*w.window)->click();

    QVERIFY(shownOnStep2);
    // The owner being made when the click came is finished; the next is not.
    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    const QStringList memo = w.memo();
    QVERIFY(memo.contains(QStringLiteral("Propietario: 27001")));
    QVERIFY(!memo.contains(QStringLiteral("Propietario: 27002")));
    QCOMPARE(memo.last(), w.folderLine());
    QVERIFY(controls::BtnCancelarInforme(*w.window)->isHidden());
    QVERIFY(controls::BtnCrearInforme(*w.window)->isEnabled());
    QVERIFY(controls::BtnSiguiente(*w.window)->isEnabled());

    // The log and the status bar say it was cancelled, not finished.
    QVERIFY2(memo.at(memo.size() - 2).endsWith(QStringLiteral(": Cancelado: 1 de 2 informes creados.")),
             qPrintable(memo.join(u'|')));
    QCOMPARE(controls::StatusPanel1(*w.window)->text(), QStringLiteral("Cancelado: 1 de 2 informes creados."));

    // Step 3 lists the owner not made as such: no check box, not sent,
    // "Sin informe" with the cause in the tip.
    controls::BtnSiguiente(*w.window)->click();
    QTableWidget *list = controls::LV1(*w.window);
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->item(0, 4)->text(), QString());
    QCOMPARE(list->item(1, 0)->text(), QStringLiteral("27002"));
    QCOMPARE(list->item(1, 4)->text(), QStringLiteral("Sin informe"));
    QCOMPARE(list->item(1, 1)->toolTip(),
             QStringLiteral("Sin informe: la creación se canceló antes de llegar a este propietario."));
    QVERIFY(!(list->item(1, 0)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!list->item(1, 0)->data(Qt::CheckStateRole).isValid());
    // "Seleccionar todos" gives him no check box either.
    controls::CheckBox1(*w.window)->setChecked(false);
    controls::CheckBox1(*w.window)->setChecked(true);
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
    controls::BtnCrearInforme(*w.window)->click();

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
        clickCheckBox(controls::CBGenerarPrueba(*w.window));
        clickCheckBox(controls::CheckBoxAbrirCarpeta(*w.window));
        controls::CheckBox1(*w.window)->setChecked(false);
    });
    controls::BtnCrearInforme(*w.window)->click();
    QVERIFY(controls::CBGenerarPrueba(*w.window)->isChecked());
    QVERIFY(controls::CheckBoxAbrirCarpeta(*w.window)->isChecked());

    QCOMPARE(w.documents(), QStringList(QStringLiteral("Expensas ABRIL 2024-27001.pdf")));
    QCOMPARE(controls::LV1(*w.window)->rowCount(), 1);
    QCOMPARE(controls::LV1(*w.window)->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(w.opened.urls, QList<QUrl>({QUrl::fromLocalFile(w.folder()), QUrl::fromLocalFile(w.document(27001))}));
}

void TestCrearInforme::whatCouldMoveTheTablesWaits()
{
    RunWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    controls::BtnCrearInforme(*w.window)->click();
    QVERIFY(controls::BtnSiguiente(*w.window)->isEnabled());

    const auto waiting = [&] {
        QStringList enabled;
        for (QWidget *control : std::initializer_list<QWidget *>{
                 controls::BitBtn4(*w.window), controls::Button1(*w.window), controls::Button2(*w.window),
                 controls::BtnSiguiente(*w.window), controls::Image3(*w.window)}) {
            if (control->isEnabled())
                enabled.append(control->objectName());
        }
        for (QAction *action : {controls::Configurar1(*w.window), controls::Boletas1(*w.window)}) {
            if (action->isEnabled())
                enabled.append(action->text());
        }
        return enabled;
    };
    QStringList enabledDuringTheRun{QStringLiteral("not asked")};
    bool boxesUsable = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        enabledDuringTheRun = waiting();
        boxesUsable = controls::CBGenerarPrueba(*w.window)->isEnabled()
            && controls::CheckBoxVerPDF(*w.window)->isEnabled()
            && controls::CheckBoxAbrirCarpeta(*w.window)->isEnabled();
    });
    controls::BtnCrearInforme(*w.window)->click();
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
    controls::BtnCrearInforme(*w.window)->click();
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
    for (QLabel *label : {controls::LabelTimePDF(*w.window), controls::LabelTime(*w.window)}) {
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

#include "TestMonthDialog.h"
#include "DialogControls.h"
#include "MainControls.h"

#include "OfficeWindow.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/MonthDialog.h"
#include "mail/SendJournal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using irvalta::app::MonthDialog;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The demo office with its slip templates where the sources keep them.
QString demoWithTemplates()
{
    QString text = readText(s(IRVALTA_SOURCE_DIR "/demo/office.txt"));
    return text.replace(s("| demo/Boleta"), s("| " IRVALTA_SOURCE_DIR "/demo/Boleta"));
}

struct MonthWindow : OfficeWindow {
    MonthWindow() : OfficeWindow(demoWithTemplates(), s("Torre Santa Fe 3260")) {}

    // The dialog the menu entry opens.
    MonthDialog *open()
    {
        controls::TodosLosConsorcios1(*window)->trigger();
        return window->findChild<MonthDialog *>();
    }
    QString folder(const QString &building) const { return dir.filePath(s("out/") + building + s("/ABRIL 2024")); }
    int pdfsOnDisk(const QString &building) const
    {
        return int(QDir(folder(building)).entryList({s("*.pdf")}, QDir::Files).size());
    }
};

int rowOf(const QTableWidget *table, const QString &building)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == building)
            return row;
    return -1;
}

QString cell(const QTableWidget *table, const QString &building, int column)
{
    const int row = rowOf(table, building);
    return row < 0 || !table->item(row, column) ? s("(none)") : table->item(row, column)->text();
}

// Every building's "PDF creados" is the count of its PDFs on disk, of its owners.
void checkStatesMatchTheDisk(const MonthWindow &w, const MonthDialog &dialog, const QMap<QString, int> &owners)
{
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        QCOMPARE(cell(controls::LVConsorcios(dialog), it.key(), MonthDialog::ColDocuments),
                 s("%1 de %2").arg(w.pdfsOnDisk(it.key())).arg(it.value()));
        QCOMPARE(cell(controls::LVConsorcios(dialog), it.key(), MonthDialog::ColSent), s("0 de %1").arg(it.value()));
    }
}

// With IRVALTA_SCREENSHOTS set, the dialog as the user sees it, for the docs.
void screenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + s(".png")));
}

} // namespace

void TestMonthDialog::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QString error;
    QVERIFY2(SmtpTestServer::makeCertificate(m_certificates.path(), &m_certificate, &m_key, &error), qPrintable(error));
}

void TestMonthDialog::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// Two buildings checked and made, "Cancelar" pressed while the first is
// under way, then made again; every state the dialog shows is what the
// disk holds, and the summary can be saved.
void TestMonthDialog::cancelMidwayAndRunAgain()
{
    MonthWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    MonthDialog *dialog = w.open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    const QMap<QString, int> owners{{s("12"), 10}, {s("27"), 4}, {s("31"), 3}, {s("70"), 4}};
    QCOMPARE(controls::LVConsorcios(*dialog)->rowCount(), 11);
    QCOMPARE(cell(controls::LVConsorcios(*dialog), s("27"), MonthDialog::ColSettlement), s("ABRIL 2024"));
    checkStatesMatchTheDisk(w, *dialog, owners);

    for (const QString &building : {s("27"), s("12")})
        controls::LVConsorcios(*dialog)
            ->item(rowOf(controls::LVConsorcios(*dialog), building), 0)
            ->setCheckState(Qt::Checked);
    // "Cancelar" while building 12's third owner is made: the click is
    // taken between owners, as the run lets events run.
    QMetaObject::Connection cancelling = QObject::connect(
        controls::ProgressConsorcio(*dialog), &QProgressBar::valueChanged, dialog, [dialog](int value) {
            if (value == 3 && controls::LabelConsorcio(*dialog)->text().startsWith(s("12 ")))
                QTimer::singleShot(0, controls::BtnCancelar(*dialog), &QPushButton::click);
        });
    controls::BtnCrearInformes(*dialog)->click();
    QObject::disconnect(cancelling);
    QVERIFY(!dialog->isRunning());
    const int made = w.pdfsOnDisk(s("12"));
    QVERIFY2(made > 0 && made < 10, qPrintable(QString::number(made)));
    QCOMPARE(w.pdfsOnDisk(s("27")), 0);
    checkStatesMatchTheDisk(w, *dialog, owners);
    for (const QString &building : {s("12"), s("27")})
        QVERIFY2(cell(controls::LVConsorcios(*dialog), building, MonthDialog::ColErrors).startsWith(s("Cancelado.")),
                 qPrintable(cell(controls::LVConsorcios(*dialog), building, MonthDialog::ColErrors)));
    QCOMPARE(controls::LVResumen(*dialog)->rowCount(), 2);
    QCOMPARE(controls::LVResumen(*dialog)->item(0, 4)->text(), QString::number(made));

    controls::BtnCrearInformes(*dialog)->click();
    QCOMPARE(w.pdfsOnDisk(s("12")), 10);
    QCOMPARE(w.pdfsOnDisk(s("27")), 4);
    checkStatesMatchTheDisk(w, *dialog, owners);
    for (const QString &building : {s("12"), s("27")})
        QCOMPARE(cell(controls::LVConsorcios(*dialog), building, MonthDialog::ColErrors), QString());
    QCOMPARE(controls::ProgressMes(*dialog)->value(), controls::ProgressMes(*dialog)->maximum());
    QCOMPARE(controls::LVResumen(*dialog)->item(0, 0)->text(), s("12"));
    QCOMPARE(controls::LVResumen(*dialog)->item(1, 4)->text(), s("4"));
    QCOMPARE(controls::LabelConsorcio(*dialog)->text(), s("Terminado."));
    screenshot(dialog, s("month-dialog"));

    // A dialog opened later reads the same from the disk.
    controls::BtnCerrar(*dialog)->click();
    QTRY_VERIFY(!w.window->findChild<MonthDialog *>());
    dialog = w.open();
    QVERIFY(dialog);
    checkStatesMatchTheDisk(w, *dialog, owners);

    // PDFs removed by hand show once the states are read again.
    QVERIFY(QFile::remove(w.folder(s("27")) + s("/Expensas ABRIL 2024-27002.pdf")));
    controls::BtnActualizar(*dialog)->click();
    checkStatesMatchTheDisk(w, *dialog, owners);
    QCOMPARE(cell(controls::LVConsorcios(*dialog), s("27"), MonthDialog::ColDocuments), s("3 de 4"));

    w.prompts.chosenFile = w.dir.filePath(s("resumen.csv"));
    QVERIFY(!controls::BtnGuardarResumen(*dialog)->isEnabled());
    controls::LVConsorcios(*dialog)
        ->item(rowOf(controls::LVConsorcios(*dialog), s("27")), 0)
        ->setCheckState(Qt::Checked);
    controls::BtnCrearInformes(*dialog)->click();
    controls::BtnGuardarResumen(*dialog)->click();
    const QByteArray csv = readAll(w.prompts.chosenFile);
    QVERIFY2(csv.startsWith("\xEF\xBB\xBF"
                            "Consorcio;"),
             csv.constData());
    QVERIFY2(csv.contains("\r\n27;"), csv.constData());
    controls::BtnCerrar(*dialog)->click();
}

// "Enviar" over two buildings: their owners with an address are mailed once,
// a second "Enviar" mails nobody, and "Enviados" is what each send journal
// holds.
void TestMonthDialog::sentCountsAreTheJournals()
{
    MonthWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({s("administracion"), s("Clave-4711"), m_certificate, m_key}), qPrintable(server.error()));
    // The office's folder is the working folder, where Irvalta.ini and Body.dat are.
    const QString previousFolder = QDir::currentPath();
    const auto back = qScopeGuard([&previousFolder] { QDir::setCurrent(previousFolder); });
    QDir::setCurrent(w.dir.path());
    QVERIFY(writeFile(w.dir.filePath(s("Irvalta.ini")),
                      "[Correo]\r\nArchivoCA=" + m_certificate.toUtf8()
                          + "\r\nEsperaConexion=10\r\nEsperaRespuesta=20\r\n"));
    QVERIFY(writeFile(w.dir.filePath(s("Body.dat")), "Expensas de [PERIODO]\r\n"));
    w.window->mailSettings() = {s("127.0.0.1"),      QString::number(server.port()),
                                s("administracion"), s("Clave-4711"),
                                QString(),           s("Administración <envios@oficina.com.ar>")};

    MonthDialog *dialog = w.open();
    QVERIFY(dialog);
    for (const QString &building : {s("27"), s("31")})
        controls::LVConsorcios(*dialog)
            ->item(rowOf(controls::LVConsorcios(*dialog), building), 0)
            ->setCheckState(Qt::Checked);
    controls::BtnEnviar(*dialog)->click();
    // 27004's address is not valid and 31003 has none.
    QCOMPARE(server.messages().size(), 3 + 2);
    controls::BtnEnviar(*dialog)->click();
    QCOMPARE(server.messages().size(), 3 + 2);
    const QMap<QString, int> sent{{s("27"), 3}, {s("31"), 2}};
    const QMap<QString, int> owners{{s("27"), 4}, {s("31"), 3}};
    for (const QString &building : sent.keys()) {
        const auto journal = irvalta::mail::sendjournal::read(w.folder(building));
        QVERIFY2(journal, qPrintable(journal.error()));
        QCOMPARE(journal->entries.size(), sent[building]);
        QCOMPARE(cell(controls::LVConsorcios(*dialog), building, MonthDialog::ColSent),
                 s("%1 de %2").arg(sent[building]).arg(owners[building]));
        QCOMPARE(cell(controls::LVConsorcios(*dialog), building, MonthDialog::ColErrors), QString());
    }
    // The second run's summary: nobody sent, those of the journal left out.
    QCOMPARE(controls::LVResumen(*dialog)->item(0, 5)->text(), s("0"));
    QCOMPARE(controls::LVResumen(*dialog)->item(0, 7)->text(), s("3"));
    QCOMPARE(controls::LVResumen(*dialog)->item(1, 7)->text(), s("2"));
    controls::BtnCerrar(*dialog)->click();
}

// Closing the main window while the month's run works cancels the run
// after the current owner, and the window goes once it has ended.
void TestMonthDialog::closingTheWindowDuringTheRun()
{
    MonthWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    MonthDialog *dialog = w.open();
    QVERIFY(dialog);
    controls::LVConsorcios(*dialog)
        ->item(rowOf(controls::LVConsorcios(*dialog), s("12")), 0)
        ->setCheckState(Qt::Checked);
    QObject::connect(controls::ProgressConsorcio(*dialog), &QProgressBar::valueChanged, dialog, [&w](int value) {
        if (value == 2)
            QTimer::singleShot(0, w.window.get(), &QWidget::close);
    });
    controls::BtnCrearInformes(*dialog)->click();
    QVERIFY(w.window->isVisible());
    QTRY_VERIFY(!w.window->isVisible());
    QVERIFY(!w.window->findChild<MonthDialog *>());
    QVERIFY2(w.pdfsOnDisk(s("12")) < 10, qPrintable(QString::number(w.pdfsOnDisk(s("12")))));
}

IRVALTA_TEST(TestMonthDialog)

/*
 * Drives step 3 of the main window, where each checked owner's document goes out by mail, against
 * a local SMTP test server, and checks the outcome on the server, on screen and on disk. Each test
 * builds a SendWindow in a temporary office folder, writes mail settings that point at that
 * server, and clicks a send button. It then compares what the server received, the status line,
 * the send column, the Log.txt written beside the documents, and what FakePrompts recorded.
 * Clicking send returns only when the run is over, so tests that must act during a run do it from
 * a QTimer, which fires because the window keeps processing events while sending. initTestCase
 * makes one certificate and key that every server in the file reuses.
 */
#include "TestSendStep.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "MakeDb.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "app/FormMain.h"
#include "data/DataModule.h"
#include "mail/Cryptico.h"
#include "mail/MailSettings.h"
#include "util/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using irvalta::app::TFormMain;
using namespace irvalta;

namespace {

// Each test server is started with this account, and writeSettings stores the same user, so a
// login fails only where a test passes a different password.
const QString kUser = QStringLiteral("administracion");
// noPasswordShown searches everything the user can see for this text, so no expected string in
// these tests may contain it.
const QString kPassword = QStringLiteral("Clave-Secreta-4711");

// The document run tests' office with building 12 ("Torre Prueba", five
// owners) chosen, its documents made and step 3 open. The working folder is
// the office's folder, where IrvaMailer.dat, Irvalta.ini and Body.dat are.
// `mails` replaces owners' addresses in the fixture.
struct SendWindow {
    // With `toStepThree` false the window is left on step 1, as it starts.
    explicit SendWindow(const QList<std::pair<QString, QString>> &mails = {}, bool toStepThree = true)
        : previousFolder(QDir::currentPath())
    {
        // An empty text means the fixture could not be read; the constructor stops there, and the
        // test reports `error` through QVERIFY2.
        QString text = runOfficeText();
        if (text.isEmpty()) {
            error = QStringLiteral("no fixture");
            return;
        }
        // Only a whole table cell framed by "| " and " |" is replaced, so an address that is part
        // of a longer cell stays as it is.
        for (const auto &[from, to] : mails)
            text.replace(QStringLiteral("| ") + from + QStringLiteral(" |"),
                         QStringLiteral("| ") + to + QStringLiteral(" |"));
        // The tables are built under Tablas in the temporary folder; an empty error() means the
        // build worked.
        error = makedb::buildFromText(text, dir.filePath(QStringLiteral("Tablas"))).error();
        if (!error.isEmpty())
            return;
        // The office's files (IrvaMailer.dat, Irvalta.ini, Body.dat) sit in the temporary folder,
        // so it becomes the current folder. The destructor restores the previous folder.
        QDir::setCurrent(dir.path());
        data::TDM1::Options options;
        options.databaseDir = dir.filePath(QStringLiteral("Tablas"));
        options.workingDir = dir.path();
        dm = std::make_unique<data::TDM1>(options);
        dm->DataModuleCreate();
        // The window is given the same default key that writeSettings uses to encode
        // IrvaMailer.dat, so it can read that file back.
        window = std::make_unique<TFormMain>(prompts, QByteArray(data::kDefaultPasswordKey));
        window->setDataModule(dm.get());
        // folder() and log() look under this "out" folder for the documents and Log.txt.
        window->setDocumentsFolder(dir.filePath(QStringLiteral("out")));
        window->show();
        if (!toStepThree)
            return;
        controls::CBConsorcios(*window)->setCurrentIndex(
            controls::CBConsorcios(*window)->findText(QStringLiteral("Torre Prueba")));
        // BitBtn2 moves to step 2, as wholeMonthWithKeysOnly also shows.
        controls::BitBtn2(*window)->click();
        controls::BtnCrearInforme(*window)->click();
        // BtnSiguiente is enabled only after documents were made. When it is not, step 2's log
        // text is kept in `error` so the test shows why.
        if (!controls::BtnSiguiente(*window)->isEnabled()) {
            error = QStringLiteral("no documents: ") + controls::Memo1(*window)->toPlainText();
            return;
        }
        controls::BtnSiguiente(*window)->click();
    }

    // The window is destroyed first, while the office folder is still current. The members then go
    // in reverse order of declaration: prompts, the data module, and last the temporary folder,
    // which removes itself.
    ~SendWindow()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    // The settings files as the settings dialog and the office write them;
    // then the window loads them as it does at start-up.
    void writeSettings(int port, const QString &password, const QString &certificate)
    {
        // Host, port, user, password, copy address and sender. The sender's address inside the
        // angle brackets is what the test-address prompt later proposes.
        const mailsettings::MailSettings values{QStringLiteral("127.0.0.1"),
                                                QString::number(port),
                                                kUser,
                                                password,
                                                QStringLiteral("copia@oficina.com.ar"),
                                                QStringLiteral("Administración Prueba <envios@oficina.com.ar>")};
        // The settings lines are encoded with the default key and written as the settings dialog
        // writes them.
        QVERIFY(mailsettings::writeSettingsFile(
            dir.filePath(QStringLiteral("IrvaMailer.dat")),
            mailsettings::settingsFileLines(values, QByteArray(data::kDefaultPasswordKey))));
        // ArchivoCA names the self-made certificate, so the client accepts the test server's TLS
        // certificate. The ini uses CRLF line ends.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Irvalta.ini")),
                          "[Correo]\r\nArchivoCA=" + certificate.toUtf8()
                              + "\r\nEsperaConexion=10\r\nEsperaRespuesta=20\r\n"));
        // The message body template uses two placeholders that the window fills in for each owner.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Body.dat")), "Expensas de [PERIODO]: [TOTAL]\r\n"));
        // The window rereads the account from the files just written, as it does at start-up.
        window->loadMailAccount();
    }

    // The documents and Log.txt of building 12 for the fixture's period; the path ends in a slash
    // so file names can be appended.
    QString folder() const { return dir.filePath(QStringLiteral("out/12/MAYO 2024/")); }
    QStringList log() const
    {
        return textfile::readLines(folder() + QStringLiteral("Log.txt"))
            .value_or(QStringList({QStringLiteral("<none>")}));
    }
    QString status() const { return controls::StatusPanel1(*window)->text(); }
    QList<Qt::CheckState> checks() const
    {
        QList<Qt::CheckState> list;
        // The check box sits in column 0 of each row; the list has one entry per row, in row
        // order.
        for (int r = 0; r < controls::LV1(*window)->rowCount(); ++r)
            list.append(controls::LV1(*window)->item(r, 0)->checkState());
        return list;
    }
    // The window is idle again: nothing of the busy state is left.
    bool idle() const
    {
        // Every item the run changes while busy must be back: cancel button and progress hidden,
        // time label empty, buttons and list enabled, no override cursor and no cancel flag left
        // set.
        return controls::btnCancelarEnvio(*window)->isHidden() && controls::ProgressBar1(*window)->isHidden()
            && controls::LabelTime(*window)->text().isEmpty() && controls::BitBtn1(*window)->isEnabled()
            && controls::BitBtn5(*window)->isEnabled() && controls::CheckBox1(*window)->isEnabled()
            && controls::LV1(*window)->isEnabled() && controls::Configurar1(*window)->isEnabled()
            && !QApplication::overrideCursor() && !window->cancelRequested();
    }
    bool noPasswordShown() const
    {
        // The step 2 log, the status line, every message and warning shown, and the send log are
        // joined and searched together.
        const QString shown = controls::Memo1(*window)->toPlainText() + status()
            + prompts.messages.join(QLatin1Char('\n')) + prompts.warnings.join(QLatin1Char('\n'))
            + log().join(QLatin1Char('\n'));
        return !shown.contains(kPassword);
    }

    // Set first, in the member initializer list, before the constructor changes the current
    // folder.
    QString previousFolder;
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<data::TDM1> dm;
    FakePrompts prompts;
    std::unique_ptr<TFormMain> window;
};

} // namespace

// Spanish (Argentina) formats numbers as the window shows them, for example the "1.000 bytes"
// expected in oversizedMessagesAskedAboutFirst.
void TestSendStep::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QString error;
    // The certificate and key stay in m_certificates until the test case ends, and each server and
    // Irvalta.ini use them.
    QVERIFY2(SmtpTestServer::makeCertificate(m_certificates.path(), &m_certificate, &m_key, &error), qPrintable(error));
}

void TestSendStep::cleanupTestCase()
{
    // Puts back the C locale so other test classes are not affected by this one's locale.
    QLocale::setDefault(QLocale::c());
}

void TestSendStep::ownersListAndSelectAll()
{
    SendWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QCOMPARE(w.window->currentStep(), 3);
    QTableWidget *list = controls::LV1(*w.window);

    // The list: four columns and what the send journal says, grid lines,
    // whole rows, nothing to edit.
    QCOMPARE(list->columnCount(), 5);
    // The fifth column holds what the send journal records for each owner.
    QCOMPARE(list->horizontalHeaderItem(4)->text(), QStringLiteral("Envío"));
    const QStringList headers{QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Mail"),
                              QStringLiteral("Total")};
    // Only the first four columns are summed; the journal column is left out and is reached by
    // scrolling, as in secondRunSendsOnlyTheRest.
    int width = 0;
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(list->horizontalHeaderItem(c)->text(), headers[c]);
        width += list->columnWidth(c);
    }
    // The columns share the list's 395 px; the code is not cut short next
    // to its check box.
    QCOMPARE(width, 395);
    QCOMPARE(list->columnWidth(3), 80);
    // QTableView makes sizeHintForColumn protected, so the call goes through the public
    // QAbstractItemView declaration.
    const int codeNeeds = static_cast<QAbstractItemView *>(list)->sizeHintForColumn(0);
    QVERIFY2(codeNeeds <= list->columnWidth(0), qPrintable(QString::number(codeNeeds)));
    QVERIFY(list->horizontalHeaderItem(3)->textAlignment() & Qt::AlignRight);
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    // One row per owner; a valid address starts checked, an empty or an
    // invalid one unchecked.
    QCOMPARE(list->rowCount(), 5);
    QStringList codes, mails;
    for (int r = 0; r < 5; ++r) {
        codes.append(list->item(r, 0)->text());
        mails.append(list->item(r, 2)->text());
        QVERIFY(list->item(r, 3)->textAlignment() & Qt::AlignRight);
        QVERIFY(!(list->item(r, 1)->flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(codes,
             QStringList({QStringLiteral("12001"), QStringLiteral("12002"), QStringLiteral("12003"),
                          QStringLiteral("12004"), QStringLiteral("12005")}));
    // An invalid address is shown with an "ERROR: " prefix, an empty one as empty text, and a
    // valid list of addresses as it was written.
    QCOMPARE(mails,
             QStringList({QStringLiteral("ana@example.com"), QString(), QStringLiteral("ERROR: rosa@@example.com"),
                          QStringLiteral("juan@example.com;jibanez@example.net"),
                          QStringLiteral("ERROR: eva@example.com; eacuna@example.net")}));
    // A row starts checked only when its address cell passed: rows 0 and 3. The empty row 1 and
    // the invalid rows 2 and 4 start unchecked.
    QCOMPARE(w.checks(),
             QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));

    // The rest of the step at rest.
    QVERIFY(controls::CheckBox1(*w.window)->isChecked());
    // BitBtn3, "Publicar Informes", stays disabled throughout this step.
    QVERIFY(!controls::BitBtn3(*w.window)->isEnabled());
    QCOMPARE(controls::BitBtn3(*w.window)->text(), QStringLiteral("Publicar Informes"));
    QVERIFY(controls::btnCancelarEnvio(*w.window)->isHidden());
    QVERIFY(controls::ProgressBar1(*w.window)->isHidden());
    QCOMPARE(controls::LabelTime(*w.window)->text(), QString());

    // "Seleccionar todos" sets every row, valid or not, to its state.
    QTest::mouseClick(controls::CheckBox1(*w.window), Qt::LeftButton, {},
                      QPoint(6, controls::CheckBox1(*w.window)->height() / 2));
    QVERIFY(!controls::CheckBox1(*w.window)->isChecked());
    QCOMPARE(w.checks(), QList<Qt::CheckState>(5, Qt::Unchecked));
    // Checking it again sets all five rows, including the empty and invalid ones.
    controls::CheckBox1(*w.window)->click();
    QCOMPARE(w.checks(), QList<Qt::CheckState>(5, Qt::Checked));

    // A row's own box, and the states survive going back to step 2.
    list->item(1, 0)->setCheckState(Qt::Unchecked);
    // BitBtn5 goes back to step 2 and BtnSiguiente returns to step 3, so the list is rebuilt and
    // must keep the boxes as they were left.
    controls::BitBtn5(*w.window)->click();
    QCOMPARE(w.window->currentStep(), 2);
    controls::BtnSiguiente(*w.window)->click();
    QCOMPARE(w.checks(), QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked}));
    // The window's own row data agrees with the list for row 2, an invalid address that was
    // checked by hand.
    QCOMPARE(w.window->recipientRows().at(2).checked, true);
}

// A run sends only to checked rows that have a usable address, shows the busy state while it runs,
// and logs each message.
void TestSendStep::sendsTheCheckedOwners()
{
    SendWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    // 12002 has no address: checked, it is still not sent to.
    controls::LV1(*w.window)->item(1, 0)->setCheckState(Qt::Checked);

    // The busy state as the run shows it, seen from inside the run.
    QStringList seen;
    // With a 0 ms interval the timer fires on each pass of the event loop during the run; `seen`
    // being empty limits the checks to the first pass that finds the cancel button shown.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!controls::btnCancelarEnvio(*w.window)->isHidden() && seen.isEmpty()) {
            seen << QStringLiteral("cancel shown");
            // The maximum 2 counts rows 0 and 3, the two checked rows with an address.
            if (!controls::ProgressBar1(*w.window)->isHidden() && controls::ProgressBar1(*w.window)->maximum() == 2)
                seen << QStringLiteral("progress 0 to 2");
            if (!controls::BitBtn1(*w.window)->isEnabled() && !controls::BitBtn5(*w.window)->isEnabled()
                && !controls::CheckBox1(*w.window)->isEnabled() && !controls::Configurar1(*w.window)->isEnabled())
                seen << QStringLiteral("controls disabled");
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                seen << QStringLiteral("hourglass");
            // A second click while busy starts nothing.
            w.window->sendDocuments();
        }
    });
    watch.start(0);
    // click() returns only after the run ends, so the timer can be stopped right after.
    controls::BitBtn1(*w.window)->click();
    watch.stop();

    QCOMPARE(seen,
             QStringList({QStringLiteral("cancel shown"), QStringLiteral("progress 0 to 2"),
                          QStringLiteral("controls disabled"), QStringLiteral("hourglass")}));
    // A row holding several addresses becomes one message to all of them, and the server reports
    // them joined by ", ".
    QCOMPARE(deliveredTo(server),
             QStringList({QStringLiteral("ana@example.com"), QStringLiteral("juan@example.com, jibanez@example.net")}));
    // The subject is built from the period, the building and the first owner's unit in capitals.
    QCOMPARE(header(server.messages().at(0), QStringLiteral("Subject")),
             QStringLiteral("Expensas MAYO 2024 - TORRE PRUEBA 1A"));
    QCOMPARE(w.status(), QStringLiteral("Terminado."));
    QVERIFY(w.idle());
    const QStringList log = w.log();
    // One log line per message sent; each line ends with the address and the full path of the
    // attached PDF.
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].endsWith(QStringLiteral(" ana@example.com: ") + w.folder()
                            + QStringLiteral("Expensas MAYO 2024-12001.pdf")));
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(w.noPasswordShown());
}

// Cancelling while one message waits on the network drops that message and sends none of the rest.
void TestSendStep::cancelWhileAMessageIsBeingSent()
{
    // The test server answers nothing to RCPT for a minute for "lento".
    SendWindow w({{QStringLiteral("juan@example.com;jibanez@example.net"), QStringLiteral("lento@example.com")},
                  {QStringLiteral("eva@example.com; eacuna@example.net"), QStringLiteral("eva@example.com")}});
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    // Rows 0, 3 and 4 are checked, so a full run would send three messages.
    QCOMPARE(w.checks(), QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Checked}));

    // "Cancelar envío" is clicked once the second session has logged in:
    // the message to "lento" is then on its way and the run is waiting on
    // the network, with the window's events still running.
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The second login means the second message's session is open; the status naming the slow
        // address means the run is now waiting for the server to reply.
        if (!clicked && server.authAttempts().size() == 2
            && w.status() == QStringLiteral("Enviando a lento@example.com...")) {
            clicked = true;
            QTest::mouseClick(controls::btnCancelarEnvio(*w.window), Qt::LeftButton);
        }
    });
    // A 5 ms poll keeps clicking close to the moment the wait starts, without firing on every
    // event-loop pass.
    watch.start(5);
    controls::BitBtn1(*w.window)->click();
    watch.stop();

    // Without this check the test could pass with the click never made.
    QVERIFY(clicked);
    // The message in progress was not handed over; eva's never started.
    QCOMPARE(deliveredTo(server), QStringList({QStringLiteral("ana@example.com")}));
    QCOMPARE(w.status(), QStringLiteral("Cancelado."));
    QVERIFY(w.idle());
    const QStringList log = w.log();
    // The log keeps only the delivered message, so a cancelled message leaves no line.
    QCOMPARE(log.size(), 1);
    QVERIFY(log[0].contains(QStringLiteral(" ana@example.com: ")));
}

// With CBPruebaMail checked, the send button asks for one address and mails the first owner's
// document there instead of running through the list.
void TestSendStep::testAddress()
{
    SendWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    // Test mode has to be set before each click below, and it stays set for all three of them.
    controls::CBPruebaMail(*w.window)->setChecked(true);

    // An address that does not pass: "Mail no válido", nothing else.
    const QString statusBefore = w.status();
    // FakePrompts answers the next text prompt with this value; an address without a domain must
    // fail the check.
    w.prompts.typedText = QStringLiteral("prueba@");
    controls::BitBtn1(*w.window)->click();
    // The prompt's title, its label, and the proposal taken from the sender address in the
    // settings.
    QCOMPARE(w.prompts.textPrompts,
             QList<QStringList>({{QStringLiteral("Enviar mail de prueba"), QStringLiteral("Mail:"),
                                  QStringLiteral("envios@oficina.com.ar")}}));
    QCOMPARE(w.prompts.messages, QStringList({QStringLiteral("Mail no válido")}));
    // A refused address writes no log file and leaves the status line as it was.
    QVERIFY(!QFileInfo::exists(w.folder() + QStringLiteral("Log.txt")));
    QCOMPARE(w.status(), statusBefore);
    QVERIFY(server.messages().isEmpty());

    // A cancelled prompt sends nothing either.
    w.prompts.typedText.reset();
    controls::BitBtn1(*w.window)->click();
    // The second prompt was shown, but no new message followed it.
    QCOMPARE(w.prompts.textPrompts.size(), 2);
    QCOMPARE(w.prompts.messages.size(), 1);
    QVERIFY(!QFileInfo::exists(w.folder() + QStringLiteral("Log.txt")));

    // The proposal taken as it is: the sender's address passes the check,
    // and the first owner's document goes there, whatever the boxes say.
    for (int r = 0; r < controls::LV1(*w.window)->rowCount(); ++r)
        controls::LV1(*w.window)->item(r, 0)->setCheckState(Qt::Unchecked);
    // The third entry of the first prompt is the proposal, so the answer is the sender's own
    // address.
    w.prompts.typedText = w.prompts.textPrompts.at(0).at(2);
    controls::BitBtn1(*w.window)->click();
    QCOMPARE(deliveredTo(server), QStringList({QStringLiteral("envios@oficina.com.ar")}));
    // In test mode the usual subject gets a "[PRUEBA] " prefix.
    QCOMPARE(header(server.messages().at(0), QStringLiteral("Subject")),
             QStringLiteral("[PRUEBA] Expensas MAYO 2024 - TORRE PRUEBA 1A"));
    QCOMPARE(w.status(), QStringLiteral("Terminado."));
    QCOMPARE(w.log().size(), 1);
    QVERIFY(w.idle());
    // Then a message says that it went out, and when.
    QCOMPARE(w.prompts.messages.size(), 2);
    // The time is the send time, with a one- or two-digit hour followed by minutes and seconds.
    const QRegularExpression sent(QStringLiteral("^Mail de prueba enviado a envios@oficina\\.com\\.ar a las "
                                                 "\\d{1,2}:\\d\\d:\\d\\d\\.$"));
    QVERIFY2(sent.match(w.prompts.messages.at(1)).hasMatch(), qPrintable(w.prompts.messages.at(1)));
}

// The real DialogPrompts: the input dialog must be wide enough for its title plus the frame's
// buttons, and for an address.
void TestSendStep::testPromptIsWideEnoughForItsTitle()
{
    // The real prompt, answered from inside its modal loop.
    irvalta::app::DialogPrompts prompts;
    QWidget parent;
    parent.show();
    const QString title = QStringLiteral("Enviar mail de prueba");
    QString seenTitle;
    int width = 0;
    int titleWidth = 0;
    // A zero-delay single shot runs once askText's modal loop has started, so the active modal
    // widget is the input dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenTitle = dialog->windowTitle();
        width = dialog->width();
        // The title's width is measured with the font Qt keeps for the "QMdiSubWindowTitleBar"
        // class.
        titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        // Typing into the dialog's line edit and accepting shows that askText returns what the
        // user typed, not the proposal.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("otro@oficina.com.ar"));
        dialog->accept();
    });
    const std::optional<QString> answer = prompts.askText(&parent, title, QStringLiteral("Mail:"),
                                                          QStringLiteral("envios@oficina.com.ar"));
    QCOMPARE(seenTitle, title);
    QCOMPARE(answer, std::optional<QString>(QStringLiteral("otro@oficina.com.ar")));
    // The title beside the frame's icon and buttons, and room for an address.
    QVERIFY2(width >= titleWidth + 150 && width >= 360, qPrintable(QString::number(width)));
}

// Two ways a run stops on a mail error: the login is refused, so nothing is sent, or the server
// refuses the second message after the first one went out.
void TestSendStep::mailErrorShownOnStep3_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("secondAddress"); // 12004's address
    QTest::addColumn<QString>("failedAddress");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("sent");

    // A wrong password makes the first login fail, at the first owner, with 0 messages sent.
    QTest::newRow("login refused") << QStringLiteral("Otra-Clave-9999") << QStringLiteral("juan@example.com")
                                   << QStringLiteral("ana@example.com")
                                   << QStringLiteral("El servidor rechazó el usuario o la contraseña (respuesta del "
                                                     "servidor: 535 5.7.8 Authentication credentials invalid).")
                                   << 0;
    // Row 3's address is one the server refuses at the message stage, after row 0's message went
    // out, so 1 is sent. The port is only known at run time and fills in %1.
    QTest::newRow("message refused") << kPassword << QStringLiteral("contenido@example.com")
                                     << QStringLiteral("contenido@example.com")
                                     << QStringLiteral("El servidor 127.0.0.1:%1 rechazó el mensaje (respuesta del "
                                                       "servidor: 554 5.6.0 Message content rejected).")
                                     << 1;
}

void TestSendStep::mailErrorShownOnStep3()
{
    QFETCH(QString, password);
    QFETCH(QString, secondAddress);
    QFETCH(QString, failedAddress);
    QFETCH(QString, cause);
    QFETCH(int, sent);

    SendWindow w({{QStringLiteral("juan@example.com;jibanez@example.net"), secondAddress}});
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), password, m_certificate);
    // The expected text holds the host and port, so %1 becomes the server's port once the server
    // has started.
    cause.replace(QStringLiteral("%1"), QString::number(server.port()));
    // Only the text the run adds after this point is compared below.
    const QString before = controls::Memo1(*w.window)->toPlainText();
    controls::BitBtn1(*w.window)->click();

    QCOMPARE(server.messages().size(), sent);
    // Step 2's log keeps the error, as before.
    const QStringList added =
        controls::Memo1(*w.window)->toPlainText().mid(before.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The summary counts as "sin enviar por la interrupción" the 2 - sent messages that never went
    // out, for example 1 when one was sent.
    QCOMPARE(added,
             QStringList({QStringLiteral("Error en envío de mail."), cause,
                          QStringLiteral("Enviados %1, rechazados 0, omitidos por ya enviados 0, sin enviar por "
                                         "la interrupción %2")
                              .arg(sent)
                              .arg(2 - sent)}));
    // Step 3, where the user is, shows it in a message box and the status line.
    QCOMPARE(w.window->currentStep(), 3);
    // One warning names the failed address and the cause, and says how many of the 2 messages went
    // out before the error.
    QCOMPARE(w.prompts.warnings,
             QStringList({QStringLiteral("Error en envío de mail a %1:\n%2\n\nEl envío se detuvo. Mensajes enviados "
                                         "antes del error: %3 de 2.")
                              .arg(failedAddress, cause)
                              .arg(sent)}));
    QVERIFY(w.prompts.messages.isEmpty());
    QCOMPARE(w.status(), QStringLiteral("Envío detenido por un error: ") + cause);
    // The status line carries the full text in its tooltip too, where a long cause could be cut
    // short on the line itself.
    QCOMPARE(controls::StatusPanel1(*w.window)->toolTip(), w.status());
    // The log has one line per message sent before the stop: none after a refused login.
    QCOMPARE(w.log().size(), sent);
    QVERIFY(w.idle());
    QVERIFY(!controls::Memo1(*w.window)->toPlainText().contains(password));
    QVERIFY(w.noPasswordShown());
}

namespace {

// The owners of 12 with an address of their own: 12001, 12003, 12004, 12005.
const QList<std::pair<QString, QString>> kFourOwners{
    {QStringLiteral("rosa@@example.com"), QStringLiteral("rosa@example.com")},
    {QStringLiteral("eva@example.com; eacuna@example.net"), QStringLiteral("eva@example.com")}};

// Column 4 is the send journal column; one text per row, in row order.
QStringList sentColumn(const TFormMain &window)
{
    QStringList texts;
    for (int r = 0; r < controls::LV1(window)->rowCount(); ++r)
        texts.append(controls::LV1(window)->item(r, 4)->text());
    return texts;
}

// With IRVALTA_SCREENSHOTS set, the window as the user sees it, for the docs.
void screenshot(QWidget *window, const QString &name)
{
    // With the variable unset or empty, nothing is saved.
    const QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The window as drawn is saved as a PNG named after `name` in that folder.
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Messages per owner code (the code ends the attached document's name).
QMap<QString, int> messagesPerOwner(const QList<const SmtpTestServer *> &servers)
{
    QMap<QString, int> counts;
    for (const SmtpTestServer *server : servers) {
        for (const QJsonObject &message : server->messages()) {
            // Part 1 of each message's structure is taken as the attached PDF, whose file name
            // ends with the owner code.
            const QString name = message.value(QStringLiteral("structure"))
                                     .toObject()
                                     .value(QStringLiteral("parts"))
                                     .toArray()
                                     .at(1)
                                     .toObject()
                                     .value(QStringLiteral("filename"))
                                     .toString();
            // The text after the last '-' and before the first '.': "Expensas MAYO 2024-12004.pdf"
            // gives "12004.pdf", then "12004".
            counts[name.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0)] += 1;
        }
    }
    return counts;
}

} // namespace

namespace {

// Presses Tab on the focused widget until `target` has the focus; false
// when twenty presses do not reach it.
bool tabTo(QWidget *target)
{
    // Stops as soon as the focus reaches `target`, and in any case after 20 presses.
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>");
}

} // namespace

// A month's three steps with the keyboard alone: the building chosen with
// the arrows, every button pressed with Enter where Tab brought the focus.
void TestSendStep::wholeMonthWithKeysOnly()
{
    // The window stays on step 1 so that the building choice and every button are done by key.
    SendWindow w({}, false);
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    // The window must be active before key events sent to the focused widget reach it.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    // Each press goes to whatever widget has the focus at that moment.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // Step 1 opens on the buildings list.
    QCOMPARE(focusName(), QStringLiteral("CBConsorcios"));
    QComboBox *buildings = controls::CBConsorcios(*w.window);
    // Home starts at the first building. The loop then goes down one entry at a time, at most once
    // per entry, until the wanted name shows.
    press(Qt::Key_Home);
    for (int i = 0; i < buildings->count() && buildings->currentText() != QStringLiteral("Torre Prueba"); ++i)
        press(Qt::Key_Down);
    QCOMPARE(buildings->currentText(), QStringLiteral("Torre Prueba"));
    QVERIFY2(tabTo(controls::BitBtn2(*w.window)), qPrintable(focusName()));
    press(Qt::Key_Return);

    // Step 2 opens on "Crear informe".
    QCOMPARE(w.window->currentStep(), 2);
    QCOMPARE(focusName(), QStringLiteral("BtnCrearInforme"));
    press(Qt::Key_Return);
    QVERIFY2(controls::BtnSiguiente(*w.window)->isEnabled(), qPrintable(controls::Memo1(*w.window)->toPlainText()));
    QVERIFY2(tabTo(controls::BtnSiguiente(*w.window)), qPrintable(focusName()));
    // Enter is used here where the other steps use Return, so both keys press a button.
    press(Qt::Key_Enter);

    // Step 3: Tab goes through the owners list and on to "Enviar Informes".
    QCOMPARE(w.window->currentStep(), 3);
    // A table view can use Tab to move between its cells; this checks that Tab leaves the owners
    // list instead.
    controls::LV1(*w.window)->setFocus();
    press(Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() != controls::LV1(*w.window), "Tab stays in the owners list");
    QVERIFY2(tabTo(controls::BitBtn1(*w.window)), qPrintable(focusName()));
    press(Qt::Key_Return);

    // The fixture's two checked owners with an address, as in sendsTheCheckedOwners.
    QCOMPARE(server.messages().size(), 2);
    QCOMPARE(sentColumn(*w.window).count(QStringLiteral("Enviado")), 2);
    QVERIFY(w.idle());
    // The scale factor goes into the file name, so runs at other scales each keep their own
    // picture.
    screenshot(w.window.get(),
               QStringLiteral("main-step3-scale-") + qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));

    // Ctrl+Q ends the program's window.
    press(Qt::Key_Q);
    QVERIFY(w.window->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.window->isVisible());
}

// The send journal keeps what already went out, so a second run sends only the rest, and a PDF
// made again is flagged and sent again only when checked by hand.
void TestSendStep::secondRunSendsOnlyTheRest()
{
    // With rows 2 and 4 given valid addresses, four of the five rows start checked.
    SendWindow w(kFourOwners);
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // Before any run every journal cell is empty.
    QCOMPARE(sentColumn(*w.window), QStringList(5, QString()));

    // The provider's hourly limit stops the run after two messages.
    SmtpTestServer limited;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    // The server refuses every message after the second one.
    options.refuseAfter = 2;
    QVERIFY2(limited.start(options), qPrintable(limited.error()));
    w.writeSettings(limited.port(), kPassword, m_certificate);
    controls::BitBtn1(*w.window)->click();
    // The stop shows exactly one warning.
    QCOMPARE(w.prompts.warnings.size(), 1);
    QCOMPARE(sentColumn(*w.window),
             (QStringList{QStringLiteral("Enviado"), QString(), QStringLiteral("Enviado"), QString(), QString()}));
    // The sent rows 0 and 2 lose their check; rows 3 and 4, which the stop left unsent, keep it.
    QCOMPARE(w.checks(),
             (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Checked}));
    // Two sent and two unsent because of the stop.
    QCOMPARE(controls::LabelResumen(*w.window)->text(),
             QStringLiteral("Enviados 2, rechazados 0, omitidos por ya enviados 0, sin enviar por la interrupción 2"));
    // A sent row's name cell carries a tooltip that starts with "Enviado el ".
    QVERIFY(controls::LV1(*w.window)->item(0, 1)->toolTip().startsWith(QStringLiteral("Enviado el ")));
    screenshot(w.window.get(), QStringLiteral("send-stopped"));

    // "Seleccionar todos" leaves out who already has his documents.
    controls::CheckBox1(*w.window)->setChecked(false);
    controls::CheckBox1(*w.window)->setChecked(true);
    QCOMPARE(w.checks(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Checked}));

    // An hour later "Enviar Informes" again: only the rest.
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    controls::BitBtn1(*w.window)->click();
    QCOMPARE(w.status(), QStringLiteral("Terminado."));
    // Two sent and the two already sent skipped; with nothing left unsent, the interruption count
    // is not shown.
    QCOMPARE(controls::LabelResumen(*w.window)->text(),
             QStringLiteral("Enviados 2, rechazados 0, omitidos por ya enviados 2"));
    // Across both servers each of the four owners got exactly one message.
    QCOMPARE(messagesPerOwner({&limited, &server}),
             (QMap<QString, int>{{QStringLiteral("12001"), 1},
                                 {QStringLiteral("12003"), 1},
                                 {QStringLiteral("12004"), 1},
                                 {QStringLiteral("12005"), 1}}));
    QCOMPARE(sentColumn(*w.window),
             (QStringList{QStringLiteral("Enviado"), QString(), QStringLiteral("Enviado"), QStringLiteral("Enviado"),
                          QStringLiteral("Enviado")}));

    // A document made again differs from the one sent: shown so, and sent
    // again only when checked on purpose.
    QVERIFY(writeFile(w.folder() + QStringLiteral("Expensas MAYO 2024-12004.pdf"), "%PDF-1.4 corregido"));
    // Going back and forward rebuilds the list, and the journal column then compares the PDF with
    // what was sent.
    controls::BitBtn5(*w.window)->click();
    controls::BtnSiguiente(*w.window)->click();
    QCOMPARE(sentColumn(*w.window).at(3), QStringLiteral("Enviado; el PDF cambió"));
    // The list is scrolled to its right end so the journal column is in the screenshot, then
    // scrolled back.
    controls::LV1(*w.window)->horizontalScrollBar()->setValue(
        controls::LV1(*w.window)->horizontalScrollBar()->maximum());
    screenshot(w.window.get(), QStringLiteral("send-journal"));
    controls::LV1(*w.window)->horizontalScrollBar()->setValue(0);
    // A changed PDF does not check its row by itself.
    QCOMPARE(controls::LV1(*w.window)->item(3, 0)->checkState(), Qt::Unchecked);
    controls::LV1(*w.window)->item(3, 0)->setCheckState(Qt::Checked);
    controls::BitBtn1(*w.window)->click();
    // The server gets one more message, the third, and it goes to row 3's addresses.
    QCOMPARE(deliveredTo(server).size(), 3);
    QCOMPARE(deliveredTo(server).last(), QStringLiteral("juan@example.com, jibanez@example.net"));
    QCOMPARE(sentColumn(*w.window).at(3), QStringLiteral("Enviado"));
    // Once sent, the row is unchecked again and its journal text no longer mentions the change.
    QCOMPARE(controls::LV1(*w.window)->item(3, 0)->checkState(), Qt::Unchecked);
}

// An owner whose address the server refuses is named in the list, the log, the status line and the
// summary, and the run goes on to the next owner.
void TestSendStep::refusedOwnerNamedInTheList()
{
    // Row 0's address is replaced by one the server refuses with a 550 reply.
    SendWindow w({{QStringLiteral("ana@example.com"), QStringLiteral("rechazado@example.com")}});
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    controls::BitBtn1(*w.window)->click();

    // Not "Terminado.": one owner has no message.
    const QString problems = QStringLiteral("Envío terminado con problemas: 1 de 2 propietarios no recibieron su "
                                            "mensaje (Enviados 1, rechazados 1, omitidos por ya enviados 0).");
    // The status line and the one warning hold the same text: 1 of the 2 owners got nothing.
    QCOMPARE(w.status(), problems);
    QCOMPARE(w.prompts.warnings, QStringList{problems});
    QCOMPARE(deliveredTo(server), QStringList{QStringLiteral("juan@example.com, jibanez@example.net")});
    // The journal cell keeps the server's refusal reply.
    QCOMPARE(sentColumn(*w.window).at(0), QStringLiteral("Rechazado: 550 5.1.1 Mailbox unavailable"));
    QCOMPARE(sentColumn(*w.window).at(3), QStringLiteral("Enviado"));
    // The step 2 log names the unit, the address and the server's reply.
    QVERIFY(controls::Memo1(*w.window)->toPlainText().contains(
        QStringLiteral("Error: el servidor rechazó el mail de la unidad 12001 (rechazado@example.com): 550 5.1.1 "
                       "Mailbox unavailable")));
    QCOMPARE(controls::LabelResumen(*w.window)->text(),
             QStringLiteral("Enviados 1, rechazados 1, omitidos por ya enviados 0"));
    // The refused owner also gets a log line, the first one, marked with the reply.
    QVERIFY(w.log().at(0).endsWith(QStringLiteral("(rechazado por el servidor: 550 5.1.1 Mailbox unavailable)")));
}

// Before sending, the window lists every message larger than the server's limit and asks whether
// to go on; answering no sends nothing.
void TestSendStep::oversizedMessagesAskedAboutFirst()
{
    SendWindow w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    SmtpTestServer server;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    // The server announces a 1000-byte limit.
    options.sizeLimit = 1000; // smaller than any owner's message
    QVERIFY2(server.start(options), qPrintable(server.error()));
    w.writeSettings(server.port(), kPassword, m_certificate);
    // FakePrompts answers the next question with no.
    w.prompts.answer = false;
    controls::BitBtn1(*w.window)->click();

    // One question lists both checked owners, 12001 and 12004, each on its own line.
    QCOMPARE(w.prompts.questions.size(), 1);
    // "1.000" uses the thousands separator of the locale set in initTestCase.
    QVERIFY2(w.prompts.questions[0].startsWith(QStringLiteral("El tamaño máximo de un mensaje es 1.000 bytes. Estos "
                                                              "mensajes lo superan y no se enviarán:\nunidad 12001: ")),
             qPrintable(w.prompts.questions[0]));
    QVERIFY(w.prompts.questions[0].contains(QStringLiteral("\nunidad 12004: ")));
    QCOMPARE(server.messages().size(), 0);
    QVERIFY(w.idle());
    // Declining before anything is sent leaves no Log.txt at all.
    QCOMPARE(w.log(), QStringList{QStringLiteral("<none>")});
}

IRVALTA_TEST(TestSendStep)

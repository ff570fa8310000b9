/*
 * Drives SendingRun end to end against a local SmtpTestServer started inside each test, with a
 * RecordingSendingRunCaller whose recorded events read as "kind: text" strings, so a test can
 * compare the exact sequence the user would see. QTest calls init before each test function, which
 * builds a fresh work folder holding owner documents and an Adjuntos folder, and a stepping clock
 * makes every timestamp and estimate repeatable. Each run is then checked from three sides: the
 * recorded events, the Log.txt and send journal files in the settlement folder, and the messages,
 * commands and login attempts the test server reports as JSON. The journal tests also call
 * sendjournal directly to fix how cut, changed or unreadable records are treated.
 */
#include "TestSendingRun.h"

#include "RecordingSendingRunCaller.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "mail/SendJournal.h"
#include "mail/SendingRun.h"
#include "util/RunLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace irvalta;
using namespace irvalta::mail;

namespace {

// Login the test servers accept; baseInput puts the same pair into the settings, so only tests
// that change the password or user see a refused login.
const QString kUser = QStringLiteral("administracion");
const QString kPassword = QStringLiteral("Clave-Secreta-4711");
// Display name plus address: the envelope sender the server records is only the bare address
// inside the angle brackets, while the From and Reply-To headers carry this whole string.
const QString kSender = QStringLiteral("Administración Pérez <envios@oficina.com.ar>");

// Three seconds later at every call.
SendingRun::Clock steppingClock()
{
    // The time lives in a shared_ptr so that every copy of the lambda advances one shared value:
    // the first call returns the start time, the next one start plus 3 s, and so on. That is why
    // the Log.txt times checked below all fall on multiples of three seconds past the start.
    auto next = std::make_shared<QDateTime>(QDate(2026, 3, 5), QTime(14, 30));
    return [next] {
        const QDateTime now = *next;
        *next = next->addSecs(3);
        return now;
    };
}

// Builds a RecipientRow in member order: the code as text, a display name made from the code, the
// address field exactly as given (empty, several addresses separated by ';', or an error text),
// the total placed into the body, and whether the row is checked.
RecipientRow row(int code, const QString &mail, bool checked, const QString &total = QStringLiteral("$ 100,00"))
{
    return {QString::number(code), QStringLiteral("Propietario ") + QString::number(code), mail, total, checked};
}

// Text of an estimate event; the seconds come from the stepping clock, so for a given sequence of
// rows they are fixed numbers that can be compared exactly.
QString estimate(int seconds)
{
    return QStringLiteral("estimate: Tiempo estimado para terminar: %1 segundos...").arg(seconds);
}

// Content of an owner's document: a PDF-like header naming the code, then 1000 bytes of i * 13 +
// code truncated to char, so every owner's file has its own SHA-256. For code 307 the header is 19
// bytes, making the file 1019 bytes long.
QByteArray documentBytes(int code)
{
    QByteArray bytes = "%PDF-1.4 owner " + QByteArray::number(code) + '\n';
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i * 13 + code));
    return bytes;
}

// Lowercase hex digest, the same form the test server reports for each attachment and the journal
// stores as documentHash, so the strings can be compared directly.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

void TestSendingRun::initTestCase()
{
    // The expected texts below write dates, sizes and decimal commas in this locale's format, so
    // the default must be set before any run formats them.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QString error;
    // One certificate and key serve the whole case: tests give the certificate to the server and
    // also as the client's CA file, so the client trusts the server unless caFile is cleared.
    QVERIFY2(SmtpTestServer::makeCertificate(m_certificates.path(), &m_certificate, &m_key, &error), qPrintable(error));
}

void TestSendingRun::init()
{
    // Replacing the unique_ptr deletes the previous test function's temporary folder, so no test
    // sees another's Log.txt, journal or documents.
    m_work = std::make_unique<QTemporaryDir>();
    // Must be built from the same building code and settlement name that baseInput sets, or the
    // run would look for documents in a different folder.
    m_folder = SendingRun::settlementFolder(m_work->path(), 12, QStringLiteral("ENERO 2015"));
    // mkpath creates a directory named viejo.pdf inside Adjuntos, a folder with a .pdf name; the
    // four-part message checked in sendsToTheCheckedOwners shows it is not attached.
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("Adjuntos/viejo.pdf")));
    // Documents for every owner with a unit except 310, which has a unit in baseInput but no file
    // and so produces the "sin PDF" case; 399 has neither a unit nor a file.
    for (const int code : {305, 306, 307, 308, 311, 312, 313})
        QVERIFY(writeFile(SendingRun::documentPath(m_folder, QStringLiteral("ENERO 2015"), code), documentBytes(code)));
    // Both PDFs are attached to each owner's message after the owner's document, Aviso.pdf first,
    // whatever the case of the extension; notas.txt is not attached.
    QVERIFY(writeFile(m_folder + QStringLiteral("Adjuntos/Reglamento.PDF"), "reglamento"));
    QVERIFY(writeFile(m_folder + QStringLiteral("Adjuntos/Aviso.pdf"), "aviso"));
    QVERIFY(writeFile(m_folder + QStringLiteral("Adjuntos/notas.txt"), "no va"));
}

namespace {

// Settings and message data shared by the SendingRun tests; the caller supplies the server's port
// and the CA file, or an empty CA file to leave the server's certificate untrusted.
SendingRunInput baseInput(const QString &workFolder, int port, const QString &caFile)
{
    SendingRunInput input;
    input.settings.host = QStringLiteral("127.0.0.1");
    input.settings.port = QString::number(port);
    input.settings.user = kUser;
    input.settings.password = kPassword;
    // Copy addresses separated by ';': they join the envelope recipients of every owner message
    // but never appear as a Cc or Bcc header, and the test-mode message does not get them.
    input.settings.cc = QStringLiteral("copia1@oficina.com.ar;copia2@oficina.com.ar");
    input.settings.mail = kSender;
    input.settings.caFile = caFile;
    input.settings.connectTimeoutSeconds = 10;
    input.settings.responseTimeoutSeconds = 20;
    // Body lines with placeholders: [PERIODO] takes period, [VENCIMIENTO] the due date in the
    // locale's short form, [total] the row's total; the HTML part escapes the text and wraps the
    // date and the total in strong.
    input.bodyTemplate = {QStringLiteral("Señor propietario:"),
                          QStringLiteral("Le enviamos las expensas de [PERIODO], que vencen el [VENCIMIENTO]."),
                          QStringLiteral("Total a pagar: [total]")};
    input.officeName = QStringLiteral("Administración Pérez & Cía");
    input.workFolder = workFolder;
    input.buildingCode = 12;
    input.settlementName = QStringLiteral("ENERO 2015");
    input.buildingName = QStringLiteral("Torre Ñandú");
    // Holds '<', '>' and a non-ASCII character, so the plain part must keep them as they are while
    // the HTML part shows &lt; and &gt;.
    input.period = QStringLiteral("ENERO 2015 <1ª quincena>");
    input.dueDate = QDate(2015, 2, 10);
    // Maps an owner code to the unit used in the subject; codes not in the map, such as 399, give
    // nullopt. 310 has a unit here but no document in init.
    input.ownerUnit = [](int code) -> std::optional<QString> {
        static const QMap<int, QString> units{{305, QStringLiteral("1 A")}, {306, QStringLiteral("2 B")},
                                              {307, QStringLiteral("3 C")}, {308, QStringLiteral("4 D")},
                                              {310, QStringLiteral("5 E")}, {311, QStringLiteral("6 F")},
                                              {312, QStringLiteral("7 G")}, {313, QStringLiteral("8 H")}};
        return units.contains(code) ? std::optional<QString>(units.value(code)) : std::nullopt;
    };
    return input;
}

} // namespace

// Seven rows cover the ways a row can be left out, noted or sent; only owners 305 and 306 end with
// a delivered message.
void TestSendingRun::sendsToTheCheckedOwners()
{
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // Row by row: 305 is sent with its own total; 311 is unchecked; 307 has no address; 399 has no
    // unit; 308's field is an error text and only logs an invalid address; 310 has no PDF and gets
    // a note and a Log.txt line; 306 gets one message to both addresses.
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true, QStringLiteral("$ 1.234,56")),
                  row(311, QStringLiteral("fede@correo.com.ar"), false),
                  row(307, QString(), true),
                  row(399, QStringLiteral("nadie@correo.com.ar"), true),
                  row(308, QStringLiteral("ERROR: dora@x"), true),
                  row(310, QStringLiteral("eva@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar;beto2@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = true; // a flag left over from an earlier run is cleared
    SendingRun run(caller, cancel, steppingClock());
    // sentCount counts only the messages the server accepted: 305 and 306.
    QCOMPARE(run.run(input), RunOutcome::Finished);
    QCOMPARE(run.sentCount(), 2);
    // The run yields to the caller's processEvents while it works, at least three times here; the
    // cancel tests rely on those calls to change the flag mid-run.
    QVERIFY(caller.processEventsCalls >= 3);
    // Order matters: progress, then status, then an estimate for each sent row; the no-PDF row
    // gets a note instead of a message but still moves progress; the counts come before idle, and
    // because an owner was left out the run ends with a status and an error box rather than
    // "Terminado.".
    QCOMPARE(caller.events,
             (QStringList{QStringLiteral("busy: 4"), QStringLiteral("progress: 1"),
                          QStringLiteral("status: Enviando a ana@correo.com.ar..."), estimate(18),
                          QStringLiteral("log: Error: Mail inválido de unidad 308"), QStringLiteral("progress: 2"),
                          QStringLiteral("status: Enviando a eva@correo.com.ar..."),
                          QStringLiteral("note: 310: No enviado: no existe el PDF"), estimate(6),
                          QStringLiteral("progress: 3"),
                          QStringLiteral("status: Enviando a beto@correo.com.ar;beto2@correo.com.ar..."), estimate(6),
                          QStringLiteral("counts: Enviados 2, rechazados 0, omitidos por ya enviados 0, sin PDF 1"),
                          QStringLiteral("idle"),
                          QStringLiteral("status: Envío terminado con problemas: 1 de 4 propietarios no recibieron su "
                                         "mensaje (Enviados 2, rechazados 0, omitidos por ya enviados 0, sin PDF 1)."),
                          QStringLiteral("error: Envío terminado con problemas: 1 de 4 propietarios no recibieron su "
                                         "mensaje (Enviados 2, rechazados 0, omitidos por ya enviados 0, sin PDF "
                                         "1).")}));

    // Log.txt uses CRLF line ends and stepping-clock timestamps; each line pairs the row's address
    // field with the document path, and a missing file is logged with its reason in parentheses.
    const QString prefix = m_folder + QStringLiteral("Expensas ENERO 2015-");
    QCOMPARE(QString::fromLatin1(readAll(m_folder + QStringLiteral("Log.txt"))),
             QStringLiteral("5/3/26 14:30:06 ana@correo.com.ar: ") + prefix + QStringLiteral("305.pdf\r\n")
                 + QStringLiteral("5/3/26 14:30:12 eva@correo.com.ar: ") + prefix
                 + QStringLiteral("310.pdf (no enviado: no existe el archivo)\r\n")
                 + QStringLiteral("5/3/26 14:30:21 beto@correo.com.ar;beto2@correo.com.ar: ") + prefix
                 + QStringLiteral("306.pdf\r\n"));

    // Messages reach the server in row order, so index 0 is owner 305 and index 1 is owner 306.
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 2);
    const QJsonObject &ana = messages.at(0);
    QCOMPARE(ana.value(QStringLiteral("mail_from")).toString(), QStringLiteral("envios@oficina.com.ar"));
    QCOMPARE(strings(ana.value(QStringLiteral("rcpt_tos"))),
             (QStringList{QStringLiteral("ana@correo.com.ar"), QStringLiteral("copia1@oficina.com.ar"),
                          QStringLiteral("copia2@oficina.com.ar")}));
    // tls and auth_user show the message went after STARTTLS and a login as the configured user;
    // an empty defects list means the server found nothing wrong in the MIME structure.
    QVERIFY(ana.value(QStringLiteral("tls")).toBool());
    QCOMPARE(ana.value(QStringLiteral("auth_user")).toString(), kUser);
    QCOMPARE(ana.value(QStringLiteral("defects")).toArray(), QJsonArray());
    QCOMPARE(header(ana, QStringLiteral("From")), kSender);
    QCOMPARE(header(ana, QStringLiteral("Reply-To")), kSender);
    QCOMPARE(header(ana, QStringLiteral("To")), QStringLiteral("ana@correo.com.ar"));
    QCOMPARE(header(ana, QStringLiteral("Cc")), QStringLiteral("<none>"));
    QCOMPARE(header(ana, QStringLiteral("Bcc")), QStringLiteral("<none>"));
    // Subject built from the settlement name, the building name and the owner's unit from
    // ownerUnit.
    QCOMPARE(header(ana, QStringLiteral("Subject")), QStringLiteral("Expensas ENERO 2015 - Torre Ñandú 1 A"));
    QCOMPARE(header(ana, QStringLiteral("X-Mailer")), QStringLiteral("Irva Mailer"));

    // multipart/mixed with four parts: a multipart/alternative text part, then the owner's
    // document, then the two PDFs from Adjuntos.
    const QJsonObject top = ana.value(QStringLiteral("structure")).toObject();
    QCOMPARE(top.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));
    const QJsonArray parts = top.value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 4);
    const QJsonArray texts = parts.at(0).toObject().value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.at(0).toObject().value(QStringLiteral("content_type")).toString(),
             QStringLiteral("multipart/alternative"));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).toObject().value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
    // Plain part: every template line after substitution, two empty lines, then a separator line
    // and the office's signature line.
    QCOMPARE(texts.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Señor propietario:\nLe enviamos las expensas de ENERO 2015 <1ª quincena>, que vencen el "
                            "10/2/15.\nTotal a pagar: $ 1.234,56\n\n\n--------------------\n"
                            "Administración Pérez & Cía | Enviado con Irvalta\n"));
    QCOMPARE(texts.at(1).toObject().value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
    const QString html = texts.at(1).toObject().value(QStringLiteral("text")).toString();
    // Only fragments of the HTML are matched, so its head and the rest of the footer can change
    // without breaking this test.
    QVERIFY(html.contains(QStringLiteral("<body>\n<p>Señor propietario:</p>\n<p>Le enviamos las expensas de ENERO 2015 "
                                         "&lt;1ª quincena&gt;, que vencen el <strong>10/2/15</strong>.</p>\n"
                                         "<p>Total a pagar: <strong>$ 1.234,56</strong></p>\n<br />\n")));
    QVERIFY(html.contains(QStringLiteral("Administración Pérez &amp; Cía | Enviado con <strong>Irvalta</strong></p>")));

    // Attachment names and hashes in the order the parts arrive: the owner's document first, then
    // Aviso.pdf and Reglamento.PDF; matching hashes prove the bytes survived the transfer encoding
    // unchanged.
    const QStringList names{QStringLiteral("Expensas ENERO 2015-305.pdf"), QStringLiteral("Aviso.pdf"),
                            QStringLiteral("Reglamento.PDF")};
    const QStringList hashes{sha256(documentBytes(305)), sha256("aviso"), sha256("reglamento")};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject attachment = parts.at(i + 1).toObject();
        QCOMPARE(attachment.value(QStringLiteral("content_type")).toString(), QStringLiteral("application/pdf"));
        QCOMPARE(attachment.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
        QCOMPARE(attachment.value(QStringLiteral("filename")).toString(), names.at(i));
        QCOMPARE(attachment.value(QStringLiteral("sha256")).toString(), hashes.at(i));
    }

    const QJsonObject &beto = messages.at(1);
    QCOMPARE(strings(beto.value(QStringLiteral("rcpt_tos"))),
             (QStringList{QStringLiteral("beto@correo.com.ar"), QStringLiteral("beto2@correo.com.ar"),
                          QStringLiteral("copia1@oficina.com.ar"), QStringLiteral("copia2@oficina.com.ar")}));
    // The two ';'-separated addresses of row 306 become a comma-separated To header and two
    // separate envelope recipients.
    QCOMPARE(header(beto, QStringLiteral("To")), QStringLiteral("beto@correo.com.ar, beto2@correo.com.ar"));
    QCOMPARE(header(beto, QStringLiteral("Subject")), QStringLiteral("Expensas ENERO 2015 - Torre Ñandú 2 B"));
    QCOMPARE(beto.value(QStringLiteral("structure"))
                 .toObject()
                 .value(QStringLiteral("parts"))
                 .toArray()
                 .at(1)
                 .toObject()
                 .value(QStringLiteral("sha256"))
                 .toString(),
             sha256(documentBytes(306)));
    // Every login attempt the server saw happened over TLS and succeeded, so the password never
    // travelled in clear text.
    for (const QJsonObject &attempt : server.authAttempts())
        QVERIFY(attempt.value(QStringLiteral("tls")).toBool() && attempt.value(QStringLiteral("ok")).toBool());
    // The run cleared the flag it received set to true and left it false when it returned.
    QVERIFY(!cancel);

    // The journal has a line per accepted message: owner, document, Message-ID, addresses.
    const QList<sendjournal::Entry> journal = sendjournal::read(m_folder)->entries;
    // One entry per accepted message, in send order; 310, which had no PDF, gets none.
    QCOMPARE(journal.size(), 2);
    const QList<int> codes{305, 306};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(journal[i].ownerCode, codes[i]);
        QCOMPARE(journal[i].documentHash, sha256(documentBytes(codes[i])).toLatin1());
        QCOMPARE(QString::fromLatin1(journal[i].messageId), header(messages[i], QStringLiteral("Message-ID")));
        // The journal stores the To addresses joined by ';' where the header joins them with ", ".
        QCOMPARE(journal[i].addresses,
                 header(messages[i], QStringLiteral("To")).replace(QStringLiteral(", "), QStringLiteral(";")));
    }
}

// Test mode asks for an address, sends one message built from a single row to it, and touches
// neither Log.txt nor the journal.
void TestSendingRun::testModeSendsOneMessageToTheTestAddress()
{
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.testMode = true;
    // The test message uses the first row whose owner has a unit, checked or not and with or
    // without an address: 399 has no unit, so owner 307 (unit 3 C) is used, as the subject and
    // attachment below show.
    input.rows = {row(399, QStringLiteral("nadie@correo.com.ar"), true), row(307, QString(), false),
                  row(305, QStringLiteral("ana@correo.com.ar"), true)};
    // Lines from an earlier real run, to show that test mode leaves Log.txt exactly as it was.
    QVERIFY(writeFile(m_folder + QStringLiteral("Log.txt"), "de la vez anterior\r\n"));

    RecordingSendingRunCaller caller;
    // What the recording caller returns from the prompt; the prompt event below shows the proposal
    // the run offered.
    caller.answer = QStringLiteral("prueba@oficina.com.ar");
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Finished);
    // The proposal is the sender's bare address, which the address check takes.
    QCOMPARE(caller.events,
             (QStringList{QStringLiteral("prompt: Enviar mail de prueba | Mail: | envios@oficina.com.ar"),
                          QStringLiteral("busy: 2"), QStringLiteral("progress: 1"),
                          QStringLiteral("status: Enviando a prueba@oficina.com.ar..."), estimate(6),
                          QStringLiteral("idle"), QStringLiteral("status: Terminado."),
                          QStringLiteral("message: Mail de prueba enviado a prueba@oficina.com.ar a las 14:30:06.")}));
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    // Only the test address receives it: the copy addresses of the settings
    // (baseInput) keep the owners' messages alone.
    QCOMPARE(strings(messages.at(0).value(QStringLiteral("rcpt_tos"))),
             QStringList{QStringLiteral("prueba@oficina.com.ar")});
    // "[PRUEBA] " before the usual subject marks the test message.
    QCOMPARE(header(messages.at(0), QStringLiteral("Subject")),
             QStringLiteral("[PRUEBA] Expensas ENERO 2015 - Torre Ñandú 3 C"));
    QCOMPARE(messages.at(0)
                 .value(QStringLiteral("structure"))
                 .toObject()
                 .value(QStringLiteral("parts"))
                 .toArray()
                 .at(1)
                 .toObject()
                 .value(QStringLiteral("sha256"))
                 .toString(),
             sha256(documentBytes(307)));
    // The log of the real sending stays as it was.
    QCOMPARE(readAll(m_folder + QStringLiteral("Log.txt")), QByteArray("de la vez anterior\r\n"));
    // A test message is no owner's delivery.
    QVERIFY(!QFile::exists(sendjournal::path(m_folder)));
}

// An answer holding more than one address, or a cancelled prompt (nullopt), stops the run before
// it starts; only the invalid answer gets a message box.
void TestSendingRun::refusedTestPrompt_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("not an address") << std::optional<QString>(QStringLiteral("prueba@oficina.com.ar; otro@x.com"))
                                    << QStringList{QStringLiteral("message: Mail no válido")};
    QTest::newRow("prompt cancelled") << std::optional<QString>() << QStringList();
}

void TestSendingRun::refusedTestPrompt()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, after);

    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.testMode = true;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), false)};
    RecordingSendingRunCaller caller;
    caller.answer = answer;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    // NotStarted: after a refused prompt nothing is sent, and the checks below show no Log.txt is
    // even created.
    QCOMPARE(run.run(input), RunOutcome::NotStarted);
    QCOMPARE(caller.events,
             QStringList{QStringLiteral("prompt: Enviar mail de prueba | Mail: | envios@oficina.com.ar")} + after);
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("Log.txt")));
    QCOMPARE(server.messages().size(), 0);
}

// Cancel raised while the first message's estimate is shown lets that message finish and stops
// before the second one is attempted.
void TestSendingRun::cancelBetweenMessages()
{
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    // "Cancelar envío" pressed while the first estimate is on screen.
    caller.onEvent = [&](const QString &event) {
        if (event.startsWith(QStringLiteral("estimate:")))
            cancel = true;
    };
    SendingRun run(caller, cancel, steppingClock());
    // The counts name the row left unsent by the interruption, and the status ends "Cancelado."
    // rather than an error.
    QCOMPARE(run.run(input), RunOutcome::Cancelled);
    QCOMPARE(caller.events,
             (QStringList{QStringLiteral("busy: 2"), QStringLiteral("progress: 1"),
                          QStringLiteral("status: Enviando a ana@correo.com.ar..."), estimate(6),
                          QStringLiteral("counts: Enviados 1, rechazados 0, omitidos por ya enviados 0, sin enviar "
                                         "por la interrupción 1"),
                          QStringLiteral("idle"), QStringLiteral("status: Cancelado.")}));
    // The run clears the cancel flag on its way out, as it does at its start.
    QVERIFY(!cancel);
    QCOMPARE(deliveredTo(server), QStringList{QStringLiteral("ana@correo.com.ar")});
    // Only the delivered row has a Log.txt line; the interrupted row gets none.
    QCOMPARE(readAll(m_folder + QStringLiteral("Log.txt")).count("\r\n"), 1);
}

// Here the cancel has to abort a message while it waits on the server, not between two messages.
void TestSendingRun::cancelAbortsTheMessageInProgress()
{
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // The server keeps "lento" waiting for a minute, longer than the reply
    // timeout: only an abort ends that message as cancelled.
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(312, QStringLiteral("lento@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    // armed turns true on the status for the slow row and stays true; from then on each
    // processEvents call is counted and the twentieth raises cancel, which only happens if the run
    // keeps yielding while it waits for the reply.
    bool armed = false;
    int calls = 0;
    caller.onEvent = [&](const QString &event) {
        armed = armed || event == QStringLiteral("status: Enviando a lento@correo.com.ar...");
    };
    caller.onProcessEvents = [&] {
        if (armed && ++calls == 20)
            cancel = true;
    };
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Cancelled);
    // At least 20 calls show the wait for the slow server went on calling processEvents after the
    // status event.
    QVERIFY(calls >= 20);
    // The aborted message and the row after it are both counted as left unsent by the interruption
    // (2), and the slow row gets no Log.txt line.
    QCOMPARE(caller.events.mid(caller.events.size() - 5),
             (QStringList{QStringLiteral("progress: 2"), QStringLiteral("status: Enviando a lento@correo.com.ar..."),
                          QStringLiteral("counts: Enviados 1, rechazados 0, omitidos por ya enviados 0, sin enviar "
                                         "por la interrupción 2"),
                          QStringLiteral("idle"), QStringLiteral("status: Cancelado.")}));
    QCOMPARE(deliveredTo(server), QStringList{QStringLiteral("ana@correo.com.ar")});
    const QByteArray log = readAll(m_folder + QStringLiteral("Log.txt"));
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY(log.contains("ana@correo.com.ar"));
}

// Each row names one way the run must end with Failed, a cause text to find in the shown error,
// and how many messages went out before; %1 stands for the server port.
void TestSendingRun::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("delivered");

    QTest::newRow("server down") << "down"
                                 << "No se pudo conectar con el servidor 127.0.0.1:" << 0;
    QTest::newRow("login refused") << "password"
                                   << "El servidor rechazó el usuario o la contraseña" << 0;
    QTest::newRow("certificate not trusted") << "certificate"
                                             << "No se pudo verificar el certificado del servidor 127.0.0.1:" << 0;
    // A port field that is not a number fails before any connection is made.
    QTest::newRow("PORT not a number") << "port"
                                       << "El puerto \"25a\" no es un número de puerto válido." << 0;
    // The server offers AUTH without STARTTLS; with the default settings the password is not sent
    // in clear text, and the cause names the setting that would allow it.
    QTest::newRow("no STARTTLS for the password")
        << "starttls"
        << "El servidor 127.0.0.1:%1 no ofrece conexión cifrada (STARTTLS) y la contraseña no se envía sin cifrar. "
           "Si la red es de confianza, puede permitirse con PermitirClaveSinCifrar=si en la sección [Correo] de "
           "Irvalta.ini."
        << 0;
    // Row 313's message is refused after the data while copy addresses are set; unlike the
    // single-recipient case in refusedRecipientIsSkipped this stops the run, after owner 305 was
    // delivered.
    QTest::newRow("message refused with blind copies")
        << "content"
        << "El servidor 127.0.0.1:%1 rechazó el mensaje (respuesta del servidor: 554 5.6.0 Message content "
           "rejected)."
        << 1;
}

void TestSendingRun::failures()
{
    QFETCH(QString, failure);
    QFETCH(QString, cause);
    QFETCH(int, delivered);

    SmtpTestServer server;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    // With no certificate the server does not offer STARTTLS, and plainAuth makes it offer AUTH in
    // clear text.
    if (failure == QStringLiteral("starttls")) {
        options.certificate.clear();
        options.plainAuth = true;
    }
    QVERIFY2(server.start(options), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true)};
    // Each failure is set up after the server started, so server.port() still holds a real number
    // for the stopped server when the cause text is built.
    if (failure == QStringLiteral("down"))
        server.stop();
    else if (failure == QStringLiteral("password"))
        input.settings.password = QStringLiteral("Otra-Clave-0815");
    else if (failure == QStringLiteral("certificate"))
        input.settings.caFile.clear();
    else if (failure == QStringLiteral("port"))
        input.settings.port = QStringLiteral("25a");
    else if (failure == QStringLiteral("content"))
        input.rows.insert(1, row(313, QStringLiteral("contenido@correo.com.ar"), true));
    // Puts the port into the expected cause where the row has %1.
    cause.replace(QStringLiteral("%1"), QString::number(server.port()));
    const QString logPath = m_folder + QStringLiteral("Log.txt");
    // An old Log.txt line; the checks below show it is replaced by the lines of this run alone.
    QVERIFY(writeFile(logPath, "de la vez anterior\r\n"));

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Failed);
    QCOMPARE(run.sentCount(), delivered);

    // The cause in step 2's log, then in the status line and a message box
    // where the user is; the box names the address and what went out before.
    const qsizetype error = caller.events.indexOf(QStringLiteral("log: Error en envío de mail."));
    QVERIFY2(error >= 0, qPrintable(caller.events.join(QLatin1Char('\n'))));
    // The event after the generic log line carries the cause shown to the user; mid(5) drops its
    // five-character kind prefix.
    const QString shown = caller.events.value(error + 1).mid(5);
    QVERIFY2(shown.contains(cause), qPrintable(shown));
    // With one delivered message the failing row is 313, inserted at index 1; otherwise the very
    // first row fails. For the content row: 3 rows, 1 delivered, so 2 are left unsent and the box
    // reads "1 de 3".
    const QString failedAddress = delivered == 1 ? input.rows.at(1).mail : QStringLiteral("ana@correo.com.ar");
    const int left = int(input.rows.size()) - delivered;
    QCOMPARE(caller.events.mid(error + 2),
             (QStringList{QStringLiteral("counts: Enviados %1, rechazados 0, omitidos por ya enviados 0, sin enviar "
                                         "por la interrupción %2")
                              .arg(delivered)
                              .arg(left),
                          QStringLiteral("idle"), QStringLiteral("status: Envío detenido por un error: ") + shown,
                          QStringLiteral("error: Error en envío de mail a %1:\n%2\n\nEl envío se detuvo. Mensajes "
                                         "enviados antes del error: %3 de %4.")
                              .arg(failedAddress, shown)
                              .arg(delivered)
                              .arg(input.rows.size())}));
    QCOMPARE(server.messages().size(), delivered);
    // The log is rewritten with the rows handled before the failure, and only those.
    const QByteArray log = readAll(logPath);
    // Log.txt holds one line per delivered message, and the earlier run's line is gone.
    QCOMPARE(log.count("\r\n"), delivered);
    QCOMPARE(log.contains("ana@correo.com.ar"), delivered == 1);
    // Without STARTTLS the client makes no login attempt at all.
    if (failure == QStringLiteral("starttls"))
        QCOMPARE(server.authAttempts().size(), 0);

    // The password must appear in none of the events, Log.txt or the bytes the server stored.
    const QString everything = caller.events.join(QLatin1Char('\n')) + QString::fromLatin1(log)
        + QString::fromUtf8(server.storedBytes());
    QVERIFY(!everything.contains(input.settings.password));
}

// Settlement names that would make the settlement folder point at the building folder itself or
// its parent; the third row adds a character its row name says is cleaned away.
void TestSendingRun::settlementNameOfDots_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("one dot") << ".";
    QTest::newRow("two dots") << "..";
    QTest::newRow("dots and a cleaned character") << "..?";
}

void TestSendingRun::settlementNameOfDots()
{
    QFETCH(QString, name);
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // This name replaces the one init used, so the run no longer finds the documents init wrote.
    input.settlementName = name;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true)};
    // What the run would find one folder up.
    QVERIFY(writeFile(m_work->filePath(QStringLiteral("Expensas ") + name + QStringLiteral("-305.pdf")),
                      documentBytes(305)));

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    // Rejected before anything else happens: a single error event, NotStarted, no mail, and no
    // Log.txt in the work folder or the building's folder.
    QCOMPARE(run.run(input), RunOutcome::NotStarted);
    QCOMPARE(caller.events,
             QStringList{QStringLiteral("error: No se puede enviar: el nombre de la liquidación \"") + name
                         + QStringLiteral("\" no sirve como nombre de carpeta.")});
    QCOMPARE(server.messages().size(), 0);
    QVERIFY(!QFile::exists(m_work->filePath(QStringLiteral("Log.txt"))));
    QVERIFY(!QFile::exists(m_work->filePath(QStringLiteral("12/Log.txt"))));
}

// Test mode still picks row 310, whose unit exists but whose file does not; the run finishes and
// only a message box names the missing path.
void TestSendingRun::testModeWithoutTheDocument()
{
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.testMode = true;
    input.rows = {row(310, QStringLiteral("eva@correo.com.ar"), true),
                  row(305, QStringLiteral("ana@correo.com.ar"), true)};
    RecordingSendingRunCaller caller;
    caller.answer = QStringLiteral("prueba@oficina.com.ar");
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Finished);
    QCOMPARE(caller.events.last(),
             QStringLiteral("message: No se envió el mail de prueba: no existe el archivo ") + m_folder
                 + QStringLiteral("Expensas ENERO 2015-310.pdf."));
    QCOMPARE(server.messages().size(), 0);
}

// Columns: how the server behaves, the login to use, whether a login without TLS is allowed,
// whether the CA file is given, the expected ok value and the report text; %1 stands for the port.
void TestSendingRun::connectionCheck_data()
{
    QTest::addColumn<QString>("server"); // tls: STARTTLS and AUTH after it; plain: AUTH without TLS; down
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("allowPlainLogin");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("report");

    // Every successful report starts with works and ends with nothingSent, with one line about
    // encryption and one about the login between them.
    const QString works = QStringLiteral("La conexión con el servidor 127.0.0.1:%1 funciona.\n");
    const QString nothingSent = QStringLiteral("\nNo se envió ningún mensaje.");
    QTest::newRow("STARTTLS and login") << "tls" << kUser << kPassword << false << true << true
                                        << works
            + QStringLiteral("La conexión es cifrada (STARTTLS).\nEl servidor aceptó el usuario y la contraseña.")
            + nothingSent;
    QTest::newRow("STARTTLS without a user") << "tls" << QString() << QString() << false << true << true
                                             << works
            + QStringLiteral("La conexión es cifrada (STARTTLS).\nNo hay usuario: no se inició sesión.") + nothingSent;
    QTest::newRow("plain login when allowed") << "plain" << kUser << kPassword << true << true << true
                                              << works
            + QStringLiteral("La conexión no es cifrada: el servidor no ofrece STARTTLS.\n"
                             "El servidor aceptó el usuario y la contraseña.")
            + nothingSent;
    QTest::newRow("no STARTTLS for the password")
        << "plain" << kUser << kPassword << false << true << false
        << "El servidor 127.0.0.1:%1 no ofrece conexión cifrada (STARTTLS) y la contraseña no se envía sin cifrar. "
           "Si la red es de confianza, puede permitirse con PermitirClaveSinCifrar=si en la sección [Correo] de "
           "Irvalta.ini.";
    QTest::newRow("login refused")
        << "tls" << kUser << QStringLiteral("Otra-Clave-0815") << false << true << false
        << "El servidor rechazó el usuario o la contraseña (respuesta del servidor: 535 5.7.8 Authentication "
           "credentials invalid).";
    // Ends before the technical detail, whose text comes from the TLS library, so only the
    // report's start is compared.
    QTest::newRow("certificate not trusted")
        << "tls" << kUser << kPassword << false << false << false
        << "No se pudo verificar el certificado del servidor 127.0.0.1:%1 (detalle técnico: ";
    QTest::newRow("server down") << "down" << kUser << kPassword << false << true << false
                                 << "No se pudo conectar con el servidor 127.0.0.1:%1.";
}

// checkSmtpConnection on its own, with settings only: no rows, no documents and no SendingRun.
void TestSendingRun::connectionCheck()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, allowPlainLogin);
    QFETCH(bool, trusted);
    QFETCH(bool, ok);
    QFETCH(QString, report);

    SmtpTestServer smtp;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    if (server == QStringLiteral("plain")) {
        options.certificate.clear();
        options.plainAuth = true;
    }
    QVERIFY2(smtp.start(options), qPrintable(smtp.error()));
    if (server == QStringLiteral("down"))
        smtp.stop();
    // An empty CA file leaves the test certificate untrusted for the "certificate not trusted"
    // row.
    SmtpSettings settings = baseInput(m_work->path(), smtp.port(), trusted ? m_certificate : QString()).settings;
    settings.user = user;
    settings.password = password;
    settings.allowPlainLogin = allowPlainLogin;
    int events = 0;
    // Only the first of the three callbacks is supplied; it counts how often it is called, and at
    // least one call is required below.
    const ConnectionCheck check = checkSmtpConnection(settings, {[&] { ++events; }, {}, {}});

    QCOMPARE(check.ok, ok);
    report.replace(QStringLiteral("%1"), QString::number(smtp.port()));
    // A report ending in '.' is complete and compared whole; otherwise only its start is checked.
    if (report.endsWith(QLatin1Char('.')))
        QCOMPARE(check.report, report);
    else
        QVERIFY2(check.report.startsWith(report), qPrintable(check.report));
    QVERIFY(events > 0);
    // The password never appears in the report; with an empty password there is nothing to look
    // for.
    QVERIFY(password.isEmpty() || !check.report.contains(password));
    // Nothing is ever sent; a session that got as far says NOOP and QUIT
    // after its login, over TLS when there was TLS.
    QVERIFY(smtp.messages().isEmpty());
    const QList<QJsonObject> commands = smtp.commands();
    QStringList said;
    for (const QJsonObject &command : commands) {
        said.append(command.value(QStringLiteral("command")).toString());
        // Each recorded command was sent over TLS exactly when the report mentions STARTTLS, and
        // after a login exactly when the report says the server accepted the credentials.
        QCOMPARE(command.value(QStringLiteral("tls")).toBool(), check.report.contains(QStringLiteral("(STARTTLS)")));
        QCOMPARE(command.value(QStringLiteral("auth")).toBool(), check.report.contains(QStringLiteral("aceptó")));
    }
    // A working check sends NOOP then QUIT and no other command the server records; a failing one
    // sends neither.
    const QStringList expected = ok ? QStringList{QStringLiteral("NOOP"), QStringLiteral("QUIT")} : QStringList();
    QCOMPARE(said, expected);
}

// With STARTTLS offered the message goes encrypted even when there is no user to log in; without
// STARTTLS, and with the clear-text login allowed, it goes unencrypted with a login.
void TestSendingRun::tlsAndLogin_data()
{
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allowPlainLogin");
    QTest::addColumn<bool>("sentOverTls");

    QTest::newRow("STARTTLS also without a login") << true << QString() << false << true;
    QTest::newRow("plain login only when allowed") << false << kUser << true << false;
}

void TestSendingRun::tlsAndLogin()
{
    QFETCH(bool, serverTls);
    QFETCH(QString, user);
    QFETCH(bool, allowPlainLogin);
    QFETCH(bool, sentOverTls);

    SmtpTestServer server;
    // No certificate by default; only the TLS row adds certificate and key, and the other row
    // enables clear-text AUTH.
    SmtpTestServer::Options options{kUser, kPassword, QString(), QString()};
    if (serverTls) {
        options.certificate = m_certificate;
        options.key = m_key;
    } else {
        options.plainAuth = true;
    }
    QVERIFY2(server.start(options), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.settings.user = user;
    input.settings.allowPlainLogin = allowPlainLogin;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Finished);
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).value(QStringLiteral("tls")).toBool(), sentOverTls);
    QCOMPARE(messages.at(0).value(QStringLiteral("auth_user")).toString(), user);
    // An empty user means no login attempt at all; otherwise exactly one.
    QCOMPARE(server.authAttempts().size(), user.isEmpty() ? 0 : 1);
}

namespace {

// Builds an entry with a fixed time at UTC-3, a hash that defaults to 64 hex characters, and a
// Message-ID and address made from the code, so equal arguments give equal entries.
sendjournal::Entry journalEntry(int code, const QByteArray &hash = QByteArray(64, 'a'))
{
    return {code, QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::OffsetFromUTC, -3 * 3600), hash,
            "<" + QByteArray::number(code) + "@oficina.com.ar>", QStringLiteral("dueño%1@correo.com.ar").arg(code)};
}

// Owner codes of the journal's entries in file order; the Result is dereferenced without a check,
// so it is only called where the journal can be read.
QList<int> journalCodes(const QString &folder)
{
    QList<int> codes;
    const Result<sendjournal::Journal> journal = sendjournal::read(folder);
    for (const sendjournal::Entry &entry : journal->entries)
        codes.append(entry.ownerCode);
    return codes;
}

// Every owner code of the messages delivered by the servers, with how many
// messages each got (the owner's code is in his document's name).
QMap<int, int> messagesPerOwner(const QList<const SmtpTestServer *> &servers)
{
    QMap<int, int> counts;
    for (const SmtpTestServer *server : servers) {
        for (const QJsonObject &message : server->messages()) {
            const QJsonArray parts =
                message.value(QStringLiteral("structure")).toObject().value(QStringLiteral("parts")).toArray();
            const QString name = parts.at(1).toObject().value(QStringLiteral("filename")).toString();
            // Owner code from the document's file name: "Expensas <settlement>-305.pdf" gives
            // "305.pdf" after the last '-', then "305" before the first '.'; in these messages
            // part 1 holds the owner's document.
            counts[name.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0).toInt()] += 1;
        }
    }
    return counts;
}

// What the send step does with the journal before a run: owners already sent are not selected.
void leaveOutAlreadySent(QList<RecipientRow> &rows, const QString &folder)
{
    // Rows whose code is in alreadySent are unchecked; rows that were unchecked stay unchecked.
    const QHash<int, sendjournal::OwnerSent> sent = SendingRun::alreadySent(folder, QStringLiteral("ENERO 2015"));
    for (RecipientRow &r : rows)
        r.checked = r.checked && !sent.contains(r.code.toInt());
}

} // namespace

// A journal line cut short must still keep its owner from being mailed again, and the next append
// must not run into it.
void TestSendingRun::journalReadsCutLinesAsPossiblyDelivered()
{
    QCOMPARE(sendjournal::append(m_folder, journalEntry(305)).error(), QString());
    // A write cut half way through a line, as a kill leaves it: the server
    // had accepted owner 306's message, so he is not mailed again unasked.
    QFile file(sendjournal::path(m_folder));
    QVERIFY(file.open(QIODevice::Append));
    // The line stops inside the hash with no line end, as a write ended halfway would leave it.
    QVERIFY(file.write("306\t2026-03-05T14:31:00-03:00\taaaa") > 0);
    file.close();
    const auto entries = [this] {
        const Result<sendjournal::Journal> journal = sendjournal::read(m_folder);
        return journal ? journal->entries : QList<sendjournal::Entry>();
    };
    // The cut line still yields an entry for 306, marked with a non-empty possiblyDelivered reason
    // instead of being dropped.
    QCOMPARE(entries().size(), 2);
    QCOMPARE(entries().at(0), journalEntry(305));
    QCOMPARE(entries().at(1).ownerCode, 306);
    QVERIFY(!entries().at(1).possiblyDelivered.isEmpty());

    // The next line starts on a line of its own.
    QCOMPARE(sendjournal::append(m_folder, journalEntry(307)).error(), QString());
    // Three entries and no unreadable line: the append ended the cut line before writing its own.
    QCOMPARE(entries().size(), 3);
    QCOMPARE(entries().at(2), journalEntry(307));
    QCOMPARE(sendjournal::read(m_folder)->unreadableLines, QList<int>());
    const QByteArray bytes = readAll(sendjournal::path(m_folder));
    QVERIFY(bytes.endsWith("\r\n"));
    // Three CRLFs: one after 305's line, one added after the cut 306 line, one after 307's.
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(bytes.contains("\t<305@oficina.com.ar>\tdueño305@correo.com.ar\r\n"));
}

// sentOwners compares each owner's journaled hash with the current hash of the file that the given
// path function returns for that owner.
void TestSendingRun::journalComparesTheDocument()
{
    const auto document = [&](int code) {
        return SendingRun::documentPath(m_folder, QStringLiteral("ENERO 2015"), code);
    };
    QCOMPARE(sendjournal::fileHash(document(305)), sha256(documentBytes(305)).toLatin1());
    QCOMPARE(sendjournal::append(m_folder, journalEntry(305, sendjournal::fileHash(document(305)))).error(), QString());
    QCOMPARE(sendjournal::append(m_folder, journalEntry(306, sendjournal::fileHash(document(306)))).error(), QString());
    // 310 has no document at all, so its hash cannot match anything.
    QCOMPARE(sendjournal::append(m_folder, journalEntry(310, QByteArray(64, 'b'))).error(), QString());
    // Changing 306's file after it was journaled makes the stored hash stale.
    QVERIFY(writeFile(document(306), documentBytes(306) + "otra liquidación"));

    const QHash<int, sendjournal::OwnerSent> sent = sendjournal::sentOwners(*sendjournal::read(m_folder), document);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.value(305).state, sendjournal::SentState::Sent);
    QCOMPARE(sent.value(306).state, sendjournal::SentState::DocumentChanged);
    QCOMPARE(sent.value(310).state, sendjournal::SentState::DocumentChanged); // its document is gone
    // last is the owner's journal entry, here the one whose hash is the real file's digest.
    QCOMPARE(sent.value(305).last, journalEntry(305, sha256(documentBytes(305)).toLatin1()));
    // An owner never journaled has no entry in the result.
    QVERIFY(!sent.contains(307));
}

// Two ways the server refuses one owner: at RCPT TO with one copy address set, and after the data
// with no copies so the owner is the only recipient; in both the run goes on.
void TestSendingRun::refusedRecipientIsSkipped_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("blindCopies");
    QTest::addColumn<QString>("answer");

    QTest::newRow("refused at RCPT") << "rechazado@correo.com.ar"
                                     << "copia1@oficina.com.ar"
                                     << "550 5.1.1 Mailbox unavailable";
    QTest::newRow("refused after the data, one recipient") << "contenido@correo.com.ar"
                                                           << ""
                                                           << "554 5.6.0 Message content rejected";
}

void TestSendingRun::refusedRecipientIsSkipped()
{
    QFETCH(QString, address);
    QFETCH(QString, blindCopies);
    QFETCH(QString, answer);

    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // Sets the copies for this row; an empty string leaves the owner as the message's only
    // recipient.
    input.settings.cc = blindCopies;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true), row(313, address, true),
                  row(307, QStringLiteral("caro@correo.com.ar"), true),
                  row(308, QStringLiteral("dora@correo.com.ar"), true)};
    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Finished);

    // Every other owner still gets a message, in row order.
    QCOMPARE(deliveredTo(server),
             (QStringList{QStringLiteral("ana@correo.com.ar"), QStringLiteral("beto@correo.com.ar"),
                          QStringLiteral("caro@correo.com.ar"), QStringLiteral("dora@correo.com.ar")}));
    QVERIFY2(caller.events.contains(QStringLiteral("log: Error: el servidor rechazó el mail de la unidad 313 (")
                                    + address + QStringLiteral("): ") + answer),
             qPrintable(caller.events.join(QLatin1Char('\n'))));
    // A note for row 313 quotes the server's answer, and the generic "Error en envío" log line
    // never appears.
    QVERIFY(caller.events.contains(QStringLiteral("note: 313: Rechazado: ") + answer));
    QVERIFY(!caller.events.contains(QStringLiteral("log: Error en envío de mail.")));
    // Not "Terminado.": the status and a message box count the owner left without his message.
    const QString problems = QStringLiteral("Envío terminado con problemas: 1 de 5 propietarios no recibieron su "
                                            "mensaje (Enviados 4, rechazados 1, omitidos por ya enviados 0).");
    QCOMPARE(caller.events.mid(caller.events.size() - 4),
             (QStringList{QStringLiteral("counts: Enviados 4, rechazados 1, omitidos por ya enviados 0"),
                          QStringLiteral("idle"), QStringLiteral("status: ") + problems,
                          QStringLiteral("error: ") + problems}));
    // counts().refused reports the one refused owner.
    QCOMPARE(run.counts().refused, 1);

    // Log.txt has every owner's line; the refused one says why.
    const QStringList log = QString::fromLatin1(readAll(m_folder + QStringLiteral("Log.txt")))
                                .split(QStringLiteral("\r\n"));
    // Five lines plus the empty piece after the last CRLF; index 2 is the third row, 313, with the
    // refusal given in parentheses.
    QCOMPARE(log.size(), 6);
    QVERIFY(log[2].endsWith(QStringLiteral(" ") + address + QStringLiteral(": ") + m_folder
                            + QStringLiteral("Expensas ENERO 2015-313.pdf (rechazado por el servidor: ") + answer
                            + QStringLiteral(")")));
    // The refused owner is not journaled, so a later run will try him again.
    QCOMPARE(journalCodes(m_folder), (QList<int>{305, 306, 307, 308}));
}

// A run stopped by the server leaves a journal from which a later run sends only the owners still
// missing.
void TestSendingRun::secondRunSendsOnlyTheRest()
{
    const QList<int> owners{305, 306, 307, 308, 311};
    QList<RecipientRow> rows;
    for (const int code : owners)
        rows.append(row(code, QStringLiteral("propietario%1@correo.com.ar").arg(code), true));

    // The provider's hourly limit stops the first run after two messages.
    SmtpTestServer limited;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    // The limited server refuses after two accepted messages, which makes the first run end with
    // Failed.
    options.refuseAfter = 2;
    QVERIFY2(limited.start(options), qPrintable(limited.error()));
    SendingRunInput input = baseInput(m_work->path(), limited.port(), m_certificate);
    input.rows = rows;
    RecordingSendingRunCaller first;
    bool cancel = false;
    SendingRun run(first, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Failed);
    QVERIFY2(first.events.contains(QStringLiteral("log: Error en envío de mail.")),
             qPrintable(first.events.join(QLatin1Char('\n'))));
    QVERIFY(first.events.contains(QStringLiteral(
        "counts: Enviados 2, rechazados 0, omitidos por ya enviados 0, sin enviar por la interrupción 3")));
    // Only the two accepted owners are journaled.
    QCOMPARE(journalCodes(m_folder), (QList<int>{305, 306}));

    // Later: the send step leaves out who already has his documents.
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    input = baseInput(m_work->path(), server.port(), m_certificate);
    input.rows = rows;
    // The rows of journaled owners are unchecked; the second run still reports those 2 as skipped
    // because already sent.
    leaveOutAlreadySent(input.rows, m_folder);
    RecordingSendingRunCaller second;
    SendingRun again(second, cancel, steppingClock());
    QCOMPARE(again.run(input), RunOutcome::Finished);
    QVERIFY(second.events.contains(QStringLiteral("counts: Enviados 3, rechazados 0, omitidos por ya enviados 2")));

    // Across both servers each of the five owners received exactly one message.
    QCOMPARE(messagesPerOwner({&limited, &server}), (QMap<int, int>{{305, 1}, {306, 1}, {307, 1}, {308, 1}, {311, 1}}));
    QCOMPARE(journalCodes(m_folder), owners);
}

// The limit comes either from the server's SIZE or from maxMessageBytes in the settings; goOn is
// the answer given to the confirmation.
void TestSendingRun::messagesOverTheSizeLimit_data()
{
    QTest::addColumn<bool>("serverLimit"); // the server's SIZE, or else the office's cap
    QTest::addColumn<bool>("goOn");

    QTest::newRow("server's SIZE") << true << true;
    QTest::newRow("office's cap") << false << true;
    QTest::newRow("user stops before the run") << true << false;
}

void TestSendingRun::messagesOverTheSizeLimit()
{
    QFETCH(bool, serverLimit);
    QFETCH(bool, goOn);

    // Owner 307's document is much larger than the others' messages.
    const QString big = SendingRun::documentPath(m_folder, QStringLiteral("ENERO 2015"), 307);
    // documentBytes(307) is 1019 bytes, so 40 copies make 40760 bytes, already over the 30000-byte
    // limit before any encoding; the other owners' messages stay under it.
    QVERIFY(writeFile(big, documentBytes(307).repeated(40)));
    constexpr qint64 limit = 30000;
    SmtpTestServer server;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    if (serverLimit)
        options.sizeLimit = limit;
    QVERIFY2(server.start(options), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // With no SIZE from the server, the settings cap alone must trigger the question.
    if (!serverLimit)
        input.settings.maxMessageBytes = limit;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(307, QStringLiteral("caro@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true)};
    RecordingSendingRunCaller caller;
    caller.confirmAnswer = goOn;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), goOn ? RunOutcome::Finished : RunOutcome::NotStarted);

    // The question comes before anything else, with the limit and the message's size.
    QVERIFY(!caller.events.isEmpty());
    // Sizes appear with one decimal after a comma; the question lists each oversized unit with its
    // size and asks whether to send the rest.
    const QRegularExpression question(
        QStringLiteral("^confirm: El tamaño máximo de un mensaje es \\d+,\\d KB\\. Este mensaje "
                       "lo supera y no se enviará:\nunidad 307: \\d+,\\d KB\n\n"
                       "¿Enviar los demás\\?$"));
    QVERIFY2(question.match(caller.events.first()).hasMatch(), qPrintable(caller.events.first()));
    // Declining ends with NotStarted, the question as the only event and nothing sent.
    if (!goOn) {
        QCOMPARE(caller.events.size(), 1);
        QCOMPARE(server.messages().size(), 0);
        return;
    }
    QCOMPARE(deliveredTo(server),
             (QStringList{QStringLiteral("ana@correo.com.ar"), QStringLiteral("beto@correo.com.ar")}));
    const QString logLine = caller.events.filter(QStringLiteral("log: Error: el mail de la unidad 307")).value(0);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^log: Error: el mail de la unidad 307 \\(caro@correo\\.com\\.ar\\) mide "
                                          "\\d+,\\d KB y supera el tamaño máximo de \\d+,\\d KB; no se envió\\.$"))
            .match(logLine)
            .hasMatch(),
        qPrintable(caller.events.join(QLatin1Char('\n'))));
    QCOMPARE(caller.events.filter(QStringLiteral("note: 307: No enviado: mide ")).size(), 1);
    QVERIFY(caller.events.contains(
        QStringLiteral("counts: Enviados 2, rechazados 0, omitidos por ya enviados 0, demasiado grandes 1")));
    // 307's Log.txt line carries the size reason; only a fragment of it is matched.
    QVERIFY(readAll(m_folder + QStringLiteral("Log.txt"))
                .contains(" KB y el m"));
    QCOMPARE(journalCodes(m_folder), (QList<int>{305, 306}));
}

namespace {

// The events of a recording caller that start with `prefix`, without it.
QStringList eventsStarting(const RecordingSendingRunCaller &caller, const QString &prefix)
{
    // Keeps the events' order; the prefix should include its trailing space so only the text
    // remains.
    QStringList found;
    for (const QString &event : caller.events)
        if (event.startsWith(prefix))
            found.append(event.mid(prefix.size()));
    return found;
}

} // namespace

// Three ways the answer after the data never arrives: the server closes the connection, stays
// silent, or answers with text that is not SMTP; the recipient address picks which one the test
// server does.
void TestSendingRun::unansweredMessageIsPossiblyDelivered_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::newRow("connection closed") << "corte@correo.com.ar";
    QTest::newRow("server silent") << "mudo@correo.com.ar";
    QTest::newRow("answer that is not SMTP") << "basura@correo.com.ar";
}

// The server has the whole message but its answer never comes: the owner
// is journaled as possibly delivered, the run goes on with the others, and
// the next run leaves him out unless his row asks to resend.
void TestSendingRun::unansweredMessageIsPossiblyDelivered()
{
    QFETCH(QString, recipient);
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.settings.cc.clear();
    // A 2-second reply timeout keeps the silent case short; clearing cc leaves the owner as the
    // only recipient.
    input.settings.responseTimeoutSeconds = 2;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true), row(313, recipient, true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QVERIFY2(run.run(input) == RunOutcome::Finished, qPrintable(caller.events.join(QLatin1Char('\n'))));
    // The server holds all three messages, 313's included, although the run got no answer for it.
    QCOMPARE(server.messages().size(), 3);
    QCOMPARE(run.counts().sent, 2);
    QCOMPARE(run.counts().possiblyDelivered, 1);
    // notMailed counts 313 as the one owner who may lack the message.
    QCOMPARE(run.counts().notMailed(), 1);
    // 313 is journaled in its row position, like the delivered owners.
    QCOMPARE(journalCodes(m_folder), (QList<int>{305, 313, 306}));
    const QHash<int, sendjournal::OwnerSent> sent = SendingRun::alreadySent(m_folder, QStringLiteral("ENERO 2015"));
    QCOMPARE(sent.value(313).state, sendjournal::SentState::PossiblyDelivered);
    QVERIFY2(sent.value(313).last.possiblyDelivered.contains(QStringLiteral("recibió el mensaje completo")),
             qPrintable(sent.value(313).last.possiblyDelivered));
    QCOMPARE(eventsStarting(caller, QStringLiteral("counts: ")),
             QStringList{QStringLiteral("Enviados 2, rechazados 0, omitidos por ya enviados 0, posiblemente "
                                        "entregados 1")});
    // Not "Terminado.": one owner may not have his message.
    QVERIFY(!caller.events.contains(QStringLiteral("status: Terminado.")));

    // Run again with every row checked: nobody is mailed twice.
    RecordingSendingRunCaller again;
    // Same input with every row still checked: all three count as already sent and nothing new
    // reaches the server.
    SendingRun second(again, cancel, steppingClock());
    QCOMPARE(second.run(input), RunOutcome::Finished);
    QCOMPARE(server.messages().size(), 3);
    QCOMPARE(second.counts().alreadySent, 3);

    // The office asks for it: only then does it go again.
    input.rows[1].mail = QStringLiteral("repetido@correo.com.ar");
    // resend, together with a new address, lets 313 go again; the other two still count as already
    // sent, and 313's state becomes Sent.
    input.rows[1].resend = true;
    RecordingSendingRunCaller third;
    SendingRun resend(third, cancel, steppingClock());
    QCOMPARE(resend.run(input), RunOutcome::Finished);
    QCOMPARE(deliveredTo(server).size(), 4);
    QCOMPARE(deliveredTo(server).last(), QStringLiteral("repetido@correo.com.ar"));
    QCOMPARE(resend.counts().alreadySent, 2);
    QCOMPARE(SendingRun::alreadySent(m_folder, QStringLiteral("ENERO 2015")).value(313).state,
             sendjournal::SentState::Sent);
}

void TestSendingRun::journalThatCannotBeTrusted_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder takes the journal's place
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder in its place") << QByteArray() << "en su lugar hay una carpeta";
    QTest::newRow("lines it cannot read")
        << QByteArray("305\t2026-03-05T14:30:00-03:00\t" + QByteArray(64, 'a') + "\t<1@x>\tana@correo.com.ar\r\n"
                      "esto no es una línea del registro\r\n\r\n¿?\r\n")
        << "tiene 2 líneas que no se pueden leer (líneas 2, 4)";
}

// A journal that cannot be read whole, or written, stops the run before
// the first message: without it, owners already sent would be mailed again.
void TestSendingRun::journalThatCannotBeTrusted()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    if (content.isEmpty())
        QVERIFY(QDir().mkpath(sendjournal::path(m_folder)));
    else
        QVERIFY(writeFile(sendjournal::path(m_folder), content));
    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.rows = {row(306, QStringLiteral("beto@correo.com.ar"), true),
                  row(307, QStringLiteral("carla@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    // Failed with no message sent: a journal that cannot be trusted stops the run before the first
    // send.
    QCOMPARE(run.run(input), RunOutcome::Failed);
    QCOMPARE(server.messages().size(), 0);
    const QStringList errors = eventsStarting(caller, QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(cause), qPrintable(errors.first()));
    // The error names the journal path with native separators.
    QVERIFY(errors.first().contains(QDir::toNativeSeparators(sendjournal::path(m_folder))));
    QVERIFY(errors.first().endsWith(QStringLiteral("No se envió ningún mensaje.")));
}

// The server takes the first message; the journal can no longer be written
// before the run records it. The run stops at once and names the owner
// who has his message but is not recorded.
void TestSendingRun::journalLineThatCannotBeWrittenStopsTheRun()
{
    SmtpTestServer server;
    SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
    // The test server is given the journal path and a count of 1; as the error checked below
    // shows, after the first accepted message a folder stands where the journal line must be
    // appended.
    options.journal = sendjournal::path(m_folder);
    options.journalFolderAfter = 1;
    QVERIFY2(server.start(options), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.settings.cc.clear();
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true),
                  row(306, QStringLiteral("beto@correo.com.ar"), true),
                  row(307, QStringLiteral("carla@correo.com.ar"), true)};

    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Failed);
    // Exactly one message went out and the run stopped before the second; the single error names
    // owner 305 as sent but not recorded.
    QCOMPARE(server.messages().size(), 1);
    QCOMPARE(run.sentCount(), 1);
    const QStringList errors = eventsStarting(caller, QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("El mensaje de la unidad 305 se envió, pero no se pudo anotar")),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QStringLiteral("en su lugar hay una carpeta")), qPrintable(errors.first()));
}

// Another process (here the system's flock tool) holds the settlement
// folder: the run says so and sends nothing.
void TestSendingRun::folderClaimedByAnotherProcess()
{
    QProcess holder;
    const QString lock = m_folder + RunLock::fileName();
    // -o: the lock stays with flock itself, not with the sleep it starts.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), lock, QStringLiteral("sleep"), QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    // Waits up to 10 s until RunLock::take fails, that is until flock really holds the lock, since
    // the process may have started before it takes it.
    QTRY_VERIFY_WITH_TIMEOUT(!RunLock::take(m_folder), 10000);

    SmtpTestServer server;
    QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true)};
    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    // Failed, with one error and no message sent.
    QCOMPARE(run.run(input), RunOutcome::Failed);
    QCOMPARE(server.messages().size(), 0);
    const QStringList errors = eventsStarting(caller, QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Los informes de esta liquidación ya se están creando o "
                                                      "enviando")),
             qPrintable(errors.first()));

    // Killing flock ends its hold, so take succeeds afterwards.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    // Released with its holder's death.
    QVERIFY(RunLock::take(m_folder));
}

// Worked cases: 1000 stays in bytes with a thousands separator; 1536 / 1024 = 1,5 KB; 999 * 1024
// is 999,0 KB; 12 MB plus 300 KB is about 12.29 MB, shown as 12,3 MB.
void TestSendingRun::sizesInAUnitThatShowsThem()
{
    const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {{1000, "1.000 bytes"}, {1536, "1,5 KB"}, {999 * 1024, "999,0 KB"}, {12 * 1024 * 1024 + 300 * 1024, "12,3 MB"}};
    // The locale is passed in, so the result does not depend on the default that initTestCase
    // sets.
    for (const auto &c : cases)
        QCOMPARE(SendingRun::sizeText(c.bytes, argentina), QString::fromUtf8(c.text));
}

// A server that answers with something else than SMTP (the wrong port)
// is said to be so, not to be slow.
void TestSendingRun::notSmtpServer()
{
    SmtpTestServer server;
    SmtpTestServer::Options options;
    // notSmtp makes the server greet like an IMAP server; no login or certificate is set.
    options.notSmtp = true;
    QVERIFY2(server.start(options), qPrintable(server.error()));
    SendingRunInput input = baseInput(m_work->path(), server.port(), m_certificate);
    // A short reply timeout, so a run that kept waiting for an SMTP greeting would still end
    // quickly.
    input.settings.responseTimeoutSeconds = 2;
    input.rows = {row(305, QStringLiteral("ana@correo.com.ar"), true)};
    RecordingSendingRunCaller caller;
    bool cancel = false;
    SendingRun run(caller, cancel, steppingClock());
    QCOMPARE(run.run(input), RunOutcome::Failed);
    const QStringList errors = eventsStarting(caller, QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    // The error quotes the start of what the server said instead of reporting a timeout.
    QVERIFY2(errors.first().contains(QStringLiteral("respondió algo que no es SMTP (\"* OK IMAP4rev1")),
             qPrintable(errors.first()));
}

IRVALTA_TEST(TestSendingRun)

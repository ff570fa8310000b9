/*
 * Tests "irvalta-cli send" from end to end: the command makes a settlement's PDFs and mails them
 * through SmtpTestServer, a local SMTP server with TLS and login whose received messages come back
 * as JSON objects. initTestCase builds two table folders from runOfficeText, one as given and one
 * edited so that four owners have addresses to mail, and makes the server's certificate. init
 * gives each test a fresh current folder, and writeSettings puts IrvaMailer.dat and Irvalta.ini
 * into it, which is where the command reads its mail settings. The attachments and fileEntry
 * helpers reduce both the server's messages and the files on disk to "name sha256" strings, so the
 * lists can be compared directly.
 */
#include "MakeDb.h"
#include "RunCli.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "mail/Cryptico.h"
#include "mail/MailSettings.h"
#include "util/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

namespace {

// The login every test server expects; the password is checked never to appear on the terminal, in
// Log.txt or in what the server stored.
const QString kUser = QStringLiteral("administracion");
const QString kPassword = QStringLiteral("Clave-Secreta-4711");

// The attachments of a parsed message: file name and SHA-256, in order.
QStringList attachments(const QJsonObject &message)
{
    // Only the message's top-level parts are scanned, and only those marked as attachments are
    // kept, in the order the server recorded them.
    QStringList list;
    const QJsonArray parts =
        message.value(QStringLiteral("structure")).toObject().value(QStringLiteral("parts")).toArray();
    for (const QJsonValue &part : parts) {
        const QJsonObject p = part.toObject();
        if (p.value(QStringLiteral("disposition")).toString() == QLatin1String("attachment"))
            list.append(p.value(QStringLiteral("filename")).toString() + QLatin1Char(' ')
                        + p.value(QStringLiteral("sha256")).toString());
    }
    return list;
}

QString fileEntry(const QString &path)
{
    // Produces the same "name sha256" form as attachments, using the lowercase hex digest, so an
    // attached file and the file on disk compare as equal strings.
    return QFileInfo(path).fileName() + QLatin1Char(' ')
        + QString::fromLatin1(QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex());
}

} // namespace

// irvalta-cli send: the document run, then the sending run, against the
// test SMTP server of tests/mail, on the document run tests' office.
class TestCliSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Saved so that cleanup can return the process to this folder after each test has changed
        // it.
        m_previousFolder = QDir::currentPath();
        QString text = runOfficeText();
        QVERIFY(!text.isEmpty());
        // The unedited office is built first; the edits below only reach the second, four-owner
        // copy.
        const Status built = makedb::buildFromText(text, tables());
        QVERIFY2(built, qPrintable(built.error()));
        // The same office with four owners to mail: 12001, 12003, 12004, 12005.
        text.replace(QStringLiteral("rosa@@example.com"), QStringLiteral("rosa@example.com"));
        text.replace(QStringLiteral("eva@example.com; eacuna@example.net"), QStringLiteral("eva@example.com"));
        const Status fourBuilt = makedb::buildFromText(text, fourOwnersTables());
        QVERIFY2(fourBuilt, qPrintable(fourBuilt.error()));
        QString problem;
        // The certificate and key are written into m_dir, and their paths are stored for every
        // server start and for ArchivoCA in Irvalta.ini.
        QVERIFY2(SmtpTestServer::makeCertificate(m_dir.path(), &m_certificate, &m_key, &problem), qPrintable(problem));
    }

    // Each test works in a fresh working folder with its own settings files.
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, so no settings file or
        // document carries over to this test.
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_work->path()));
    }

    // Restores the starting folder; the test's own folder remains until the next init replaces it.
    void cleanup() { QDir::setCurrent(m_previousFolder); }

    void sendsToTheCheckedOwners()
    {
        SmtpTestServer server;
        // Each test starts its own server on its own port, so the messages it counts are only this
        // test's.
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        // The placeholders in square brackets are filled per owner; the checks below see [PERIODO]
        // as "Mayo 2024".
        QVERIFY(writeFile(QStringLiteral("Body.dat"),
                          "Expensas de [PERIODO], vencen el [VENCIMIENTO].\r\nTotal: [TOTAL]\r\n"));
        // The attachments folder of the settlement, there before the documents.
        const QString out = m_work->filePath(QStringLiteral("salida"));
        // The settlement folder is created before the command runs, so that its Adjuntos folder is
        // already there.
        const QString folder = out + QStringLiteral("/12/MAYO 2024/");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("Adjuntos")));
        QVERIFY(writeFile(folder + QStringLiteral("Adjuntos/Reglamento.pdf"), "%PDF-1.4 reglamento"));
        // Reglamento is written before Aviso, yet the expected order is owner PDF, Aviso,
        // Reglamento, so the extra files are attached by name and not in the order they were
        // created; notas.txt, not being a PDF, is left out.
        QVERIFY(writeFile(folder + QStringLiteral("Adjuntos/Aviso.pdf"), "%PDF-1.4 aviso"));
        QVERIFY(writeFile(folder + QStringLiteral("Adjuntos/notas.txt"), "no va"));

        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.err, QString());

        // 12001 and 12004 have valid addresses; 12002 none; 12003 and 12005
        // invalid ones: they start unchecked and get nothing.
        const QList<QJsonObject> messages = server.messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(header(messages[0], QStringLiteral("To")), QStringLiteral("ana@example.com"));
        QCOMPARE(header(messages[1], QStringLiteral("To")), QStringLiteral("juan@example.com, jibanez@example.net"));
        // The copy address from the settings is an envelope recipient that does not appear in the
        // To header.
        QCOMPARE(strings(messages[1].value(QStringLiteral("rcpt_tos"))),
                 QStringList({QStringLiteral("juan@example.com"), QStringLiteral("jibanez@example.net"),
                              QStringLiteral("copia@oficina.com.ar")}));
        QCOMPARE(header(messages[0], QStringLiteral("Subject")),
                 QStringLiteral("Expensas MAYO 2024 - TORRE PRUEBA 1A"));
        for (const QJsonObject &message : messages) {
            // Every message must have arrived over TLS and after login as kUser.
            QCOMPARE(message.value(QStringLiteral("tls")).toBool(), true);
            QCOMPARE(message.value(QStringLiteral("auth_user")).toString(), kUser);
        }
        const QString adjuntos = folder + QStringLiteral("Adjuntos/");
        QCOMPARE(attachments(messages[0]),
                 QStringList({fileEntry(folder + QStringLiteral("Expensas MAYO 2024-12001.pdf")),
                              fileEntry(adjuntos + QStringLiteral("Aviso.pdf")),
                              fileEntry(adjuntos + QStringLiteral("Reglamento.pdf"))}));
        QCOMPARE(attachments(messages[1]),
                 QStringList({fileEntry(folder + QStringLiteral("Expensas MAYO 2024-12004.pdf")),
                              fileEntry(adjuntos + QStringLiteral("Aviso.pdf")),
                              fileEntry(adjuntos + QStringLiteral("Reglamento.pdf"))}));
        // The plain text is the first part inside the message's first part.
        const QString plain = messages[0]
                                  .value(QStringLiteral("structure"))
                                  .toObject()
                                  .value(QStringLiteral("parts"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("parts"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("text"))
                                  .toString();
        QVERIFY2(plain.startsWith(QStringLiteral("Expensas de Mayo 2024, vencen el ")), qPrintable(plain));
        // The office's name from Admin.DB opens the footer.
        QVERIFY2(plain.endsWith(QStringLiteral("Administración Prueba | Enviado con Irvalta\n")), qPrintable(plain));

        // Status and log lines on the terminal; Log.txt beside the documents.
        QVERIFY(r.out.contains(QStringLiteral("\nEnviando a ana@example.com...\n")));
        // The terminal joins several addresses with ';', while the To header joins them with ", ".
        QVERIFY(r.out.contains(QStringLiteral("\nEnviando a juan@example.com;jibanez@example.net...\n")));
        QVERIFY(r.out.contains(QStringLiteral("\nTerminado.\n")));
        const std::optional<QStringList> log = textfile::readLines(folder + QStringLiteral("Log.txt"));
        QVERIFY(log);
        // One log line per message sent, each ending with the addresses and the PDF that was
        // attached.
        QCOMPARE(log->size(), 2);
        QVERIFY(log->at(0).endsWith(QStringLiteral(" ana@example.com: ") + folder
                                    + QStringLiteral("Expensas MAYO 2024-12001.pdf")));
        QVERIFY(log->at(1).endsWith(QStringLiteral(" juan@example.com;jibanez@example.net: ") + folder
                                    + QStringLiteral("Expensas MAYO 2024-12004.pdf")));
        // Each log line is also echoed on the terminal as a whole line.
        for (const QString &line : *log)
            QVERIFY(r.out.contains(QLatin1Char('\n') + line + QLatin1Char('\n')));
        QVERIFY(
            r.out.endsWith(QStringLiteral("2 mensajes enviados; registro en ") + folder + QStringLiteral("Log.txt\n")));

        noPasswordIn(r, folder);
    }

    void testAddress()
    {
        SmtpTestServer server;
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        // Uses the "=" spellings of --test-address and --out, which must behave like the
        // separate-argument forms.
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"),
                                    QStringLiteral("--test-address=prueba@oficina.com.ar"), QStringLiteral("12"),
                                    QStringLiteral("--out=") + out});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        const QString folder = out + QStringLiteral("/12/MAYO 2024/");
        // Only the first owner's document is made, and it goes to the test address.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files),
                 QStringList({QStringLiteral("Expensas MAYO 2024-12001.pdf")}));
        const QList<QJsonObject> messages = server.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(header(messages[0], QStringLiteral("To")), QStringLiteral("prueba@oficina.com.ar"));
        QCOMPARE(attachments(messages[0]),
                 QStringList({fileEntry(folder + QStringLiteral("Expensas MAYO 2024-12001.pdf"))}));
        QVERIFY(r.out.contains(QStringLiteral("\nEnviando a prueba@oficina.com.ar...\n")));
        noPasswordIn(r, folder);
    }

    void invalidTestAddressMakesNothing()
    {
        // Port 25 has no server behind it: the bad address must stop the run before any connection
        // is made and before any document or folder is created.
        writeSettings(25, kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--test-address"), QStringLiteral("prueba@"),
                                    QStringLiteral("--out"), out});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("Mail no válido\n"));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFileInfo::exists(out));
    }

    void refusedLoginStopsTheRun()
    {
        SmtpTestServer server;
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        // The server rejects this password, so the first login fails.
        const QString wrong = QStringLiteral("Otra-Clave-9999");
        writeSettings(server.port(), wrong);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out});
        QCOMPARE(r.code, 1);
        QCOMPARE(server.messages().size(), 0);
        // The failure appears twice on standard output, once as the mail error and once as the
        // reason the run stopped, and on standard error with the owner's address.
        QVERIFY(r.out.contains(
            QStringLiteral("\nError en envío de mail.\nEl servidor rechazó el usuario o la contraseña")));
        QVERIFY(r.out.contains(
            QStringLiteral("\nEnvío detenido por un error: El servidor rechazó el usuario o la contraseña")));
        QVERIFY(r.err.contains(QStringLiteral("Error en envío de mail a ana@example.com:\nEl servidor rechazó")));
        // A stopped run never reaches its "Terminado." line.
        QVERIFY(!r.out.contains(QStringLiteral("\nTerminado.\n")));
        QVERIFY(r.out.endsWith(QStringLiteral("0 mensajes enviados; registro en ") + out
                               + QStringLiteral("/12/MAYO 2024/Log.txt\n")));
        // Log.txt is written with the rows handled before: none.
        QCOMPARE(readAll(out + QStringLiteral("/12/MAYO 2024/Log.txt")), QByteArray());
        QVERIFY(!(r.out + r.err).contains(wrong));
        // The wrong password must not reach the server's stored bytes either.
        QVERIFY(!server.storedBytes().contains(wrong.toUtf8()));
    }

    void withoutMailSettings()
    {
        // No writeSettings call here, so the fresh working folder has no IrvaMailer.dat and the
        // error names it at its full path in the current folder.
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err,
                 QStringLiteral("No hay configuración de correo: falta %1.\n")
                     .arg(QDir::current().filePath(QStringLiteral("IrvaMailer.dat"))));
        // Nothing is made when the mail settings are missing.
        QVERIFY(!QFileInfo::exists(out));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no building") << QStringList({QStringLiteral("send")});
        QTest::newRow("two buildings") << QStringList(
            {QStringLiteral("send"), QStringLiteral("12"), QStringLiteral("27")});
        QTest::newRow("test address missing")
            << QStringList({QStringLiteral("send"), QStringLiteral("12"), QStringLiteral("--test-address")});
        QTest::newRow("test address empty")
            << QStringList({QStringLiteral("send"), QStringLiteral("12"), QStringLiteral("--test-address=")});
        QTest::newRow("--out missing") << QStringList(
            {QStringLiteral("send"), QStringLiteral("12"), QStringLiteral("--out")});
        // "--test" belongs to generate; send must reject it as an unknown option.
        QTest::newRow("unknown option") << QStringList(
            {QStringLiteral("send"), QStringLiteral("12"), QStringLiteral("--test")});
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        const CliResult r = runCli(QStringList({QStringLiteral("--db"), tables()}) + arguments);
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(r.out, QString());
    }

    void listedInTheHelp()
    {
        const CliResult r = runCli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // In Spanish, accents included; the summaries line up after the longest usage.
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral(
                     "\n  send CONSORCIO \\[--test-address DIRECCIÓN\\] \\[--resend\\] \\[--out CARPETA\\]  +"
                     "crea los PDF y envía a cada propietario"))),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral(
                     "\n  send --all \\| --buildings 12,27,38 \\[--out CARPETA\\] \\[--summary ARCHIVO\\]  +lo mismo"))),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("de la última liquidación del consorcio")), qPrintable(r.out));
    }

    void secondSendSkipsTheOwnersAlreadySent()
    {
        SmtpTestServer server;
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const QStringList arguments{QStringLiteral("--db"),  tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out};
        // The same arguments are run three times against one server, so its message count
        // accumulates: 2, still 2, then 4.
        const CliResult first = runCli(arguments);
        QVERIFY2(first.code == 0, qPrintable(first.out + first.err));
        QVERIFY(first.out.contains(QStringLiteral("\nEnviados 2, rechazados 0, omitidos por ya enviados 0\n")));
        QCOMPARE(server.messages().size(), 2);

        const CliResult second = runCli(arguments);
        QVERIFY2(second.code == 0, qPrintable(second.out + second.err));
        QCOMPARE(server.messages().size(), 2);
        // The note that the PDF changed is optional, since the second run makes the documents
        // again and they may differ from the ones already sent.
        const QRegularExpression skipped(
            QStringLiteral("\\nYa enviado a ana@example\\.com el [^\\n]+: unidad 12001(; su PDF "
                           "cambió desde entonces)?; no se envía de nuevo\\.\\n"));
        QVERIFY2(skipped.match(second.out).hasMatch(), qPrintable(second.out));
        QVERIFY(second.out.contains(QStringLiteral("\nPara enviar de nuevo a quienes ya recibieron: --resend\n")));
        QVERIFY(second.out.contains(QStringLiteral("\nEnviados 0, rechazados 0, omitidos por ya enviados 2\n")));

        // --resend sends to everyone again regardless of the earlier record.
        const CliResult again = runCli(arguments + QStringList{QStringLiteral("--resend")});
        QVERIFY2(again.code == 0, qPrintable(again.out + again.err));
        QVERIFY(again.out.contains(QStringLiteral("; se envía de nuevo.\n")));
        QVERIFY(again.out.contains(QStringLiteral("\nEnviados 2, rechazados 0, omitidos por ya enviados 0\n")));
        QCOMPARE(server.messages().size(), 4);
    }

    // irvalta-cli killed (SIGKILL) while the server holds a MAIL (between two
    // messages) or the end of a message's data (during one), then run again:
    // every owner gets his message exactly once.
    void killedAndRunAgain_data()
    {
        // duringAMessage chooses where the server stops answering: at a MAIL command between
        // messages, or at the end of a message's data.
        QTest::addColumn<bool>("duringAMessage");
        QTest::addColumn<int>("deliveredBeforeTheKill");
        // Between messages, the two first owners' messages are complete before the server holds
        // the third MAIL.
        QTest::newRow("between messages") << false << 2;
        QTest::newRow("during a message") << true << 1;
    }

    void killedAndRunAgain()
    {
        QFETCH(bool, duringAMessage);
        QFETCH(int, deliveredBeforeTheKill);

        SmtpTestServer server;
        SmtpTestServer::Options options{kUser, kPassword, m_certificate, m_key};
        (duringAMessage ? options.holdData : options.holdMail) = deliveredBeforeTheKill;
        QVERIFY2(server.start(options), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const QStringList arguments{QStringLiteral("--db"), fourOwnersTables(),      QStringLiteral("send"),
                                    QStringLiteral("12"),   QStringLiteral("--out"), out};

        QProcess cli;
        cli.setWorkingDirectory(m_work->path());
        // Both channels are merged so that a run which never reaches the hold shows its whole
        // output in the failure message.
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QStringLiteral(IRVALTA_CLI), arguments);
        QVERIFY(cli.waitForStarted());
        // Waits up to two minutes for either the hold or the end of the process, so a run that
        // exits early fails at once instead of waiting the full time.
        QTRY_VERIFY_WITH_TIMEOUT(server.holding() || cli.state() == QProcess::NotRunning, 120000);
        QVERIFY2(server.holding(), cli.readAll().constData());
        // A second run meanwhile is refused, naming the one that holds the settlement.
        const CliResult second = runCli(arguments);
        QCOMPARE(second.code, 1);
        QVERIFY2(second.err.contains(QStringLiteral("ya se están creando o enviando en otra ventana o tarea (el "
                                                    "proceso %1, que empezó el ")
                                         .arg(cli.processId())),
                 qPrintable(second.err));
        // The count is checked before and after the kill, which shows that the message held during
        // its data was never recorded as delivered.
        QCOMPARE(server.messages().size(), deliveredBeforeTheKill);
        // kill() sends SIGKILL, so the program gets no chance to clean up or record anything more.
        cli.kill(); // SIGKILL
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        QCOMPARE(server.messages().size(), deliveredBeforeTheKill);

        const CliResult again = runCli(arguments);
        QVERIFY2(again.code == 0, qPrintable(again.out + again.err));
        // For the during-a-message row (1 delivered) this expects "Enviados 3 ... omitidos por ya
        // enviados 1".
        QVERIFY2(again.out.contains(QStringLiteral("\nEnviados %1, rechazados 0, omitidos por ya enviados %2\n")
                                        .arg(4 - deliveredBeforeTheKill)
                                        .arg(deliveredBeforeTheKill)),
                 qPrintable(again.out));

        QMap<QString, int> perOwner;
        for (const QJsonObject &message : server.messages()) {
            for (const QString &attachment : attachments(message))
                if (attachment.startsWith(QStringLiteral("Expensas ")))
                    perOwner[attachment.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0)] += 1;
        }
        QStringList counts;
        for (auto it = perOwner.cbegin(); it != perOwner.cend(); ++it)
            counts << it.key() + QLatin1Char('=') + QString::number(it.value());
        // Prints the counts so that a failed comparison below shows which owner was missed or
        // mailed twice.
        qInfo("messages per owner: %s", qPrintable(counts.join(QStringLiteral(", "))));
        // Each of the four owners must have received exactly one document over both runs together.
        QCOMPARE(perOwner,
                 (QMap<QString, int>{{QStringLiteral("12001"), 1},
                                     {QStringLiteral("12003"), 1},
                                     {QStringLiteral("12004"), 1},
                                     {QStringLiteral("12005"), 1}}));
    }

    // A PDF this run could not make is not mailed (nor an older one in its
    // place), and the command says so and fails.
    void documentNotMadeIsNotSent()
    {
        SmtpTestServer server;
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        // A first generate run leaves every PDF in place, so a stale document exists that send
        // could mistakenly mail.
        QCOMPARE(runCli({QStringLiteral("--db"), tables(), QStringLiteral("generate"), QStringLiteral("12"),
                         QStringLiteral("--out"), out})
                     .code,
                 0);
        const QString stale = out + QStringLiteral("/12/MAYO 2024/Expensas MAYO 2024-12004.pdf");
        // 12004's PDF is made read-only, so send cannot write it again this run.
        QVERIFY(QFile::setPermissions(stale, QFileDevice::ReadOwner));

        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out});
        // Write permission is given back before any check can return early from the test.
        QFile::setPermissions(stale, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(r.code, 1);
        QCOMPARE(deliveredTo(server), QStringList{QStringLiteral("ana@example.com")});
        // "4 de 5" counts the documents made: every owner's but 12004's.
        QVERIFY2(r.err.contains(QStringLiteral("1 propietario sin informe: no se le envió nada (4 de 5 informes "
                                               "creados).")),
                 qPrintable(r.err));
    }

    // A send log that cannot be saved is not shown as this run's log, and
    // the command fails.
    void logThatCannotBeSaved()
    {
        SmtpTestServer server;
        QVERIFY2(server.start({kUser, kPassword, m_certificate, m_key}), qPrintable(server.error()));
        writeSettings(server.port(), kPassword);
        const QString out = m_work->filePath(QStringLiteral("salida"));
        const QString log = out + QStringLiteral("/12/MAYO 2024/Log.txt");
        // A folder created at the log's path keeps the log file from being written, while sending
        // itself is not affected.
        QVERIFY(QDir().mkpath(log));
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("send"), QStringLiteral("12"),
                                    QStringLiteral("--out"), out});
        QCOMPARE(r.code, 1);
        QCOMPARE(server.messages().size(), 2);
        QVERIFY2(r.out.contains(QStringLiteral("\n2 mensajes enviados\n")), qPrintable(r.out));
        // Without a saved log, the final count line must not point to one.
        QVERIFY2(!r.out.contains(QStringLiteral("registro en")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("No se pudo guardar el registro %1: en su lugar hay una carpeta")
                                    .arg(QDir::toNativeSeparators(log))),
                 qPrintable(r.err));
    }

private:
    QString tables() const { return m_dir.filePath(QStringLiteral("tablas")); }
    QString fourOwnersTables() const { return m_dir.filePath(QStringLiteral("tablas-cuatro")); }

    // IrvaMailer.dat as the settings dialog writes it, and Irvalta.ini
    // trusting the test server's certificate.
    void writeSettings(int port, const QString &password)
    {
        // The fields in order: host, port as text, user, password, copy address and sender; the
        // file names are relative, so both files land in the test's current folder.
        mailsettings::MailSettings values{QStringLiteral("127.0.0.1"),
                                          QString::number(port),
                                          kUser,
                                          password,
                                          QStringLiteral("copia@oficina.com.ar"),
                                          QStringLiteral("Administración Prueba <envios@oficina.com.ar>")};
        // An empty error string means the settings file was written.
        QCOMPARE(mailsettings::writeSettingsFile(
                     QStringLiteral("IrvaMailer.dat"),
                     mailsettings::settingsFileLines(values, QByteArray(data::kDefaultPasswordKey)))
                     .error(),
                 QString());
        // ArchivoCA makes the command trust the test server's self-made certificate; the file uses
        // CRLF line endings like the office's own Irvalta.ini.
        QVERIFY(writeFile(QStringLiteral("Irvalta.ini"),
                          "[Correo]\r\nArchivoCA=" + m_certificate.toUtf8()
                              + "\r\nEsperaConexion=10\r\nEsperaRespuesta=20\r\n"));
    }

    void noPasswordIn(const CliResult &r, const QString &folder)
    {
        // Checks the terminal output on both channels and the saved log.
        QVERIFY(!(r.out + r.err).contains(kPassword));
        QVERIFY(!readAll(folder + QStringLiteral("Log.txt")).contains(kPassword.toUtf8()));
    }

    // Holds the certificate, the key and both table folders for the whole class.
    QTemporaryDir m_dir;
    // Replaced in each init; it is the current folder while the test runs.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_previousFolder;
    QString m_certificate;
    QString m_key;
};

// The documents are laid out with the fonts' metrics: a GUI application.
IRVALTA_TEST(TestCliSend)
#include "TestCliSend.moc"

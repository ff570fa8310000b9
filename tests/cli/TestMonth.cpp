// The office's month from one command: irvalta-cli generate --all and
// send --all on the demo office, run as processes the way an office (or its
// scheduler) runs them.
#include "CliResult.h"
#include "MakeDb.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "mail/SendJournal.h"
#include "mail/Cryptico.h"
#include "mail/MailSettings.h"

#include <QDir>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// irvalta-cli run in `office` (where the demo's slip templates and the mail
// settings are) with the environment changed by `env` (NAME=value, or NAME=
// to remove it).
CliResult runCli(const QString &office, const QStringList &arguments, const QStringList &env = {})
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env) {
        const QString value = pair.section(u'=', 1);
        if (value.isEmpty())
            environment.remove(pair.section(u'=', 0, 0));
        else
            environment.insert(pair.section(u'=', 0, 0), value);
    }
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(office);
    cli.start(s(IRVALTA_CLI), arguments);
    if (!cli.waitForFinished(600000))
        return {-1, QString(), s("irvalta-cli did not finish")};
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

// The CSV summary's rows, fields split, titles first.
QList<QStringList> csvRows(const QByteArray &bytes)
{
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(bytes.mid(3)).split(s("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(u';'));
    return rows;
}

QStringList pdfsIn(const QString &folder)
{
    return QDir(folder).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
}

QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The summary's columns.
enum Column { Building, Name, Settlement, Owners, Pdfs, Sent, Refused, AlreadySent, TooLarge, Error, Note };

const QStringList kListed = s("12 27 31 34 38 41 45 52 58 63 70").split(u' ');

} // namespace

class TestMonth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed");
        QVERIFY(m_dir.isValid());
        QString text = readText(s(IRVALTA_SOURCE_DIR "/demo/office.txt"));
        QVERIFY(!text.isEmpty());
        Status built = makedb::buildFromText(text, tables());
        QVERIFY2(built, qPrintable(built.error()));
        // The same office with building 31's slip template file gone, and
        // building 38 with no slip template assigned.
        const QString assigned = s("| 31 | demo/BoletaRV.QR2 |");
        QVERIFY(text.contains(assigned));
        text.replace(assigned, s("| 31 | demo/Boleta31.QR2 |"));
        const QString assigned38 = s("| 38 | demo/BoletaRV.QR2 |\n");
        QVERIFY(text.contains(assigned38));
        text.remove(assigned38);
        built = makedb::buildFromText(text, brokenTables());
        QVERIFY2(built, qPrintable(built.error()));
        QVERIFY(QDir(m_dir.path()).mkdir(s("demo")));
        for (const char *slip : {"Boleta.QR2", "BoletaRV.QR2"})
            QVERIFY(QFile::copy(s(IRVALTA_SOURCE_DIR "/demo/") + s(slip), m_dir.filePath(s("demo/") + s(slip))));
        QString problem;
        QVERIFY2(SmtpTestServer::makeCertificate(m_dir.path(), &m_certificate, &m_key, &problem), qPrintable(problem));
    }

    // Every listed building's PDFs in one command; the building whose slip
    // template file was removed is reported with its cause and the others
    // are done, the one with no template assigned without the slip (as
    // "Crear informe" makes them) and a note; the summary's counts are the
    // files on disk.
    void generateAllGoesOnPastAFailedBuilding()
    {
        const QString out = m_dir.filePath(s("mes"));
        const QString csv = m_dir.filePath(s("resumen.csv"));
        const CliResult r = runCli(
            m_dir.path(), {s("--db"), brokenTables(), s("generate"), s("--all"), s("--out"), out, s("--summary"), csv});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(s("1 de 11 consorcios no se pudieron completar.")), qPrintable(r.err));

        const QByteArray bytes = readAll(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = csvRows(bytes);
        QCOMPARE(rows.size(), 1 + kListed.size());
        QCOMPARE(rows[0].join(u';'),
                 s("Consorcio;Nombre;Liquidación;Propietarios;PDF creados;Enviados;Rechazados;"
                   "Ya enviados;Demasiado grandes;Error;Nota"));
        for (int i = 1; i < rows.size(); ++i) {
            const QStringList &row = rows[i];
            QCOMPARE(row.size(), 11);
            QCOMPARE(row[Building], kListed[i - 1]);
            QCOMPARE(row[Settlement], s("ABRIL 2024"));
            const QStringList pdfs = pdfsIn(out + u'/' + row[Building] + s("/ABRIL 2024"));
            QCOMPARE(row[Pdfs].toInt(), pdfs.size());
            if (row[Building] == s("31")) {
                // Named by the full path looked at.
                QCOMPARE(row[Error],
                         s("No se encuentró el archivo ")
                             + QDir::toNativeSeparators(m_dir.filePath(s("demo/Boleta31.QR2"))));
                QCOMPARE(row[Owners], s("3"));
                QVERIFY(pdfs.isEmpty());
            } else {
                QVERIFY2(row[Error].isEmpty(), qPrintable(row.join(u';')));
                QVERIFY(!pdfs.isEmpty());
                QCOMPARE(row[Owners].toInt(), pdfs.size());
                const bool noSlip = row[Building] == s("38");
                QCOMPARE(row[Note],
                         noSlip ? s("Sin boleta: Falta definir el modelo de recibo a utilizar.") : QString());
                const QString text = pdfText(out + u'/' + row[Building] + s("/ABRIL 2024/") + pdfs.first());
                QCOMPARE(text.contains(s("BOLETA DE PAGO")), !noSlip);
            }
            // The table on the standard output says the same.
            QVERIFY2(r.out.contains(QRegularExpression(u'\n' + row[Building] + s(" +")
                                                       + QRegularExpression::escape(row[Name]) + s(" +ABRIL 2024 +")
                                                       + row[Owners] + s(" +") + row[Pdfs] + s(" +0 +0 +0 +0"))),
                     qPrintable(row.join(u';') + s("\n") + r.out));
        }
        // One plain line per building as it ends (not a terminal), in order.
        QVERIFY2(r.out.startsWith(s("[ 1/11] 12 Torre Santa Fe 3260, ABRIL 2024: 10 de 10 PDF")), qPrintable(r.out));
        QVERIFY(r.out.contains(s("\n[ 3/11] 31 Edificio Juramento 2150, ABRIL 2024: ERROR: No se encuentró el "
                                 "archivo ")
                               + QDir::toNativeSeparators(m_dir.filePath(s("demo/Boleta31.QR2")))));
        QVERIFY(r.out.contains(s("\n[ 5/11] 38 Edificio Cabrera 3870, ABRIL 2024: 4 de 4 PDF (Sin boleta: Falta "
                                 "definir el modelo de recibo a utilizar.)")));
    }

    // --buildings picks some, each once, done in the building list's order
    // and no other; a code the list does not have is reported, not the
    // others' failure.
    void buildingsPicksSome_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("unknown code last") << s("38,12,99") << QStringList{s("12"), s("38")} << s("99");
        QTest::newRow("all found") << s("38,12") << QStringList{s("12"), s("38")} << QString();
        QTest::newRow("repeated, blanks") << s("27, 27,12") << QStringList{s("12"), s("27")} << QString();
    }

    void buildingsPicksSome()
    {
        QFETCH(QString, codes);
        QFETCH(QStringList, done);
        QFETCH(QString, unknown);
        QTemporaryDir dir;
        const QString out = dir.filePath(s("algunos"));
        const QString csv = dir.filePath(s("algunos.csv"));
        const CliResult r = runCli(
            m_dir.path(),
            {s("--db"), tables(), s("generate"), s("--buildings"), codes, s("--out"), out, s("--summary=") + csv});
        QCOMPARE(r.code, unknown.isEmpty() ? 0 : 1);
        QStringList summed;
        for (const QStringList &row : csvRows(readAll(csv)).mid(1))
            summed.append(row[Building]);
        QCOMPARE(summed, unknown.isEmpty() ? done : done + QStringList{unknown});
        if (!unknown.isEmpty())
            QVERIFY(r.err.contains(s("1 de %1 consorcios no se pudieron completar.").arg(done.size() + 1)));
        QVERIFY(r.out.contains(s("El consorcio %1 no está en la lista de consorcios.").arg(unknown))
                == !unknown.isEmpty());
        QCOMPARE(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot), done);
        for (const QString &code : done)
            QVERIFY(!pdfsIn(out + u'/' + code + s("/ABRIL 2024")).isEmpty());
    }

    void monthOptionsOutOfPlace()
    {
        const CliResult usage = runCli(m_dir.path(), {s("--db"), tables(), s("generate"), s("--all"), s("--test")});
        QCOMPARE(usage.code, 2);
        QVERIFY2(usage.err.contains(s("--test")), qPrintable(usage.err));
    }

    // send --all stopped half way (killed while the server holds a message)
    // and run again mails every owner with an address of every building
    // exactly once; the second run's summary counts are the journals'.
    void sendAllStoppedAndRunAgain()
    {
        SmtpTestServer server;
        SmtpTestServer::Options options{s("administracion"), s("Clave-4711"), m_certificate, m_key};
        options.holdMail = 20;
        QVERIFY2(server.start(options), qPrintable(server.error()));
        // The office is the working folder: the mail settings beside the demo's templates.
        writeMailSettings(m_dir.path(), server.port());
        const QString out = m_dir.filePath(s("envio"));
        const QStringList arguments{s("--db"), tables(), s("send"), s("--all"), s("--out"), out};

        QProcess cli;
        cli.setWorkingDirectory(m_dir.path());
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(s(IRVALTA_CLI), arguments);
        QVERIFY(cli.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.holding() || cli.state() == QProcess::NotRunning, 300000);
        QVERIFY2(server.holding(), cli.readAll().constData());
        QCOMPARE(server.messages().size(), 20);
        cli.kill();
        QVERIFY(cli.waitForFinished());

        const QString csv = m_dir.filePath(s("envio.csv"));
        const CliResult again = runCli(m_dir.path(), arguments + QStringList{s("--summary"), csv});
        QVERIFY2(again.code == 0, qPrintable(again.out + again.err));

        // Each message's document names its owner: every one exactly once.
        QMap<QString, int> perDocument;
        for (const QJsonObject &message : server.messages()) {
            const QJsonArray parts = message.value(s("structure")).toObject().value(s("parts")).toArray();
            for (const QJsonValue &part : parts) {
                const QString name = part.toObject().value(s("filename")).toString();
                if (name.startsWith(s("Expensas ")))
                    perDocument[name] += 1;
            }
        }
        QCOMPARE(perDocument.size(), server.messages().size());
        for (auto it = perDocument.cbegin(); it != perDocument.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        // The demo's 52 owners, less those with no address (12007, 12010,
        // 31003, 45003) and with none valid (12003: no domain, 12008: a
        // doubled @, 27004: a blank after ";").
        QCOMPARE(perDocument.size(), 52 - 4 - 3);

        const QList<QStringList> rows = csvRows(readAll(csv));
        QCOMPARE(rows.size(), 1 + kListed.size());
        int total = 0;
        for (const QStringList &row : rows.mid(1)) {
            const QString folder = out + u'/' + row[Building] + s("/ABRIL 2024");
            const Result<mail::sendjournal::Journal> journal = mail::sendjournal::read(folder);
            QVERIFY2(journal, qPrintable(journal.error()));
            QCOMPARE(row[Sent].toInt() + row[AlreadySent].toInt(), journal->entries.size());
            QCOMPARE(row[Pdfs].toInt(), pdfsIn(folder).size());
            QVERIFY(row[Error].isEmpty());
            total += int(journal->entries.size());
        }
        QCOMPARE(total, 45);
    }

    // A scheduled run has no desktop and often no locale (LANG=C): its
    // documents must read as the window's under the office's es_AR.UTF-8.
    void scheduledRunMakesTheWindowsDocuments()
    {
        const QString office = m_dir.filePath(s("oficina"));
        const QString scheduled = m_dir.filePath(s("programada"));
        const QStringList noDesktop{s("DISPLAY="), s("WAYLAND_DISPLAY="), s("XDG_RUNTIME_DIR="), s("QT_QPA_PLATFORM="),
                                    s("LANGUAGE=")};
        CliResult r = runCli(m_dir.path(),
                             {s("--db"), tables(), s("generate"), s("--buildings"), s("12,27"), s("--out"), office},
                             {s("LANG=es_AR.UTF-8"), s("LC_ALL=es_AR.UTF-8")});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        r = runCli(m_dir.path(),
                   {s("--db"), tables(), s("generate"), s("--buildings"), s("12,27"), s("--out"), scheduled},
                   noDesktop + QStringList{s("LANG=C"), s("LC_ALL=C")});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        for (const char *settlement : {"/12/ABRIL 2024/", "/27/ABRIL 2024/"}) {
            const QStringList pdfs = pdfsIn(office + s(settlement));
            QVERIFY(!pdfs.isEmpty());
            QCOMPARE(pdfsIn(scheduled + s(settlement)), pdfs);
            for (const QString &pdf : pdfs) {
                const QString text = pdfText(office + s(settlement) + pdf);
                QVERIFY(text.contains(QRegularExpression(s("\\d\\.\\d{3},\\d{2}"))));
                QCOMPARE(pdfText(scheduled + s(settlement) + pdf), text);
                QCOMPARE(mail::sendjournal::fileHash(scheduled + s(settlement) + pdf),
                         mail::sendjournal::fileHash(office + s(settlement) + pdf));
            }
        }
    }

private:
    QString tables() const { return m_dir.filePath(s("Tablas")); }
    QString brokenTables() const { return m_dir.filePath(s("TablasSin31")); }

    // IrvaMailer.dat as the settings dialog writes it, and Irvalta.ini
    // trusting the test server's certificate, in `folder`.
    void writeMailSettings(const QString &folder, int port)
    {
        const mailsettings::MailSettings values{s("127.0.0.1"),      QString::number(port),
                                                s("administracion"), s("Clave-4711"),
                                                QString(),           s("Administración <envios@oficina.com.ar>")};
        const Status written = mailsettings::writeSettingsFile(
            folder + s("/IrvaMailer.dat"),
            mailsettings::settingsFileLines(values, QByteArray(data::kDefaultPasswordKey)));
        QVERIFY2(written, qPrintable(written.error()));
        QVERIFY(writeFile(folder + s("/Irvalta.ini"),
                          "[Correo]\r\nArchivoCA=" + m_certificate.toUtf8()
                              + "\r\nEsperaConexion=10\r\nEsperaRespuesta=20\r\n"));
    }

    QTemporaryDir m_dir;
    QString m_certificate;
    QString m_key;
};

IRVALTA_TEST(TestMonth)
#include "TestMonth.moc"

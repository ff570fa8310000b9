/*
 * Runs smtp_server.py under python3 as a child process and reads back what it stored. start()
 * turns Options into command-line flags and waits for the script's first stdout line, "PORT n".
 * The script then writes into the object's temporary folder. It keeps one .json file per message,
 * auth.jsonl and commands.jsonl for attempts and commands, and a "holding" marker file. The
 * readers scan that folder on each call, so they show the state at that moment. stop(), also
 * called by the destructor, kills the process.
 */
#include "SmtpTestServer.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

namespace {

// A fixed interpreter path; on a system without it the server fails to start and start() returns
// false.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(IRVALTA_SOURCE_DIR "/tests/support/smtp_server.py");
// Used both for the process to start and for each wait for its first line of output.
constexpr int kStartMilliseconds = 20000;

} // namespace

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

bool SmtpTestServer::start(const Options &options)
{
    QStringList arguments{kScript,      QStringLiteral("--dir"),      m_folder.path(), QStringLiteral("--user"),
                          options.user, QStringLiteral("--password"), options.password};
    if (!options.certificate.isEmpty())
        arguments << QStringLiteral("--cert") << options.certificate << QStringLiteral("--key") << options.key;
    if (options.plainAuth)
        arguments << QStringLiteral("--plain-auth");
    // 0 or less leaves out --size, so the script's default applies.
    if (options.sizeLimit > 0)
        arguments << QStringLiteral("--size") << QString::number(options.sizeLimit);
    // These are always passed; the default of -1 keeps each behaviour off.
    arguments << QStringLiteral("--refuse-after") << QString::number(options.refuseAfter)
              << QStringLiteral("--hold-mail") << QString::number(options.holdMail) << QStringLiteral("--hold-data")
              << QString::number(options.holdData);
    if (!options.journal.isEmpty())
        arguments << QStringLiteral("--journal") << options.journal << QStringLiteral("--journal-folder-after")
                  << QString::number(options.journalFolderAfter);
    if (options.quitSilent)
        arguments << QStringLiteral("--quit-silent");
    if (options.notSmtp)
        arguments << QStringLiteral("--not-smtp");
    // The script's standard error goes straight to the test's, leaving standard output for the
    // port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(kPython, arguments);
    if (!m_process.waitForStarted(kStartMilliseconds)) {
        m_error = m_process.errorString();
        return false;
    }
    QByteArray output;
    // Output can arrive in pieces, so it accumulates until the first newline. Each wait may take
    // up to 20 s.
    while (!output.contains('\n')) {
        if (!m_process.waitForReadyRead(kStartMilliseconds)) {
            m_error = QStringLiteral("the SMTP server did not start: ") + QString::fromUtf8(output);
            stop();
            return false;
        }
        output += m_process.readAllStandardOutput();
    }
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    // For example, "PORT 2525" gives 2525. Any other line, or a number that is not positive, gives
    // 0 and fails the start.
    m_port = line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
    if (m_port <= 0) {
        m_error = QStringLiteral("unexpected server output: ") + QString::fromUtf8(line);
        stop();
        return false;
    }
    return true;
}

void SmtpTestServer::stop()
{
    // Does nothing if the process is not running, so calling it again from the destructor after a
    // failed start is harmless.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> list;
    const QDir folder(m_folder.path());
    // Sorted by file name, so the order follows the names the script gives. A file that does not
    // parse yields an empty object.
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        list.append(QJsonDocument::fromJson(readAll(folder.filePath(name))).object());
    return list;
}

namespace {

QList<QJsonObject> jsonLines(const QString &path)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : readAll(path).split('\n')) {
        // Skipped blank lines include the one after the final newline.
        if (!line.isEmpty())
            list.append(QJsonDocument::fromJson(line).object());
    }
    return list;
}

} // namespace

QList<QJsonObject> SmtpTestServer::authAttempts() const
{
    return jsonLines(QDir(m_folder.path()).filePath(QStringLiteral("auth.jsonl")));
}

QList<QJsonObject> SmtpTestServer::commands() const
{
    return jsonLines(QDir(m_folder.path()).filePath(QStringLiteral("commands.jsonl")));
}

bool SmtpTestServer::holding() const
{
    // Looked up anew on each call, so a test can poll it while the server holds a MAIL or data.
    return QFile::exists(QDir(m_folder.path()).filePath(QStringLiteral("holding")));
}

QByteArray SmtpTestServer::storedBytes() const
{
    QByteArray all;
    const QDir folder(m_folder.path());
    // Takes every file in the folder in name order, including the JSON and journal files, not only
    // message bodies.
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        all += readAll(folder.filePath(name));
    return all;
}

// The certificate and key paths are filled in before openssl runs, so they are set even when it
// fails.
bool SmtpTestServer::makeCertificate(const QString &folder, QString *certificate, QString *key, QString *error)
{
    *certificate = QDir(folder).filePath(QStringLiteral("cert.pem"));
    *key = QDir(folder).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // Merged output lets the failure message carry whatever openssl printed.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), *key, QStringLiteral("-out"), *certificate, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAll()) + openssl.errorString();
        openssl.kill();
        openssl.waitForFinished(5000);
        return false;
    }
    return true;
}

QJsonObject SmtpTestServer::parse(const QByteArray &bytes)
{
    // QTemporaryFile deletes its file only when destroyed, so it still exists after close() while
    // Python reads it.
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(bytes);
    file.close();
    QProcess python;
    python.start(kPython, {kScript, QStringLiteral("--parse"), file.fileName()});
    // A timeout gives an empty object. So does a failure to open the temporary file, or output
    // that is not a JSON object.
    if (!python.waitForFinished(30000)) {
        python.kill();
        python.waitForFinished(5000);
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Headers are an array of [name, value] pairs. Names match regardless of case, and the first match
// wins.
QString header(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &pair : message.value(QStringLiteral("headers")).toArray()) {
        if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.toArray().at(1).toString();
    }
    return QStringLiteral("<none>");
}

QStringList strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

QStringList deliveredTo(const SmtpTestServer &server)
{
    QStringList list;
    for (const QJsonObject &message : server.messages())
        list.append(header(message, QStringLiteral("To")));
    return list;
}

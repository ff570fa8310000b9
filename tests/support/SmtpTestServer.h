#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The Python SMTP server of smtp_server.py, run for one test. The process is
// killed when the object goes, whatever way the test ends; the script also
// ends by itself when its standard input closes or after a few minutes.
class SmtpTestServer {
public:
    struct Options {
        QString user;
        QString password;
        QString certificate; // PEM certificate and key: STARTTLS offered
        QString key;
        bool plainAuth = false; // AUTH offered without TLS
        qint64 sizeLimit = 0;   // SIZE advertised and enforced; 0: the server's default
        int refuseAfter = -1;   // MAIL refused once this many messages are stored
        int holdMail = -1;      // the MAIL after this many is held, once
        int holdData = -1;      // the data after this many messages is held, once
        QString journal{};          // a folder takes this file's place ...
        int journalFolderAfter = -1; // ... once this many messages are stored
        bool quitSilent = false;     // QUIT gets no answer
        bool notSmtp = false;        // every connection is greeted with a line that is not SMTP
    };

    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Starts the server and waits for its port; false with `error()` set.
    bool start(const Options &options);
    void stop();
    int port() const { return m_port; }
    QString error() const { return m_error; }

    // The messages received so far, in order: envelope and parsed message.
    QList<QJsonObject> messages() const;
    QList<QJsonObject> authAttempts() const;
    // The MAIL, NOOP and QUIT commands received, in order: command, tls, auth.
    QList<QJsonObject> commands() const;
    // Whether a held MAIL or data is waiting now.
    bool holding() const;
    // Every byte the server stored.
    QByteArray storedBytes() const;

    // A self-signed certificate for 127.0.0.1 made with openssl in `folder`.
    static bool makeCertificate(const QString &folder, QString *certificate, QString *key, QString *error);
    // The parse of message bytes by Python's email package, as the server stores it.
    static QJsonObject parse(const QByteArray &bytes);

private:
    QProcess m_process;
    QTemporaryDir m_folder;
    int m_port = 0;
    QString m_error;
};

// Reading the messages the server stored (messages()):
// the first header of that name, "<none>" when there is none;
QString header(const QJsonObject &message, const QString &name);
// the strings of a JSON array, in order;
QStringList strings(const QJsonValue &array);
// the To header of every message received, in order.
QStringList deliveredTo(const SmtpTestServer &server);

#pragma once

#include <QString>

namespace irvalta::mail {

// The mail account as the settings files give it, the password already
// deciphered. The sending run only reads these values.
struct SmtpSettings {
    QString host;     // SMTP
    QString port;     // PORT, decimal text as typed; checked when it is used
    QString user;     // USER; empty means no login
    QString password; // PASS; never logged or shown
    QString cc;       // CC: blind copies, addresses separated by "," or ";"
    QString mail;     // MAIL: sender and reply-to, a display name may precede the address

    // The provider host whose submission port is fixed: with this host
    // (compared with case) the port is `tlsPort` whatever PORT says.
    QString tlsHost = QStringLiteral("smtp.gmail.com");
    int tlsPort = 587;
    // Extra trusted certificates (PEM) for an office's own server, on top of
    // the system's trusted certificates. Empty: the system's only.
    QString caFile;
    // Lets the password go over a connection that is not encrypted when the
    // server offers no STARTTLS. Off unless the user switches it on.
    bool allowPlainLogin = false;
    // Name that opens the footer of every message; empty: the office's name.
    QString senderName;

    // The office's own cap on a message's size in bytes, on top of what the
    // server declares; 0: no cap.
    qint64 maxMessageBytes = 0;

    int connectTimeoutSeconds = 30;
    // Longest wait for one server reply before the session is given up.
    int responseTimeoutSeconds = 60;
};

} // namespace irvalta::mail

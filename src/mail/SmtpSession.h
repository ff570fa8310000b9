#pragma once

#include "mail/MailMessage.h"
#include "mail/SmtpSettings.h"

#include <QString>
#include <functional>

namespace irvalta::mail {

// Where and how a message goes.
struct SmtpEndpoint {
    QString host;
    int port = 0;
    bool implicitTls = false; // port 465: TLS from the first byte
    bool requireTls = false;  // STARTTLS or give up; otherwise STARTTLS when offered
    QString error;            // the settings cannot make a session (no host, PORT not a number)
};

// The provider host of `tlsHost` (compared with case) always uses `tlsPort`
// and TLS; any other host uses PORT. TLS is required whenever a password would
// be sent, unless `allowPlainLogin` is set; without a login STARTTLS is still
// used whenever the server offers it. The server certificate is always checked.
SmtpEndpoint smtpEndpoint(const SmtpSettings &settings);

enum class SendOutcome {
    Sent,      // the server accepted the message (it answered the end of data)
    Cancelled, // cancelled before the whole message was handed over; not delivered
    Refused,   // the server refused this message's recipient for good; the session itself worked
    // The server had every byte of the message, but the connection ended
    // (closed, silent, or an answer that is not SMTP) before its answer to
    // it: the message may have been delivered, and must not go again unless
    // the office asks.
    PossiblyDelivered,
    Failed,
};

struct SendResult {
    SendOutcome outcome = SendOutcome::Failed;
    QString cause;       // one line for the user unless Sent or Cancelled; never holds the password
    QString serverReply; // the server's own answer when it refused
    QByteArray messageId{}; // the message's Message-ID, once it was made
};

// What the session calls while it waits on the network. All may be empty.
struct SmtpHooks {
    std::function<void()> processEvents;   // let the caller's pending events run
    std::function<bool()> cancelRequested; // polled with the events
    // The server has accepted the message (it answered the end of data);
    // called at once, before the session says QUIT and waits for its answer.
    std::function<void()> accepted;
};

// One SMTP session for one message: connect, TLS, login, send, quit. A
// permanent refusal (5xx) of a recipient, or of the data of a message with a
// single recipient, is `Refused`: that message cannot go, the next may. The
// transfer runs on curl's multi interface in small polling steps (at most
// 50 ms), calling `processEvents` between them, so the caller stays
// responsive without a thread. A cancel seen before the message has been
// handed over in full aborts the transfer (the server never gets the end of
// data); once it has, the session waits for the server's answer so that a
// delivered message is never reported as not sent because of the cancel.
SendResult sendSmtp(const SmtpSettings &settings, const ComposedMessage &message, const SmtpHooks &hooks);

struct ConnectionCheck {
    bool ok = false;
    QString report; // lines for the user, in Spanish; never holds the password
};

// "Probar conexión": the session of a message (the same endpoint, TLS and
// login rules, the same waiting with `processEvents`) up to the login, then a
// NOOP and QUIT; nothing is sent. The report says whether the connection was
// encrypted and whether the server took the user and password, or why the
// session failed. A cancel ends the check at once.
ConnectionCheck checkSmtpConnection(const SmtpSettings &settings, const SmtpHooks &hooks);

struct ServerLimits {
    bool answered = false; // the session got as far as the login
    qint64 sizeLimit = 0;  // SIZE of the server's EHLO answer in bytes; 0: none declared
};

// The largest message the server takes, asked as "Probar conexión" asks:
// a session up to the login, a NOOP and QUIT; nothing is sent.
ServerLimits queryServerLimits(const SmtpSettings &settings, const SmtpHooks &hooks);

} // namespace irvalta::mail

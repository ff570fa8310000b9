#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::mail {

// The values that replace the message template's placeholders.
struct BodyValues {
    QString period;  // [PERIODO]: the settlement's description
    QString dueDate; // [VENCIMIENTO]: its due date as regional short date text
    QString total;   // [TOTAL]: the row's Total column
};

enum class BodyKind { Html, Plain };

// Replaces, in every line and in this order, every [PERIODO], [VENCIMIENTO]
// and [TOTAL] written in any mix of upper and lower case. In the HTML body the
// due date and the total are set in bold and the values are HTML-escaped; the
// template's own markup passes unchanged.
void FillBodyPlaceholders(QStringList &lines, const BodyValues &values, BodyKind kind);

// The two bodies of an owner's message, line by line, from the template lines
// (empty when there is no template). `senderName` opens the footer.
QStringList htmlBodyLines(const QStringList &templateLines, const BodyValues &values, const QString &senderName);
QStringList plainBodyLines(const QStringList &templateLines, const BodyValues &values, const QString &senderName);

// Everything one owner's message is made of.
struct OwnerMessage {
    QString sender;      // MAIL setting: From and Reply-To
    QString recipient;   // To: one address or a list separated by ";"
    QString blindCopies; // CC setting: envelope recipients only, never a header
    QString subject;
    QString documentPath;   // attached first, when the file exists
    QStringList extraFiles; // attached after it in this order, each when it exists
    QStringList bodyTemplate;
    BodyValues values;
    QString senderName;
    QDateTime date;
};

// A message ready for the SMTP session.
struct ComposedMessage {
    QByteArray envelopeFrom;              // MAIL FROM address
    QList<QByteArray> envelopeRecipients; // RCPT TO addresses: To, then the blind copies
    QByteArray bytes;                     // the message, CR LF line ends
    QByteArray messageId;                 // the Message-ID header's value, with its angle brackets
    QStringList attachmentNames;
};

struct Composition {
    ComposedMessage message;
    QString error; // empty when the message was made
};

// Builds the message: a "multipart/alternative" of the plain and the HTML
// body, inside a "multipart/mixed" with the attachments when there is at least
// one. Texts go as UTF-8 quoted-printable, attachments as base64 with the
// content type of their extension. `uniqueId` makes the boundaries and the
// Message-ID (random when empty).
Composition composeOwnerMessage(const OwnerMessage &input, const QByteArray &uniqueId = {});

} // namespace irvalta::mail

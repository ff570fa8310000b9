/*
 * Turns one owner's data into a complete Internet message. The template lines get their
 * placeholders filled twice, once escaped for HTML and once plain, and both bodies go as
 * quoted-printable parts of a multipart/alternative. That part is wrapped in a multipart/mixed
 * with base64 file parts when any file is attached. The headers are written first and the body
 * appended after them, so the body's own Content-Type line closes the header block. The mime
 * helpers do all encoding and folding; this file decides structure and order.
 */
#include "mail/MailMessage.h"

#include "mail/Mime.h"
#include "util/FileProblem.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <cerrno>

namespace irvalta::mail {

namespace {

const QByteArray kCrLf("\r\n");

// Case-insensitive, so [periodo] and [Periodo] are replaced too.
void replaceAll(QString &line, const QString &placeholder, const QString &value)
{
    line.replace(placeholder, value, Qt::CaseInsensitive);
}

QByteArray textPart(const QByteArray &subtype, const QStringList &lines)
{
    return "Content-Type: text/" + subtype
        + "; charset=UTF-8\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        + mime::quotedPrintable(lines);
}

QByteArray multipart(const QByteArray &subtype, const QByteArray &boundary, const QList<QByteArray> &parts)
{
    // The blank line after Content-Type ends the multipart's headers; each part follows a
    // "--boundary" line, and "--boundary--" closes the whole.
    QByteArray out = "Content-Type: multipart/" + subtype + "; boundary=\"" + boundary + "\"\r\n\r\n";
    for (const QByteArray &part : parts)
        out += "--" + boundary + kCrLf + part + kCrLf;
    return out + "--" + boundary + "--" + kCrLf;
}

QByteArray contentTypeOf(const QString &path)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Only the extension is looked at; an unknown one, or one that maps to the default type, goes
    // as application/octet-stream.
    return type.isValid() && !type.isDefault() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
}

QString senderDomain(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}

} // namespace

void FillBodyPlaceholders(QStringList &lines, const BodyValues &values, BodyKind kind)
{
    const bool html = kind == BodyKind::Html;
    // Only the values are escaped; template lines may carry markup of their own.
    const QString period = html ? values.period.toHtmlEscaped() : values.period;
    const QString dueDate = html
        ? QStringLiteral("<strong>") + values.dueDate.toHtmlEscaped() + QStringLiteral("</strong>")
        : values.dueDate;
    const QString total = html ? QStringLiteral("<strong>") + values.total.toHtmlEscaped() + QStringLiteral("</strong>")
                               : values.total;
    for (QString &line : lines) {
        replaceAll(line, QStringLiteral("[PERIODO]"), period);
        replaceAll(line, QStringLiteral("[VENCIMIENTO]"), dueDate);
        replaceAll(line, QStringLiteral("[TOTAL]"), total);
    }
}

QStringList htmlBodyLines(const QStringList &templateLines, const BodyValues &values, const QString &senderName)
{
    QStringList filled = templateLines;
    FillBodyPlaceholders(filled, values, BodyKind::Html);
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("body {"),
        QStringLiteral("\tfont-family: Arial, Helvetica, sans-serif;"),
        QStringLiteral("\tfont-size: 10pt;"),
        QStringLiteral("}"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
    };
    for (const QString &line : filled)
        lines.append(QStringLiteral("<p>") + line + QStringLiteral("</p>"));
    // The sender name is escaped like the values; the fixed markup around it is not.
    lines << QStringLiteral("<br />") << QStringLiteral("<br />") << QStringLiteral("<p><hr/>")
          << senderName.toHtmlEscaped() + QStringLiteral(" | Enviado con <strong>Irvalta</strong></p>")
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QStringList plainBodyLines(const QStringList &templateLines, const BodyValues &values, const QString &senderName)
{
    QStringList lines = templateLines;
    FillBodyPlaceholders(lines, values, BodyKind::Plain);
    lines << QString() << QString() << QString(20, QLatin1Char('-'))
          << senderName + QStringLiteral(" | Enviado con Irvalta");
    return lines;
}

Composition composeOwnerMessage(const OwnerMessage &input, const QByteArray &uniqueId)
{
    Composition result;
    ComposedMessage &message = result.message;

    const mime::Mailbox sender = mime::parseMailbox(input.sender);
    // Checked before anything else, so a message without sender or To never opens a file.
    if (sender.address.isEmpty()) {
        result.error = QStringLiteral("Falta el mail del remitente.");
        return result;
    }
    const QList<mime::Mailbox> to = mime::parseMailboxList(input.recipient);
    if (to.isEmpty()) {
        result.error = QStringLiteral("Falta el mail del destinatario.");
        return result;
    }
    message.envelopeFrom = sender.address.toLatin1();
    QList<QByteArray> toFields;
    for (const mime::Mailbox &mailbox : to) {
        // To addresses go first in envelopeRecipients, then the blind copies, which appear in no
        // header.
        message.envelopeRecipients.append(mailbox.address.toLatin1());
        toFields.append(mime::formatMailbox(mailbox));
    }
    for (const mime::Mailbox &mailbox : mime::parseMailboxList(input.blindCopies))
        message.envelopeRecipients.append(mailbox.address.toLatin1());

    QList<QByteArray> attachments;
    QStringList paths{input.documentPath};
    paths += input.extraFiles;
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo info(path);
        // An empty path, a missing path or a path that is not a file is skipped without error;
        // only a file that exists but cannot be opened stops the message.
        if (path.isEmpty() || !info.isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // The envelope fields already filled stay in result, but error is set with the path
            // and the system's reason.
            result.error = QStringLiteral("No se pudo leer el archivo %1: %2").arg(path, readProblem(path, errno));
            return result;
        }
        const QString name = info.fileName();
        attachments.append("Content-Type: " + contentTypeOf(path) + mime::fileNameParameter("name", name)
                           + "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment"
                           + mime::fileNameParameter("filename", name) + "\r\n\r\n"
                           + mime::base64Lines(file.readAll()));
        message.attachmentNames.append(name);
    }

    // Id128 gives 32 hex digits without braces or dashes, so the id fits in boundaries and in the
    // Message-ID; a fixed uniqueId makes the output repeatable.
    const QByteArray id = uniqueId.isEmpty() ? QUuid::createUuid().toByteArray(QUuid::Id128) : uniqueId;
    // "=_" cannot occur in base64 or quoted-printable text, so no part can
    // contain a boundary line.
    const QByteArray alternative = multipart(
        "alternative", "=_alt_" + id,
        {textPart("plain", plainBodyLines(input.bodyTemplate, input.values, input.senderName)),
         textPart("html", htmlBodyLines(input.bodyTemplate, input.values, input.senderName))});
    QByteArray body;
    if (attachments.isEmpty()) {
        body = alternative;
    } else {
        // The alternative becomes the first part of the mixed one, ahead of the files in the order
        // they were listed.
        attachments.prepend(alternative);
        body = multipart("mixed", "=_mix_" + id, attachments);
    }

    const QByteArray from = mime::formatMailbox(sender);
    QByteArray &out = message.bytes;
    out += "Date: " + mime::dateField(input.date) + kCrLf;
    out += "From: " + from + kCrLf;
    out += "Reply-To: " + from + kCrLf;
    // Each further To mailbox goes on a folded line starting with a blank.
    out += "To: " + toFields.join(",\r\n ") + kCrLf;
    out += mime::unstructuredField("Subject", input.subject);
    message.messageId = '<' + id + '@' + senderDomain(sender.address).toLatin1() + '>';
    out += "Message-ID: " + message.messageId + kCrLf;
    out += "X-Mailer: Irva Mailer\r\n";
    out += "MIME-Version: 1.0\r\n";
    // body starts with its own Content-Type line and blank line, which complete the header block.
    out += body;
    return result;
}

} // namespace irvalta::mail

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::mail::mime {

// Pieces of an Internet message (RFC 5322, MIME, RFC 2047/2231), each giving
// the bytes that go on the wire with CR LF line ends.

// Lines of text as UTF-8 quoted-printable, a hard line break after every line,
// no encoded line longer than 76 characters.
QByteArray quotedPrintable(const QStringList &lines);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray &data);

// A whole unstructured header field ("Subject: ...\r\n"), folded. Text that is
// not plain printable ASCII goes as UTF-8 encoded words; line breaks inside
// the text become blanks so that a value can never start another header.
QByteArray unstructuredField(const QByteArray &name, const QString &text);

struct Mailbox {
    QString name;    // display name, may be empty
    QString address; // addr-spec
};
// "Name <address>", "\"Name\" <address>" or a bare address.
Mailbox parseMailbox(const QString &text);
// The mailbox for a From, Reply-To or To field that starts at `column`: the
// name quoted or encoded as needed, then the address in angle brackets.
QByteArray formatMailbox(const Mailbox &mailbox, int column = 10);
// Addresses of a list separated by "," or ";", blanks around them dropped.
QList<Mailbox> parseMailboxList(const QString &text);

// The date as RFC 5322 writes it: "Sat, 12 Dec 2026 22:50:27 -0300".
QByteArray dateField(const QDateTime &dateTime);

// A file name parameter ("; filename=\"a.pdf\""): quoted when ASCII,
// RFC 2231 UTF-8 percent-encoding otherwise.
QByteArray fileNameParameter(const QByteArray &parameter, const QString &fileName);

} // namespace irvalta::mail::mime

/*
 * Makes the pieces of a message as they go on the wire: quoted-printable and base64 bodies, folded
 * Subject fields, mailboxes with quoted or encoded display names, the date and file name
 * parameters. Unstructured text and display names share one test, isPlainPrintable. Text that
 * passes goes as ASCII; anything else goes as RFC 2047 encoded words, cut by encodedWords and laid
 * out by foldWords. Every result already carries its CR LF line ends.
 */
#include "mail/Mime.h"

#include <QLocale>
#include <QTimeZone>

namespace irvalta::mail::mime {

namespace {

constexpr int kMaxEncodedLine = 76;
const QByteArray kCrLf("\r\n");

char hexDigit(int value)
{
    return "0123456789ABCDEF"[value & 15];
}

QByteArray quotedPrintableLine(const QByteArray &line)
{
    QByteArray out;
    int column = 0;
    const auto put = [&](const QByteArray &piece) {
        // Keep room for the "=" of a soft line break.
        if (column + piece.size() > kMaxEncodedLine - 1) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const uchar c = uchar(line.at(i));
        const bool last = i == line.size() - 1;
        // Blanks at the end of a line would be stripped in transit.
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        if (literal)
            put(QByteArray(1, char(c)));
        else
            put(QByteArray(1, '=') + hexDigit(c >> 4) + hexDigit(c));
    }
    return out;
}

bool isPlainPrintable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    // A literal "=?" would be read back as the start of an encoded word.
    return !text.contains(QStringLiteral("=?"));
}

QString withoutLineBreaks(const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

// Encoded words of at most `firstRoom` characters on the first line and 75
// after, never splitting a character's UTF-8 bytes.
QList<QByteArray> encodedWords(const QString &text, int firstRoom)
{
    static const QByteArray open("=?UTF-8?B?");
    static const QByteArray close("?=");
    QList<QByteArray> words;
    QByteArray chunk;
    int room = firstRoom;
    // The bytes that fit one word: room 75 gives (75 − 12) / 4 × 3 = 45 bytes, which make 60
    // base64 characters, 72 with the delimiters.
    const auto maxBytes = [&] { return (room - int(open.size() + close.size())) / 4 * 3; };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes never split between
        // two words.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (!chunk.isEmpty() && chunk.size() + bytes.size() > maxBytes()) {
            words.append(open + chunk.toBase64() + close);
            chunk.clear();
            room = kMaxEncodedLine - 1;
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(open + chunk.toBase64() + close);
    return words;
}

// Joins words with blanks, breaking lines before a word that would pass
// 78 characters.
QByteArray foldWords(const QByteArray &head, const QList<QByteArray> &words)
{
    QByteArray out = head;
    qsizetype column = head.size();
    bool first = true;
    for (const QByteArray &word : words) {
        // The first word is never moved, even when head plus word passes 78.
        if (!first && column + 1 + word.size() > 78) {
            out += "\r\n";
            column = 0;
        }
        // A head ending in a blank, such as "Subject: ", supplies the blank before the first word.
        if (!first || !head.endsWith(' ')) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

QByteArray displayName(const QString &name, int column)
{
    static const QString atomSpecials = QStringLiteral("()<>[]:;@\\,.\"");
    if (!isPlainPrintable(name))
        return encodedWords(name, kMaxEncodedLine - column).join("\r\n ");
    bool needsQuotes = false;
    for (const QChar c : name)
        needsQuotes = needsQuotes || atomSpecials.contains(c);
    if (!needsQuotes)
        return name.toLatin1();
    QByteArray quoted("\"");
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += '\\';
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

} // namespace

QByteArray quotedPrintable(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += quotedPrintableLine(line.toUtf8()) + kCrLf;
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / kMaxEncodedLine * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += kMaxEncodedLine)
        out += encoded.mid(i, kMaxEncodedLine) + kCrLf;
    return out;
}

QByteArray unstructuredField(const QByteArray &name, const QString &text)
{
    const QString flat = withoutLineBreaks(text);
    const QByteArray head = name + ": ";
    if (isPlainPrintable(flat))
        return foldWords(head, flat.toLatin1().split(' ')) + kCrLf;
    // "Subject: " is 9 characters, so the first word gets room 67, that is (67 − 12) / 4 × 3 = 39
    // bytes.
    return foldWords(head, encodedWords(flat, kMaxEncodedLine - int(head.size()))) + kCrLf;
}

Mailbox parseMailbox(const QString &text)
{
    const QString flat = withoutLineBreaks(text).trimmed();
    const qsizetype open = flat.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = open < 0 ? -1 : flat.indexOf(QLatin1Char('>'), open);
    // Without a "<...>" pair the whole text is the address and the name is empty.
    if (close < 0)
        return {QString(), flat};
    QString name = flat.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return {name, flat.mid(open + 1, close - open - 1).trimmed()};
}

QByteArray formatMailbox(const Mailbox &mailbox, int column)
{
    // Addresses are checked ASCII; anything else is dropped rather than sent raw.
    const QByteArray address = mailbox.address.toLatin1();
    if (mailbox.name.isEmpty())
        return address;
    const QByteArray name = displayName(mailbox.name, column);
    const QByteArray angle = '<' + address + '>';
    const qsizetype lineStart = name.lastIndexOf('\n');
    // The length of the line the name ends on: the column plus the name when it is one line, or
    // the part after its last line break.
    const qsizetype lastLine = lineStart < 0 ? column + name.size() : name.size() - lineStart - 1;
    // The address moves to a folded line of its own when it would pass 78 characters.
    return name + (lastLine + 1 + angle.size() > 78 ? "\r\n " : " ") + angle;
}

QList<Mailbox> parseMailboxList(const QString &text)
{
    QList<Mailbox> list;
    QString unified = text;
    unified.replace(QLatin1Char(';'), QLatin1Char(','));
    for (const QString &part : unified.split(QLatin1Char(','))) {
        const Mailbox mailbox = parseMailbox(part);
        // Empty pieces, such as the one after a final ";", give no address and are dropped.
        if (!mailbox.address.isEmpty())
            list.append(mailbox);
    }
    return list;
}

QByteArray dateField(const QDateTime &dateTime)
{
    const QLocale c = QLocale::c();
    // Minutes east of UTC: −10 800 seconds gives −180, written as "-0300".
    const int offset = dateTime.offsetFromUtc() / 60;
    const int absolute = offset < 0 ? -offset : offset;
    // The C locale keeps day and month names in English whatever the system language.
    return c.toString(dateTime, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + (offset < 0 ? '-' : '+')
        + QByteArray::number(absolute / 60).rightJustified(2, '0')
        + QByteArray::number(absolute % 60).rightJustified(2, '0');
}

QByteArray fileNameParameter(const QByteArray &parameter, const QString &fileName)
{
    if (isPlainPrintable(fileName)) {
        QByteArray quoted;
        for (const QChar c : fileName) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                quoted += '\\';
            quoted += char(c.unicode());
        }
        return "; " + parameter + "=\"" + quoted + '"';
    }
    // Non-ASCII characters go as percent-escaped UTF-8 bytes.
    return "; " + parameter + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

} // namespace irvalta::mail::mime

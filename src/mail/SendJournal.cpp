/*
 * Keeps the send journal, a tab-separated text file in the settlement folder, one line per
 * accepted or possibly delivered message. lineOf turns an Entry into a CR LF line, and append adds
 * that line and forces it to disk. read splits the file back into entries through parse, falls
 * back to parseTorn for a line cut short after its owner code, and collects the numbers of every
 * other line. sentOwners keeps each owner's latest entry and compares its stored hash with
 * fileHash of the owner's document as it is now. checkWritable creates the file when it is
 * missing.
 */
#include "mail/SendJournal.h"

#include "util/FileProblem.h"
#include "util/PlatformFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace irvalta::mail::sendjournal {

namespace {

constexpr char kSeparator = '\t';
// Fields of an accepted message's line; a possibly delivered one has two more, the marker and the
// cause.
constexpr int kFieldCount = 5;
const QByteArray kPossiblyDelivered = QByteArrayLiteral("posiblemente entregado");

// Tab, CR and LF become spaces, so free text can neither add a field nor end the line early:
// "a@x\tb@y" is written as "a@x b@y". Only the addresses and the cause pass through here.
QByteArray field(QString text)
{
    text.replace(QLatin1Char(kSeparator), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.toUtf8();
}

QByteArray lineOf(const Entry &entry)
{
    // The field order here is the order parse reads back, by index 0 to 4.
    QByteArray line = QByteArray::number(entry.ownerCode) + kSeparator + entry.time.toString(Qt::ISODate).toLatin1()
        + kSeparator + entry.documentHash + kSeparator + entry.messageId + kSeparator + field(entry.addresses);
    // The marker and the cause are added only when there is a cause, which gives seven fields;
    // parse looks for the marker at index 5.
    if (!entry.possiblyDelivered.isEmpty())
        line += kSeparator + kPossiblyDelivered + kSeparator + field(entry.possiblyDelivered);
    // read splits the file on LF and then chops the CR.
    return line + "\r\n";
}

bool isHexDigest(const QByteArray &text)
{
    // Exactly 64 characters, and only lower-case hex: an upper-case digest does not read.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<Entry> parse(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(kSeparator);
    // A seven-field line counts only when field 5 is exactly the marker; any other field count,
    // six for one, is unreadable.
    const bool possibly = fields.size() == kFieldCount + 2 && fields[kFieldCount] == kPossiblyDelivered;
    if (fields.size() != kFieldCount && !possibly)
        return std::nullopt;
    Entry entry;
    bool ok = false;
    entry.ownerCode = fields[0].toInt(&ok);
    entry.time = QDateTime::fromString(QString::fromLatin1(fields[1]), Qt::ISODate);
    entry.documentHash = fields[2];
    entry.messageId = fields[3];
    entry.addresses = QString::fromUtf8(fields[4]);
    if (possibly)
        entry.possiblyDelivered = QString::fromUtf8(fields[kFieldCount + 1]);
    // All fields are filled before the checks. The message id and the addresses are not checked
    // and may be empty.
    if (!ok || !entry.time.isValid() || !isHexDigest(entry.documentHash))
        return std::nullopt;
    return entry;
}

// A line whose write was cut after its owner code: the server had accepted
// that owner's message (a line is written only then), but what it was is lost.
std::optional<Entry> parseTorn(const QByteArray &line)
{
    const qsizetype tab = line.indexOf(kSeparator);
    bool ok = false;
    // The code must come before a tab at a position past 0, and it must be positive. A line
    // without a tab gives -1 and is refused. Any line that parse refused and that starts with a
    // positive number and a tab lands here, whatever follows.
    const int code = tab > 0 ? line.left(tab).toInt(&ok) : 0;
    if (!ok || code <= 0)
        return std::nullopt;
    Entry entry;
    entry.ownerCode = code;
    // The time is the second field if that field is whole; otherwise the time stays invalid, and
    // nothing here requires it to be valid.
    entry.time = QDateTime::fromString(QString::fromLatin1(line.mid(tab + 1).split(kSeparator).constFirst()),
                                       Qt::ISODate);
    // A non-empty cause makes sentOwners report this owner as PossiblyDelivered when this is his
    // latest entry.
    entry.possiblyDelivered = QStringLiteral("su anotación en el registro quedó cortada; el servidor ya había "
                                             "aceptado el mensaje");
    return entry;
}

// Whether the file ends in the middle of a line (a write that was cut).
bool endsTorn(const QString &filePath)
{
    QFile file(filePath);
    // A missing, unopenable or empty file counts as not torn, so append prepends nothing.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    file.seek(file.size() - 1);
    char last = 0;
    // Only LF counts as a line end: a file whose last byte is a lone CR counts as torn.
    return file.getChar(&last) && last != '\n';
}

QString linesText(const QList<int> &numbers)
{
    QStringList shown;
    // At most the first ten numbers are listed: twelve bad lines show "1, …, 10" followed by " y
    // otras".
    for (const int n : numbers.mid(0, 10))
        shown.append(QString::number(n));
    QString text = shown.join(QStringLiteral(", "));
    if (numbers.size() > 10)
        text += QStringLiteral(" y otras");
    return text;
}

} // namespace

QString fileName()
{
    return QStringLiteral("Enviados.txt");
}

QString path(const QString &settlementFolder)
{
    return QDir(settlementFolder).filePath(fileName());
}

Status append(const QString &settlementFolder, const Entry &entry)
{
    const QString filePath = path(settlementFolder);
    // This is taken before opening, because opening for append creates the file.
    const bool existed = QFile::exists(filePath);
    QByteArray bytes = lineOf(entry);
    // The CR LF ends the torn line so the new line starts on its own; the torn text stays as its
    // own line, which read later takes through parseTorn or reports.
    if (existed && endsTorn(filePath))
        bytes.prepend("\r\n");
    QFile file(filePath);
    // errno is cleared so that a failure reports this call's cause and not an earlier one.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Failure{fileProblem(filePath, errno)};
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush() || !platform::syncFile(file.handle()))
        return Failure{fileProblem(filePath, errno != 0 ? errno : ENOSPC)};
    if (!existed)
        platform::syncFolder(settlementFolder);
    return {};
}

Status checkWritable(const QString &settlementFolder)
{
    const QString filePath = path(settlementFolder);
    const bool existed = QFile::exists(filePath);
    QFile file(filePath);
    errno = 0;
    // A blockage at the path refuses the journal before it is opened; the open creates a missing
    // file.
    if (!replaceBlockage(filePath).isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Failure{QStringLiteral("No se puede escribir el registro de envíos %1: %2.")
                           .arg(QDir::toNativeSeparators(filePath), fileProblem(filePath, errno))};
    // Only a file created here is closed and its folder synced; an existing file is left
    // untouched.
    if (!existed) {
        file.close();
        platform::syncFolder(settlementFolder);
    }
    return {};
}

Result<Journal> read(const QString &settlementFolder)
{
    const QString filePath = path(settlementFolder);
    if (!QFileInfo::exists(filePath))
        return Journal{};
    QFile file(filePath);
    errno = 0;
    // A folder standing at the path is refused without being opened, and it gets its own cause in
    // the message.
    const bool opened = !QFileInfo(filePath).isDir() && file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("No se puede leer el registro de envíos %1: %2.")
                           .arg(QDir::toNativeSeparators(filePath),
                                QFileInfo(filePath).isDir() ? QStringLiteral("en su lugar hay una carpeta")
                                                            : fileProblem(filePath, errno))};
    // A file that ends in LF leaves an empty last piece, which is dropped; empty pieces in the
    // middle are kept in the list, so i + 1 stays the line number in the file.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    Journal journal;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray &line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // parseTorn is tried only after parse has refused the line.
        if (std::optional<Entry> entry = parse(line); entry || (entry = parseTorn(line)))
            journal.entries.append(*entry);
        else
            journal.unreadableLines.append(int(i + 1));
    }
    return journal;
}

QString unreadableText(const QString &settlementFolder, const Journal &journal)
{
    const qsizetype count = journal.unreadableLines.size();
    // An empty text tells the caller that it may send.
    if (count == 0)
        return {};
    return QStringLiteral("El registro de envíos %1 tiene %2 que no se %3 leer (%4 %5). Esas líneas pueden ser de "
                          "propietarios que ya recibieron su mensaje: no se envía nada hasta que se corrijan o se "
                          "borren.")
        .arg(QDir::toNativeSeparators(path(settlementFolder)),
             count == 1 ? QStringLiteral("una línea") : QStringLiteral("%1 líneas").arg(count),
             count == 1 ? QStringLiteral("puede") : QStringLiteral("pueden"),
             count == 1 ? QStringLiteral("línea") : QStringLiteral("líneas"), linesText(journal.unreadableLines));
}

QByteArray fileHash(const QString &filePath)
{
    QFile file(filePath);
    // An unreadable or missing document hashes to empty, which never equals a stored 64-character
    // digest, so sentOwners calls it DocumentChanged.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    const QByteArray stamp("/CreationDate (");
    // Only the first /CreationDate is taken out, up to the first ')' after it; without that ')',
    // nothing is removed.
    if (const qsizetype at = bytes.indexOf(stamp); at >= 0) {
        const qsizetype end = bytes.indexOf(')', at + stamp.size());
        if (end >= 0)
            bytes.remove(at, end + 1 - at);
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QHash<int, OwnerSent> sentOwners(const Journal &journal, const std::function<QString(int ownerCode)> &documentPath)
{
    QHash<int, OwnerSent> owners;
    for (const Entry &entry : journal.entries)
        owners[entry.ownerCode].last = entry;
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        // A possibly delivered latest entry is not compared with the document.
        if (!it->last.possiblyDelivered.isEmpty()) {
            it->state = SentState::PossiblyDelivered;
            continue;
        }
        // documentPath is called once for each owner named.
        const bool same = fileHash(documentPath(it.key())) == it->last.documentHash;
        it->state = same ? SentState::Sent : SentState::DocumentChanged;
    }
    return owners;
}

} // namespace irvalta::mail::sendjournal

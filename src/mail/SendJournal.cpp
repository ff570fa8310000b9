#include "mail/SendJournal.h"

#include "util/PlatformFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

namespace irvalta::mail::sendjournal {

namespace {

constexpr char kSeparator = '\t';
constexpr int kFieldCount = 5;

QByteArray lineOf(const Entry &entry)
{
    QString addresses = entry.addresses;
    addresses.replace(QLatin1Char(kSeparator), QLatin1Char(' '));
    return QByteArray::number(entry.ownerCode) + kSeparator + entry.time.toString(Qt::ISODate).toLatin1() + kSeparator
        + entry.documentHash + kSeparator + entry.messageId + kSeparator + addresses.toUtf8() + "\r\n";
}

bool isHexDigest(const QByteArray &text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<Entry> parse(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(kSeparator);
    if (fields.size() != kFieldCount)
        return std::nullopt;
    Entry entry;
    bool ok = false;
    entry.ownerCode = fields[0].toInt(&ok);
    entry.time = QDateTime::fromString(QString::fromLatin1(fields[1]), Qt::ISODate);
    entry.documentHash = fields[2];
    entry.messageId = fields[3];
    entry.addresses = QString::fromUtf8(fields[4]);
    if (!ok || !entry.time.isValid() || !isHexDigest(entry.documentHash))
        return std::nullopt;
    return entry;
}

// Whether the file ends in the middle of a line (a write that was cut).
bool endsTorn(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    file.seek(file.size() - 1);
    char last = 0;
    return file.getChar(&last) && last != '\n';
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
    const bool existed = QFile::exists(filePath);
    QByteArray bytes = lineOf(entry);
    if (existed && endsTorn(filePath))
        bytes.prepend("\r\n");
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Failure{file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Failure{file.errorString()};
    if (!platform::syncFile(file.handle()))
        return Failure{QStringLiteral("no se pudo asegurar la escritura en el disco")};
    if (!existed)
        platform::syncFolder(settlementFolder); // a new file's name is only durable once its folder is
    return {};
}

QList<Entry> read(const QString &settlementFolder)
{
    QFile file(path(settlementFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // What follows the last line end is a line whose write was cut.
    lines.removeLast();
    QList<Entry> entries;
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (const std::optional<Entry> entry = parse(line))
            entries.append(*entry);
    }
    return entries;
}

QByteArray fileHash(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    const QByteArray stamp("/CreationDate (");
    if (const qsizetype at = bytes.indexOf(stamp); at >= 0) {
        const qsizetype end = bytes.indexOf(')', at + stamp.size());
        if (end >= 0)
            bytes.remove(at, end + 1 - at);
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QHash<int, OwnerSent> sentOwners(const QString &settlementFolder,
                                 const std::function<QString(int ownerCode)> &documentPath)
{
    QHash<int, OwnerSent> owners;
    for (const Entry &entry : read(settlementFolder))
        owners[entry.ownerCode].last = entry;
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        const bool same = fileHash(documentPath(it.key())) == it->last.documentHash;
        it->state = same ? SentState::Sent : SentState::DocumentChanged;
    }
    return owners;
}

} // namespace irvalta::mail::sendjournal

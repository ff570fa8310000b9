#include "TextFile.h"

#include "util/FileProblem.h"
#include "util/PlatformFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>

namespace irvalta {
namespace cp1252 {
namespace {

// Bytes 0x80..0x9F; the rest of the code page equals Latin-1. Unassigned
// bytes map to the C1 control of the same value, as Windows does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, char> &reverseTable()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHighControls[i], char(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(char(u));
        else
            bytes.append(reverseTable().value(u, '?'));
    }
    return bytes;
}

} // namespace cp1252

namespace textfile {

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.append(cp1252::decode(bytes.mid(start, stop - start)));
        start = end + 1;
    }
    return lines;
}

Status writeWhole(const QString &path, const QByteArray &bytes, SaveOptions options)
{
    const auto failed = [&path](int error) { return Failure{fileProblem(path, error)}; };
    // QSaveFile would replace a read-only file all the same; the office
    // marked it so on purpose.
    if (!replaceBlockage(path).isEmpty())
        return failed(0);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    // Narrowed before the first byte is written, whatever the old file's mode was.
    if (options.ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const int error = errno;
        file.cancelWriting();
        return failed(error);
    }
    // A write the disk takes only in part is not always an error of the
    // device, and commit() does not see a failed flush: every byte is checked
    // to be on the disk before the temporary file replaces the old one.
    errno = 0;
    const bool whole = file.write(bytes) == bytes.size() && file.flush()
        && (!options.syncToDisk || platform::syncFile(file.handle())) && file.size() == bytes.size();
    if (!whole) {
        const int error = errno != 0 ? errno : ENOSPC;
        file.cancelWriting();
        return failed(error);
    }
    errno = 0;
    if (!file.commit())
        return failed(errno);
    if (options.syncToDisk)
        platform::syncFolder(QFileInfo(path).absolutePath());
    return {};
}

Status writeLines(const QString &path, const QStringList &lines, SaveOptions options)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += cp1252::encode(line);
        bytes += "\r\n";
    }
    return writeWhole(path, bytes, options);
}

} // namespace textfile
} // namespace irvalta

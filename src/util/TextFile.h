#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace irvalta {

// Windows-1252, the code page of every text file and table of the office.
namespace cp1252 {
QString decode(const QByteArray &bytes);
// Characters outside the code page become "?".
QByteArray encode(const QString &text);
} // namespace cp1252

// Windows-1252 text files made of lines ending in CR LF.
namespace textfile {

// The file's lines; a lone LF also ends a line, and a last line without an
// end is kept. Empty when the file cannot be read.
std::optional<QStringList> readLines(const QString &path);

// How a file is saved. A file holding a password, even enciphered, is
// readable by its owner only. A file that can be made again from the
// tables (a PDF) need not wait for the disk to confirm it; settings, logs
// and journals do.
struct SaveOptions {
    bool ownerOnly = false;
    bool syncToDisk = true;
};

// Writes the bytes to a temporary file beside `path` and renames it over
// `path` only once every byte reached the file (written, flushed, and synced
// unless told otherwise), so the old file stays whole until the new one is
// complete: a full disk leaves the old file as it was. A read-only file is
// left alone. A failure says why, in Spanish, for a message that names the
// file.
Status writeWhole(const QString &path, const QByteArray &bytes, SaveOptions options = {});

// The same for lines, each followed by CR LF, in Windows-1252.
Status writeLines(const QString &path, const QStringList &lines, SaveOptions options = {});

} // namespace textfile
} // namespace irvalta

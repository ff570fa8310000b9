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

// Writes the lines, each followed by CR LF, to a temporary file beside
// `path` and renames it over `path`, so the old file stays whole until the
// new one is complete. A failure carries the system's error text.
Status writeLines(const QString &path, const QStringList &lines);

// The same all-or-nothing replacement for raw bytes.
Status writeWhole(const QString &path, const QByteArray &bytes);

} // namespace textfile
} // namespace irvalta

#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: files of its own to hand to readers that
// take paths, and a way to stop the run when a property does not hold.
namespace irvalta::fuzz {

// `fileName` in a folder of this process's own, removed when it ends.
QString scratchPath(const QString &fileName);

// Replaces the file at `path` with the bytes.
void writeFile(const QString &path, const QByteArray &bytes);

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Aborts, which libFuzzer records as a crash with the input that caused it.
[[noreturn]] void broken(const char *property);

} // namespace irvalta::fuzz

#pragma once

// What files need from the operating system beyond Qt: the Linux and the
// Windows way of each, side by side in PlatformFiles.cpp (the one file of
// util with Windows code).

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

namespace irvalta::platform {

// What tells that a file was replaced or written since it was last looked at:
// its size, its modification time and which file of which volume it is.
struct FileIdentity {
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch; Windows counts in steps of 100 ns
    quint64 file = 0;      // inode, or Windows' file index
    quint64 volume = 0;    // device, or Windows' volume serial number
    bool operator==(const FileIdentity &) const = default;
};
// Nothing when the file cannot be looked at.
std::optional<FileIdentity> fileIdentity(const QString &path);

// True when another program holds the file: it cannot be opened for
// writing, or another program keeps a lock on it (flock on Linux; on Windows
// an open that shares no writing, or a locked range, as the administration
// program keeps on the tables it has open).
bool heldByAnother(const QString &path);

// True when another program keeps this one from reading the file: on
// Windows, an open that shares no reading or a locked range over its start
// (the administration program's exclusive use of a table); never on Linux,
// where locks do not stop reading.
bool readBlockedByAnother(const QString &path);

// A read-only stdio stream over `bytes`, which must outlive it: the bytes
// themselves (fmemopen) on Linux; on Windows, which has no such stream, a
// temporary copy that the system deletes when the stream is closed.
// nullptr when it cannot be made.
std::FILE *openReadStream(QByteArray &bytes);

// Makes what was written to the open file `handle` (QFile::handle()) durable
// on the disk; false when the system says it could not.
bool syncFile(int handle);
// Makes a new file's name in `folder` durable (Linux); Windows keeps names
// with the file, so there it does nothing.
void syncFolder(const QString &folder);

// Takes the system's exclusive lock on the open file `handle` without
// waiting (flock; LockFileEx on Windows); false when another process holds
// it. The system lets it go when the file is closed or the process ends.
bool lockExclusively(int handle);

} // namespace irvalta::platform

/*
 * Wraps the file operations that differ between Windows and POSIX, with one implementation each,
 * chosen when compiling. These cover a file's identity (size, modification time, file number and
 * volume) for telling whether it changed, probes for another program holding or blocking the file,
 * a read stream over bytes in memory, syncing to disk, and a non-blocking exclusive lock.
 */
#include "util/PlatformFiles.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <QTemporaryFile>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace irvalta::platform {

#ifdef _WIN32

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    // Shares everything: the administration program may have the file open.
    const HANDLE file = CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // FILE_FLAG_BACKUP_SEMANTICS lets the open succeed on a folder too; a failed open gives no
    // identity.
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    FileIdentity identity;
    identity.size = qint64(quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    const quint64 written = quint64(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    // The last-write time comes in 100-nanosecond ticks, so multiplying by 100 gives nanoseconds.
    identity.modifiedNs = qint64(written) * 100; // from 1601; only differences matter
    identity.file = quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    identity.volume = info.dwVolumeSerialNumber;
    return identity;
}

bool heldByAnother(const QString &path)
{
    // An open for writing that shares reading and writing fails while another
    // program has the file open without sharing writing.
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened, including a missing one, counts as held.
    if (file == INVALID_HANDLE_VALUE)
        return true;
    // A range another program keeps locked.
    OVERLAPPED at{};
    // Tries to lock the whole range, MAXDWORD for both halves of the length, without waiting; on
    // success the lock is released at once.
    const bool locked = !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                                    &at);
    if (!locked)
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &at);
    CloseHandle(file);
    return locked;
}

bool readBlockedByAnother(const QString &path)
{
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION;
    char first[512];
    DWORD read = 0;
    // Reads up to the first 512 bytes, which fails with a lock violation when another program
    // holds that range locked.
    const bool blocked = !ReadFile(file, first, sizeof first, &read, nullptr) && GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return blocked;
}

std::FILE *openReadStream(QByteArray &bytes)
{
    QString name;
    {
        // The bytes go to a temporary file that is kept after the QTemporaryFile closes, because
        // _wfopen reopens it by name.
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/irvalta-XXXXXX.tmp"));
        copy.setAutoRemove(false);
        if (!copy.open())
            return nullptr;
        name = copy.fileName();
        const bool written = copy.write(bytes) == bytes.size() && copy.flush();
        copy.close();
        if (!written) {
            QFile::remove(name);
            return nullptr;
        }
    }
    // "D": deleted when closed; "T": kept in memory as far as possible.
    std::FILE *stream = _wfopen(native(name).c_str(), L"rbDT");
    if (!stream)
        QFile::remove(name);
    return stream;
}

bool syncFile(int handle)
{
    return _commit(handle) == 0;
}

void syncFolder(const QString &) {}

bool lockExclusively(int handle)
{
    // The locked byte lies far past what the file holds, so that another
    // program can still read the holder's note.
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    OVERLAPPED where{};
    where.OffsetHigh = 1;
    return file != INVALID_HANDLE_VALUE
        && LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
}

#else

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.size = st.st_size;
    identity.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    identity.file = st.st_ino;
    identity.volume = st.st_dev;
    return identity;
}

bool heldByAnother(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // With LOCK_NB, flock fails at once while another descriptor holds a flock on the file.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

bool readBlockedByAnother(const QString &)
{
    // Always false on POSIX, where the locks used here do not stop reading.
    return false;
}

std::FILE *openReadStream(QByteArray &bytes)
{
    // The stream reads the bytes in place, so they must stay alive and unchanged until the stream
    // is closed.
    return fmemopen(bytes.data(), size_t(bytes.size()), "rb");
}

bool syncFile(int handle)
{
    return ::fsync(handle) == 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool lockExclusively(int handle)
{
    // The lock lasts while this open file stays open, and LOCK_NB makes a lock already held fail
    // at once instead of waiting.
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0;
}

#endif

} // namespace irvalta::platform

/*
 * Flushes an open file's written data, and on POSIX a folder's entries, onto the disk. Each
 * platform has its own implementation, chosen when compiling, so that a caller can sync a file and
 * then its folder to make a new name durable.
 */
#include "util/DiskSync.h"

#include <QFile>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace irvalta::disk {

#ifdef _WIN32

bool syncFile(QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

void syncFolder(const QString &)
{
    // NTFS makes a rename durable with the file's own flush.
}

#else

bool syncFile(QFileDevice &file)
{
    return file.handle() >= 0 && ::fsync(file.handle()) == 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace irvalta::disk

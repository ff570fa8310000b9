/*
 * Holds a file open so that other opens of it fail until the object is destroyed. On Windows it
 * opens the file sharing nothing; elsewhere it takes an exclusive flock. held() tells whether this
 * worked.
 */
#include "HeldFile.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#ifdef _WIN32

HeldFile::HeldFile(const QString &path)
{
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        m_handle = file;
        m_held = true;
    }
}

HeldFile::~HeldFile()
{
    if (m_handle)
        CloseHandle(m_handle);
}

#else

HeldFile::HeldFile(const QString &path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Held only if both the open and the lock succeed. If flock fails, m_fd stays open so the
    // destructor can close it.
    m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
}

HeldFile::~HeldFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

#endif

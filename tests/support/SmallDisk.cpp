/*
 * Gives tests a small, full-able disk or a file-size limit. A tmpfs of the requested size is
 * mounted on a temporary folder; mounted() is false when mount fails. fill() then uses up all but
 * a few bytes of it. limitFileSizes sets the soft RLIMIT_FSIZE instead.
 */
#include "SmallDisk.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <sys/statvfs.h>

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!m_folder.isValid())
        return;
    QProcess mount;
    // The size is in bytes: 65536 gives "size=65536".
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), path()});
    // Counts as mounted only if mount finished within 10 s and exited normally with code 0.
    m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}

SmallDisk::~SmallDisk()
{
    if (!m_mounted)
        return;
    QProcess umount;
    // -l detaches the mount even while files in it are open. This runs before m_folder's
    // destructor removes the folder.
    umount.start(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
    umount.waitForFinished(10000);
}

bool SmallDisk::fill(qint64 leave)
{
    struct statvfs fs {};
    if (!m_mounted || ::statvfs(QFile::encodeName(path()).constData(), &fs) != 0)
        return false;
    // Counts the blocks an unprivileged process may still use.
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(path() + QStringLiteral("/relleno"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, 'x');
    // For example, with 8192 bytes free and leave 1000, one 4096-byte block is written and then
    // 3096 bytes.
    qint64 left = free - leave;
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, block.size());
        // Stops at the first short write or failed flush, yet still returns true.
        if (filler.write(block.constData(), n) != n || !filler.flush())
            break;
        left -= n;
    }
    return true;
}

qint64 limitFileSizes(qint64 bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // -1 stands for no limit. Passing the returned value back in restores the earlier limit.
    const qint64 previous = limit.rlim_cur == RLIM_INFINITY ? -1 : qint64(limit.rlim_cur);
    limit.rlim_cur = bytes < 0 ? RLIM_INFINITY : rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

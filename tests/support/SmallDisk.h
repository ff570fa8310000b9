#pragma once

#include <QString>
#include <QTemporaryDir>

// A disk of a few kilobytes of its own for the tests of a full disk: a
// tmpfs mounted on a temporary folder, where the system lets the test mount
// one (as root). Where it does not, `mounted()` is false and the test limits
// the size of the files a process may write instead (limitFileSizes), which
// the system refuses in the same way.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_folder.path(); }
    // Takes every free byte of the disk but `leave`, in a file of its own.
    bool fill(qint64 leave = 0);

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

// From now on files of this process (and of the processes it starts) may
// not grow past `bytes`: a write beyond fails as on a full disk (EFBIG)
// instead of killing the process. Gives back the limit it replaced.
qint64 limitFileSizes(qint64 bytes);

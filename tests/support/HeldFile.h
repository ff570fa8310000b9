#pragma once

#include <QString>

// A file held by "another program", as the administration program holds a
// table: an exclusive flock on Linux, an open that shares nothing on
// Windows. Released when destroyed.
class HeldFile {
public:
    explicit HeldFile(const QString &path);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held = false;
    void *m_handle = nullptr; // Windows
    int m_fd = -1;            // Linux
};

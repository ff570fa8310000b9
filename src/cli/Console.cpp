/*
 * Gives the command line its standard output and error as unbuffered write-only devices.
 * openStandardStream asks consoleOf whether the stream is a Windows console. A console gets a
 * WideConsole, which turns the UTF-8 bytes of a QTextStream into UTF-16 for WriteConsoleW. Any
 * other stream gets a QFile over the FILE, which writes the bytes unchanged.
 */
#include "Console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QFile>

namespace irvalta::cli {

namespace {

#ifdef _WIN32
// Text written to a Windows console. A write may end inside a character's
// UTF-8 bytes: those wait for the next write.
class WideConsole : public QIODevice
{
public:
    explicit WideConsole(HANDLE console) : m_console(console) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        // Only the bytes up to the last whole character are converted; the rest stay in m_pending
        // for the next write.
        const qsizetype whole = completeLength(m_pending);
        const std::wstring text = QString::fromUtf8(m_pending.first(whole)).toStdWString();
        m_pending.remove(0, whole);
        for (size_t done = 0; done < text.size();) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<size_t>(text.size() - done, 8192));
            if (!WriteConsoleW(m_console, text.data() + done, chunk, &written, nullptr) || written == 0)
                return -1;
            done += written;
        }
        // The whole size is reported as taken, held-back bytes included, so the stream never
        // writes them a second time.
        return size;
    }

private:
    // The length of the bytes that end on a whole UTF-8 character.
    static qsizetype completeLength(const QByteArray &bytes)
    {
        qsizetype start = bytes.size();
        // Steps back over at most three trailing continuation bytes. Example: a write ending in E2
        // 82 stops on E2, which needs 3 bytes but has 2, so both bytes wait for the next write.
        while (start > 0 && (uchar(bytes[start - 1]) & 0xC0) == 0x80 && bytes.size() - start < 3)
            --start;
        if (start == 0)
            return bytes.size();
        const uchar lead = uchar(bytes[start - 1]);
        const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return bytes.size() - (start - 1) >= need ? bytes.size() : start - 1;
    }

    HANDLE m_console;
    QByteArray m_pending;
};

HANDLE consoleOf(FILE *stream)
{
    const HANDLE handle = HANDLE(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe handle, which then gets nullptr and the QFile path.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}
#endif

} // namespace

std::unique_ptr<QIODevice> openStandardStream(FILE *stream)
{
#ifdef _WIN32
    if (const HANDLE console = consoleOf(stream))
        return std::make_unique<WideConsole>(console);
#endif
    auto file = std::make_unique<QFile>();
    file->open(stream, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return file;
}

bool outputIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

} // namespace irvalta::cli

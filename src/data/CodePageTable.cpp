#include "data/CodePageTable.h"

#include <QByteArray>
#include <QChar>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace irvalta::data {

#ifdef _WIN32

std::optional<std::array<char16_t, 256>> systemCodePageTable(int number)
{
    CPINFO info{};
    if (number <= 0 || !GetCPInfo(UINT(number), &info) || info.MaxCharSize != 1)
        return std::nullopt;
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char in = char(b);
        wchar_t out[2];
        // MB_ERR_INVALID_CHARS: a byte the code page leaves undefined fails
        // instead of becoming the code page's default character.
        const int written = MultiByteToWideChar(UINT(number), MB_ERR_INVALID_CHARS, &in, 1, out, 2);
        table[b] = written == 1 ? char16_t(out[0]) : char16_t(QChar::ReplacementCharacter);
    }
    return table;
}

#else

std::optional<std::array<char16_t, 256>> systemCodePageTable(int number)
{
    // One byte at a time: a double-byte code page fails on its lead bytes.
    const QByteArray name = "CP" + QByteArray::number(number);
    const iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return std::nullopt;
    std::array<char16_t, 256> table{};
    bool singleByte = true;
    for (int b = 0; b < 256 && singleByte; ++b) {
        char in = char(b);
        char out[8];
        char *inPtr = &in;
        char *outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == EINVAL)
                singleByte = false; // an incomplete sequence: a lead byte
            table[b] = QChar::ReplacementCharacter;
        } else if (sizeof out - outLeft == 2) {
            table[b] = char16_t(quint8(out[0]) | quint8(out[1]) << 8);
        } else {
            table[b] = QChar::ReplacementCharacter;
        }
    }
    iconv_close(cd);
    if (!singleByte)
        return std::nullopt;
    return table;
}

#endif

} // namespace irvalta::data

/*
 * Turns bytes into uppercase hex digits and back with a keystream cipher keyed by 1 to 16 bytes.
 * For each byte, Pc1::schedule derives a 16-bit word from the current key bytes, and mask folds it
 * into the byte XORed with the data. The plaintext byte is then XORed into every key byte, so each
 * later mask depends on all earlier plaintext. Encryption and decryption stay in step only because
 * both call schedule and then mixPlainByte with the plaintext byte, in that order.
 */
#include "mail/Cryptico.h"

#include <array>
#include <cstdint>
#include <utility>

namespace irvalta::cryptico {
namespace {

constexpr int kMaxKeyBytes = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// PC1 generator state; all words are 16-bit and wrap around.
class Pc1 {
public:
    explicit Pc1(const QByteArray &key)
    {
        for (int i = 0; i < key.size(); ++i)
            m_key[i] = static_cast<std::uint8_t>(key[i]);
    }

    // Derives the next keystream word A from the current key bytes.
    std::uint16_t schedule()
    {
        // Eight words, each XORed with the one before; m_n picks the word step works on and is
        // reset so the next call starts again at 0.
        m_w[0] = word(0);
        std::uint16_t a = step();
        for (int m = 1; m < 8; ++m) {
            m_w[m] = m_w[m - 1] ^ word(2 * m);
            a ^= step();
        }
        m_n = 0;
        return a;
    }

    void mixPlainByte(std::uint8_t plain)
    {
        for (auto &k : m_key)
            k ^= plain;
    }

private:
    // Big-endian word from two key bytes; bytes past a short key stay zero, so a 3-byte key gives
    // word(2) = key[2] << 8.
    std::uint16_t word(int i) const { return std::uint16_t((m_key[i] << 8) | m_key[i + 1]); }

    std::uint16_t step()
    {
        std::uint16_t d = m_c + m_n;
        std::uint16_t a = m_w[m_n];
        std::uint16_t c = 346;
        std::swap(a, m_s);
        std::swap(a, d);
        if (a != 0)
            a = std::uint16_t(a * 20021u);
        std::swap(a, c);
        if (a != 0) {
            a = std::uint16_t(a * m_s);
            c = std::uint16_t(a + c);
        }
        std::swap(a, m_s);
        a = std::uint16_t(a * 20021u);
        d = std::uint16_t(c + d);
        a = std::uint16_t(a + 1);
        m_c = d;
        m_w[m_n] = a;
        ++m_n;
        return a ^ d;
    }

    std::array<std::uint8_t, kMaxKeyBytes> m_key{};
    std::array<std::uint16_t, 8> m_w{};
    std::uint16_t m_c = 0;
    std::uint16_t m_s = 0;
    std::uint16_t m_n = 0;
};

bool usableKey(const QByteArray &key)
{
    return !key.isEmpty() && key.size() <= kMaxKeyBytes;
}

// Anything but an uppercase hex digit reads as 0, so 'a' decodes as 0.
int hexValue(QChar c)
{
    for (int i = 0; i < 16; ++i)
        if (c == QLatin1Char(kHexDigits[i]))
            return i;
    return 0;
}

// Folds both halves: 0x1234 gives 0x12 ^ 0x34 = 0x26.
std::uint8_t mask(std::uint16_t a)
{
    return std::uint8_t((a >> 8) ^ (a & 0xFF));
}

} // namespace

QString EncryptToHex(const QByteArray &text, const QByteArray &key)
{
    // Empty text, or a key that is empty or over 16 bytes, gives an empty string.
    if (text.isEmpty() || !usableKey(key))
        return {};
    Pc1 cipher(key);
    QString result;
    result.reserve(text.size() * 2);
    for (const char c : text) {
        const auto plain = static_cast<std::uint8_t>(c);
        const std::uint16_t a = cipher.schedule();
        cipher.mixPlainByte(plain);
        const std::uint8_t x = plain ^ mask(a);
        result += QLatin1Char(kHexDigits[x >> 4]);
        result += QLatin1Char(kHexDigits[x & 0x0F]);
    }
    return result;
}

QByteArray DecryptFromHex(const QString &hex, const QByteArray &key)
{
    if (hex.isEmpty() || !usableKey(key))
        return {};
    Pc1 cipher(key);
    QByteArray result;
    // A trailing odd digit is ignored.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        std::uint8_t x = std::uint8_t(hexValue(hex[i]) * 16 + hexValue(hex[i + 1]));
        x ^= mask(cipher.schedule());
        cipher.mixPlainByte(x);
        // A decrypted zero byte ends the result; any bytes after it are dropped.
        if (x == 0)
            break;
        result.append(char(x));
    }
    return result;
}

} // namespace irvalta::cryptico

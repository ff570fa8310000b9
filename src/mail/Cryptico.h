#pragma once

#include <QByteArray>
#include <QString>

namespace irvalta {

// The password cipher of the settings file: the 128-bit PC1 stream cipher,
// each output byte written as two upper-case hexadecimal digits.
namespace cryptico {

// Empty when the text is empty or the key is empty or longer than 16 bytes.
QString EncryptToHex(const QByteArray &text, const QByteArray &key);
// Characters other than "0123456789ABCDEF" count as 0 (lower case too); a
// final odd character is ignored; the result stops at the first zero byte.
QByteArray DecryptFromHex(const QString &hex, const QByteArray &key);

} // namespace cryptico
} // namespace irvalta

#pragma once

#include <QByteArray>
#include <QString>

namespace irvalta {

// The password cipher of the settings file: the 128-bit PC1 stream cipher,
// each output byte written as two upper-case hexadecimal digits.
namespace cryptico {

// The key the settings file has always been written with. It is the default
// of the "password key" setting, so files written by earlier versions still
// read.
inline constexpr char kDefaultPasswordKey[] = "7C19E2A0F5B3D";

// Empty when the text is empty or the key is empty or longer than 16 bytes.
QString EncryptToHex(const QByteArray &text, const QByteArray &key);
// Characters other than "0123456789ABCDEF" count as 0 (lower case too); a
// final odd character is ignored; the result stops at the first zero byte.
QByteArray DecryptFromHex(const QString &hex, const QByteArray &key);

} // namespace cryptico
} // namespace irvalta

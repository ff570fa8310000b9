// The password cipher: arbitrary text deciphered under a key of 0 to 16
// bytes (the first byte gives its length), and any text with no zero byte
// enciphered and deciphered back to itself.
#include "FuzzSupport.h"
#include "mail/Cryptico.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytesOf(data + 1, size - 1);
    const qsizetype keySize = std::min<qsizetype>(data[0] % 17, input.size());
    const QByteArray key = input.left(keySize);
    const QByteArray text = input.mid(keySize);
    cryptico::DecryptFromHex(QString::fromLatin1(text), key);
    const QByteArray plain = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    const QString hex = cryptico::EncryptToHex(plain, key);
    if (!plain.isEmpty() && !key.isEmpty() && cryptico::DecryptFromHex(hex, key) != plain)
        fuzz::broken("a deciphered text differs from the one enciphered");
    return 0;
}

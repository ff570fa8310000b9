/*
 * Checks the hex cipher pair against one shared key: round trips, the shape of the output,
 * repeatable results, chaining from byte to byte, tolerance of hand-typed values, and the empty
 * results given for unusable inputs. Each test calls EncryptToHex and DecryptFromHex directly, and
 * no state carries from one test to the next.
 */
#include "TestCryptico.h"

#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "mail/Cryptico.h"

#include <QRegularExpression>
#include <QTest>

using namespace irvalta::cryptico;

namespace {
// One key, built once from the program's default password key, that every test here uses.
const QByteArray key(irvalta::data::kDefaultPasswordKey);
}

void TestCryptico::roundTrip_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("word") << QByteArray("secreto");
    QTest::newRow("accented, Windows-1252") << QByteArray("contrase\xf1"
                                                          "a");
    QTest::newRow("symbols") << QByteArray("P@ss w0rd=;\"'\\");
    QTest::newRow("long") << QByteArray(300, 'z');
}

void TestCryptico::roundTrip()
{
    QFETCH(QByteArray, password);
    const QString hex = EncryptToHex(password, key);
    // Each byte becomes two digits, so the seven-byte "secreto" gives fourteen characters.
    QCOMPARE(hex.size(), password.size() * 2);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(hex).hasMatch());
    QCOMPARE(DecryptFromHex(hex, key), password);
    // A different key must not give the text back.
    QVERIFY(DecryptFromHex(hex, "otra clave") != password);
}

void TestCryptico::sameTextSameDigits()
{
    QCOMPARE(EncryptToHex("secreto", key), EncryptToHex("secreto", key));
    // Each byte depends on the bytes before it, not only on its own value.
    const QString hex = EncryptToHex("aaaa", key);
    QVERIFY(hex.mid(0, 2) != hex.mid(2, 2) || hex.mid(2, 2) != hex.mid(4, 2));
}

void TestCryptico::everyByteRoundTrips()
{
    // Each pass builds a 20-byte window of byte values from 1 to 255 and never uses zero. For
    // first = 250 the bytes run from 251 to 255 and then wrap to 1. Across all passes, every
    // non-zero byte value is tried at several positions.
    for (int first = 1; first < 256; ++first) {
        QByteArray text;
        for (int b = first; b < first + 20; ++b)
            text.append(char(1 + (b % 255)));
        QCOMPARE(DecryptFromHex(EncryptToHex(text, key), key), text);
    }
}

void TestCryptico::handWrittenValuesDecipherWithoutError_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("lower case") << QStringLiteral("a1b2c3d4");
    QTest::newRow("non-hex") << QStringLiteral("ZZ-+!!??");
    QTest::newRow("odd length") << QStringLiteral("ABC");
    QTest::newRow("plain text") << QStringLiteral("mi clave");
}

void TestCryptico::handWrittenValuesDecipherWithoutError()
{
    QFETCH(QString, value);
    const QByteArray plain = DecryptFromHex(value, key);
    // Each plain byte needs two digits, so the three-digit "ABC" yields at most one byte, and no
    // decoded byte may be zero.
    QVERIFY(plain.size() <= value.size() / 2);
    QVERIFY(!plain.contains('\0'));
    // Lower-case digits count as zero, exactly as a "0" would.
    if (value == QStringLiteral("a1b2c3d4"))
        QCOMPARE(plain, DecryptFromHex(QStringLiteral("01020304"), key));
}

void TestCryptico::unusableInputsGiveNothing()
{
    // Empty text, an empty key or a 17-byte key each give an empty string, while a 16-byte key
    // still works.
    QCOMPARE(EncryptToHex(QByteArray(), key), QString());
    QCOMPARE(EncryptToHex("x", QByteArray()), QString());
    QCOMPARE(EncryptToHex("x", QByteArray(17, 'k')), QString());
    QVERIFY(!EncryptToHex("x", QByteArray(16, 'k')).isEmpty());
    QCOMPARE(DecryptFromHex(QString(), key), QByteArray());
    QCOMPARE(DecryptFromHex(QStringLiteral("AB"), QByteArray(17, 'k')), QByteArray());
}

IRVALTA_TEST(TestCryptico)

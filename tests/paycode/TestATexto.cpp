/*
 * Checks paycode::EnLetras, which writes a Money amount in Spanish words as the slip's
 * amount-in-words label shows it. The cases are integer parts up to billones with "con" and the
 * cents, masculine and feminine forms, rounding to whole cents, negative amounts and the extremes
 * of Money's 64-bit range. Each row is compared through slipWords, which fixes the currency and
 * cent words.
 */
#include "TestATexto.h"

#include "TestRegistry.h"
#include "paycode/ATexto.h"
#include "util/Money.h"

#include <QTest>
#include <limits>

using namespace irvalta;

// Money must be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(irvalta::Money)

namespace {

// As the slip fills LabelMontoEnLetras.
QString slipWords(Money amount, bool masculino = true)
{
    // The expected words show the currency word lowercased, although it is passed as "Pesos".
    return paycode::EnLetras(amount, QStringLiteral("Pesos"), QStringLiteral("ctvs."), masculino);
}

} // namespace

void TestATexto::enLetras_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<bool>("masculino");
    QTest::addColumn<QString>("words");

    // Amounts are converted to Money with fromDouble, so rounding to cents happens in the words,
    // as the 0.125 and 1234.999 rows show.
    const auto row = [](const char *name, double amount, bool masculino, const char16_t *words) {
        QTest::newRow(name) << Money::fromDouble(amount) << masculino << QString::fromUtf16(words);
    };
    row("1234.56", 1234.56, true, u"mil doscientos treinta y cuatro pesos con cincuenta y seis ctvs.");
    row("1", 1, true, u"un pesos");
    row("16", 16, true, u"dieciséis pesos");
    row("21", 21, true, u"veintiun pesos");
    row("22", 22, true, u"veintidós pesos");
    row("35", 35, true, u"treinta y cinco pesos");
    row("100", 100, true, u"cien pesos");
    row("101", 101, true, u"ciento un pesos");
    row("200", 200, true, u"doscientos pesos");
    row("515", 515, true, u"quinientos quince pesos");
    row("777", 777, true, u"setecientos setenta y siete pesos");
    row("1000", 1000, true, u"mil pesos");
    row("1001", 1001, true, u"mil un pesos");
    row("21000", 21000, true, u"veintiun mil pesos");
    row("999999", 999999, true, u"novecientos noventa y nueve mil novecientos noventa y nueve pesos");
    row("1000000", 1e6, true, u"un millón pesos");
    row("2500000", 2.5e6, true, u"dos millones quinientos mil pesos");
    row("10^12", 1e12, true, u"un billón pesos");
    row("10^12 + 10^9", 1e12 + 1e9, true, u"un billón mil millones pesos");
    // With no whole part, only the cents are written, without "pesos" or "con".
    row("0.50: no currency word", 0.50, true, u"cincuenta ctvs.");
    row("0.01", 0.01, true, u"un ctvs.");
    // 12.5 cents is an exact half and rounds away from zero to 13.
    row("half a cent away from zero", 0.125, true, u"trece ctvs.");
    row("0", 0, true, u"");
    // The sign is dropped: a negative amount gets the words of its magnitude.
    row("-1234.56", -1234.56, true, u"mil doscientos treinta y cuatro pesos con cincuenta y seis ctvs.");
    row("1234.999 rounds to 1235", 1234.999, true, u"mil doscientos treinta y cinco pesos");
    row("feminine 1", 1, false, u"una pesos");
    row("feminine 21", 21, false, u"veintiuna pesos");
    row("feminine 200", 200, false, u"doscientas pesos");
    row("feminine 0.01", 0.01, false, u"una ctvs.");
    // Feminine forms apply only to the units below a thousand. Millions stay masculine, as
    // 1000000021 shows with "veintiuna" only at the end.
    row("feminine 21 millions", 21e6, false, u"veintiun millones pesos");
    row("feminine 200 millions", 200e6, false, u"doscientos millones pesos");
    row("feminine 521 millions", 521e6, false, u"quinientos veintiun millones pesos");
    row("feminine 1000000021", 1000000021, false, u"mil millones veintiuna pesos");
}

void TestATexto::enLetras()
{
    QFETCH(Money, amount);
    QFETCH(bool, masculino);
    QFETCH(QString, words);
    QCOMPARE(slipWords(amount, masculino), words);
}

// Money's whole range has words: its largest amounts are below a thousand
// billones, and the most negative one has a magnitude too.
void TestATexto::moneyRange_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("words");
    const QString largest = QStringLiteral(
        "novecientos veintidós billones trescientos treinta y siete mil doscientos tres millones seiscientos "
        "ochenta y cinco mil cuatrocientos setenta y siete pesos con cincuenta y ocho ctvs.");
    // Units are ten-thousandths of a peso: 9223372036854775807 units are 922337203685477.5807
    // pesos, and 0.5807 rounds to 58 cents.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << largest;
    // The most negative value has magnitude 9223372036854775808, which gives …477.5808 pesos and
    // the same 58 cents.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << largest;
    QTest::newRow("one billón") << qint64(1000000000000) * Money::kScale << QStringLiteral("un billón pesos");
}

void TestATexto::moneyRange()
{
    QFETCH(qint64, units);
    QFETCH(QString, words);
    QCOMPARE(slipWords(Money::fromUnits(units)), words);
}

// The slip writes OwnerTotal, money with 4 decimals, in words under the
// printed total: an exact half cent rounds away from zero there, so it must
// here too.
void TestATexto::halfCentsOfMoney_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("words");
    const auto row = [](const char *name, qint64 units, const char16_t *words) {
        QTest::newRow(name) << units << QString::fromUtf16(words);
    };
    // 12345650 units are 1234.5650 pesos, an exact half cent, which rounds up to 57.
    row("1234.565", 12345650, u"mil doscientos treinta y cuatro pesos con cincuenta y siete ctvs.");
    row("0.265", 2650, u"veintisiete ctvs.");
    row("1.005", 10050, u"un pesos con un ctvs.");
    row("2.675", 26750, u"dos pesos con sesenta y ocho ctvs.");
    row("8.345", 83450, u"ocho pesos con treinta y cinco ctvs.");
    row("1000.015", 10000150, u"mil pesos con dos ctvs.");
    // Rounding carries into the pesos: 99999.995 becomes 100000.00, and zero cents write no "con"
    // part.
    row("99999.995", 999999950, u"cien mil pesos");
    // 0.4649 of a cent stays below the half and rounds down to 56.
    row("1234.5649 stays below", 12345649, u"mil doscientos treinta y cuatro pesos con cincuenta y seis ctvs.");
    row("-0.265", -2650, u"veintisiete ctvs.");
}

void TestATexto::halfCentsOfMoney()
{
    QFETCH(qint64, units);
    QFETCH(QString, words);
    QCOMPARE(slipWords(Money::fromUnits(units)), words);
}

IRVALTA_TEST(TestATexto)

/*
 * Checks the payment-code helpers and the four code builders against fixed expected values. Small
 * data-driven tests pin the pieces (check digits, date fields, the day-count field and the amount
 * field), and codes then compares whole codes built from a Slip whose defaults each row overrides
 * with designated initializers. build routes a Slip to the builder of its network, so codes and
 * refusals share it. A built PaymentCode carries either a code or an error, and each of those two
 * tests checks that the other one is empty.
 */
#include "TestPagoFacil.h"

#include "TestRegistry.h"
#include "paycode/PagoFacil.h"
#include "util/Date.h"

#include <QTest>
#include <limits>

using namespace irvalta;
using namespace irvalta::paycode;

namespace {

// Gives the date as the double day count the builders take; rows add fractions to it to show that
// only the whole day counts.
double day(int year, int month, int dayOfMonth)
{
    return dates::fromQDate(QDate(year, month, dayOfMonth));
}

// Chooses which builder build calls; only Rp reads number and only Roela reads holder.
enum class Network { Pf, Rp, Roela, Trv };

// The inputs of one slip; the defaults are those of a March 2024 settlement
// with a second due date ten days after the first.
struct Slip {
    Network network = Network::Pf;
    qint32 agreement = 1234;
    qint32 building = 12;
    qint32 unit = 7;
    // Zero-filled to 11 digits in RP codes: 00000000045.
    qint32 number = 45;
    // Kept as text so refusals can pass letters and blanks; ROELA zero-fills it to ten digits.
    QString holder = QStringLiteral("98765");
    double amount1 = 1500.00;
    // Day 70 of leap year 2024 (31 + 29 + 10), hence 24070 in PF and RP codes and 240310 in ROELA
    // and TRV; date2 gives 24080 and a ten-day gap, the 10 in RP and ROELA.
    double date1 = day(2024, 3, 10);
    // Exceeds amount1 by 30.00, which is the RP surcharge field 003000.
    double amount2 = 1530.00;
    double date2 = day(2024, 3, 20);
};

// Passes each builder only the Slip fields its signature takes.
PaymentCode build(const Slip &s)
{
    switch (s.network) {
    case Network::Pf:
        return BuildPfCode(s.agreement, s.building, s.unit, s.amount1, s.date1, s.amount2, s.date2);
    case Network::Rp:
        return BuildRpCode(s.agreement, s.building, s.unit, s.number, s.amount1, s.date1, s.amount2, s.date2);
    case Network::Roela:
        return BuildRoelaCode(s.agreement, s.building, s.unit, s.holder, s.amount1, s.date1, s.amount2, s.date2);
    case Network::Trv:
        return BuildTrvCode(s.agreement, s.building, s.unit, s.amount1, s.date1, s.amount2, s.date2);
    }
    // Reached only by a Network value outside the four enumerators, giving a default-constructed
    // PaymentCode.
    return {};
}

} // namespace

// Registers Slip with Qt's meta-type system, which QTest::addColumn<Slip> and QFETCH need; it sits
// outside the anonymous namespace because the macro specialises a template in the global
// namespace.
Q_DECLARE_METATYPE(Slip)

void TestPagoFacil::checkDigits_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("digit13579"); // -1: none
    QTest::addColumn<int>("digit31");
    QTest::newRow("123") << QStringLiteral("123") << 1 << 6;
    QTest::newRow("complement of 0 is 0") << QStringLiteral("0") << 0 << 0;
    QTest::newRow("weights cycle from the 6th digit") << QStringLiteral("111111") << 4 << 8;
    // Anything but digits gives no check digit, so a backwards days field such as 0-5 would get
    // none.
    QTest::newRow("minus sign") << QStringLiteral("0-5") << -1 << -1;
    QTest::newRow("letter") << QStringLiteral("12a") << -1 << -1;
}

void TestPagoFacil::checkDigits()
{
    QFETCH(QString, digits);
    QFETCH(int, digit13579);
    QFETCH(int, digit31);
    // value_or(-1) turns an absent digit into -1 so the optional result compares against a plain
    // int column.
    QCOMPARE(CheckDigit13579(digits).value_or(-1), digit13579);
    QCOMPARE(CheckDigit31(digits).value_or(-1), digit31);
}

void TestPagoFacil::dateFields_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("dayOfYear");
    // The short field is YYMMDD; the other is YY followed by the three-digit day of the year, 005
    // for 5 January.
    QTest::newRow("5 January 2009") << day(2009, 1, 5) << QStringLiteral("090105") << QStringLiteral("09005");
    // 366 because 2024 is a leap year.
    QTest::newRow("31 December 2024, leap year")
        << day(2024, 12, 31) << QStringLiteral("241231") << QStringLiteral("24366");
    // A 0.75 fraction still gives 10 March, day 070.
    QTest::newRow("time of day ignored") << day(2024, 3, 10) + 0.75 << QStringLiteral("240310")
                                         << QStringLiteral("24070");
    // The short date keeps two year digits and shows 00, while the day-of-year field grows to six
    // characters, 100001.
    QTest::newRow("2100 widens the year") << day(2100, 1, 1) << QStringLiteral("000101") << QStringLiteral("100001");
    // Dates the fields cannot show give an empty string rather than a cut field.
    QTest::newRow("past year 9999") << day(10000, 1, 1) << QString() << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString() << QString();
}

void TestPagoFacil::dateFields()
{
    QFETCH(double, date);
    QFETCH(QString, shortDate);
    QFETCH(QString, dayOfYear);
    QCOMPARE(ShortDate(date), shortDate);
    QCOMPARE(DayOfYearDate(date), dayOfYear);
}

void TestPagoFacil::daysField_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("field");
    // DaysField writes the whole days from date1 to date2 in two characters.
    QTest::newRow("same day") << 0.0 << QStringLiteral("00");
    QTest::newRow("one digit") << 5.0 << QStringLiteral("05");
    // Truncated: 9.9 days count as 9.
    QTest::newRow("fraction dropped") << 9.9 << QStringLiteral("09");
    QTest::newRow("ten") << 10.0 << QStringLiteral("10");
    QTest::newRow("99") << 99.0 << QStringLiteral("99");
    // Gaps of 100 days or more come out as 00 rather than three digits; the 150-day RP row relies
    // on this.
    QTest::newRow("100 does not fit") << 100.0 << QStringLiteral("00");
    QTest::newRow("150 does not fit") << 150.0 << QStringLiteral("00");
    // -0.5 truncates to 0, so it reads as the same day.
    QTest::newRow("half a day back") << -0.5 << QStringLiteral("00");
    // A negative whole gap keeps its sign inside the zero fill; RP refuses a second date earlier
    // than the first, as refusals shows.
    QTest::newRow("backwards") << -5.0 << QStringLiteral("0-5");
}

void TestPagoFacil::daysField()
{
    QFETCH(double, days);
    QFETCH(QString, field);
    const double date1 = day(2024, 3, 10);
    // Both dates share one base, so days is the exact gap.
    QCOMPARE(DaysField(date1, date1 + days), field);
}

void TestPagoFacil::amountField_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("field");
    // Amounts are written in cents, zero-filled on the left to length: 1500.00 is 150000 cents, so
    // 00150000.
    QTest::newRow("whole") << 1500.00 << 8 << QStringLiteral("00150000");
    QTest::newRow("cents") << 1234.57 << 8 << QStringLiteral("00123457");
    // 0.125 and 0.375 are exact in binary, so these are true half cents: 12.5 rounds to even 12
    // and 37.5 to even 38.
    QTest::newRow("half cent to even, down") << 0.125 << 6 << QStringLiteral("000012");
    QTest::newRow("half cent to even, up") << 0.375 << 6 << QStringLiteral("000038");
    // More digits than length are not cut: eight digits come back for a field of seven.
    QTest::newRow("longer than the field") << 123456.78 << 7 << QStringLiteral("12345678");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 8 << QString();
    // 1e17 is 1e19 cents, above the largest signed 64-bit integer (about 9.22e18), so the field is
    // empty.
    QTest::newRow("beyond 64 bits") << 1e17 << 8 << QString();
}

void TestPagoFacil::amountField()
{
    QFETCH(double, amount);
    QFETCH(int, length);
    QFETCH(QString, field);
    // Qualified because inside this member the slot TestPagoFacil::amountField hides the library
    // function.
    QCOMPARE(paycode::amountField(amount, length), field);
}

void TestPagoFacil::codes_data()
{
    QTest::addColumn<Slip>("slip");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("length");

    // PF: 305, agreement, building and unit in four digits each, amount1, day-of-year date1,
    // amount2, day-of-year date2 and a closing digit: 3+4+4+4+8+5+8+5+1 = 42.
    QTest::newRow("PF, 4-digit agreement") << Slip{.network = Network::Pf, .agreement = 1234}
                                           << QStringLiteral("305"
                                                             "1234"
                                                             "0012"
                                                             "0007"
                                                             "00150000"
                                                             "24070"
                                                             "00153000"
                                                             "24080"
                                                             "8")
                                           << 42;
    // A five-digit agreement takes a digit from the building, 012, so the length stays 42, and the
    // closing digit changes from 8 to 5.
    QTest::newRow("PF, 5-digit agreement: 3-digit building") << Slip{.network = Network::Pf, .agreement = 12345}
                                                             << QStringLiteral("305"
                                                                               "12345"
                                                                               "012"
                                                                               "0007"
                                                                               "00150000"
                                                                               "24070"
                                                                               "00153000"
                                                                               "24080"
                                                                               "5")
                                                             << 42;
    // RP: agreement in three, building, unit, number in eleven, amount1, day-of-year date1, the
    // surcharge amount2 - amount1 in six, the days field and a closing digit: 3+4+4+11+8+5+6+2+1 =
    // 44.
    QTest::newRow("RP, 3-digit agreement") << Slip{.network = Network::Rp, .agreement = 123}
                                           << QStringLiteral("123"
                                                             "0012"
                                                             "0007"
                                                             "00000000045"
                                                             "00150000"
                                                             "24070"
                                                             "003000"
                                                             "10"
                                                             "8")
                                           << 44;
    // A four-digit agreement is followed by a 0, making five characters and a 46-character code.
    QTest::newRow("RP, 4-digit agreement: 0 on the right") << Slip{.network = Network::Rp, .agreement = 1234}
                                                           << QStringLiteral("12340"
                                                                             "0012"
                                                                             "0007"
                                                                             "00000000045"
                                                                             "00150000"
                                                                             "24070"
                                                                             "003000"
                                                                             "10"
                                                                             "0")
                                                           << 46;
    // A two-digit agreement is zero-filled on the left; the 150-day gap gives days field 00 and
    // the code is still made.
    QTest::newRow("RP, 2-digit agreement, 150 days")
        << Slip{.network = Network::Rp, .agreement = 12, .date2 = day(2024, 3, 10) + 150}
        << QStringLiteral("012"
                          "0012"
                          "0007"
                          "00000000045"
                          "00150000"
                          "24070"
                          "003000"
                          "00"
                          "2")
        << 44;
    // ROELA: agreement in five, building and unit in four, date1 as YYMMDD, amount1 in seven, the
    // days field, amount2 in seven, nine zeros, the holder in ten and two closing digits: 56.
    QTest::newRow("ROELA") << Slip{.network = Network::Roela, .agreement = 1234}
                           << QStringLiteral("01234"
                                             "0012"
                                             "0007"
                                             "240310"
                                             "0150000"
                                             "10"
                                             "0153000"
                                             "000000000"
                                             "0000098765"
                                             "8"
                                             "8")
                           << 56;
    // Values too long for their fields keep their leftmost digits: 1234567 gives 12345, 123456
    // gives 1234, 98765 gives 9876 and the twelve-digit holder 1234567890.
    QTest::newRow("ROELA cuts long fields") << Slip{.network = Network::Roela,
                                                    .agreement = 1234567,
                                                    .building = 123456,
                                                    .unit = 98765,
                                                    .holder = QStringLiteral("123456789012")}
                                            << QStringLiteral("12345"
                                                              "1234"
                                                              "9876"
                                                              "240310"
                                                              "0150000"
                                                              "10"
                                                              "0153000"
                                                              "000000000"
                                                              "1234567890"
                                                              "1"
                                                              "3")
                                            << 56;
    // TRV: agreement in nine, building and unit in three, each date as YYMMDD followed by its
    // amount in eight, and a closing digit: 9+3+3+6+8+6+8+1 = 44.
    QTest::newRow("TRV") << Slip{.network = Network::Trv, .agreement = 1234}
                         << QStringLiteral("000001234"
                                           "012"
                                           "007"
                                           "240310"
                                           "00150000"
                                           "240320"
                                           "00153000"
                                           "8")
                         << 44;
}

void TestPagoFacil::codes()
{
    QFETCH(Slip, slip);
    QFETCH(QString, code);
    QFETCH(int, length);
    const PaymentCode built = build(slip);
    QCOMPARE(built.error, QString());
    // A built code must come with an empty error; refusals checks the converse.
    QCOMPARE(built.code, code);
    QCOMPARE(built.code.size(), length);
}

void TestPagoFacil::refusals_data()
{
    QTest::addColumn<Slip>("slip");
    QTest::addColumn<QString>("error");

    QTest::newRow("PF, negative first amount")
        << Slip{.network = Network::Pf, .amount1 = -1500.00}
        << QStringLiteral(
               "No se puede generar el código PF: el importe del primer vencimiento es negativo (-1500.00).");
    QTest::newRow("TRV, negative second amount")
        << Slip{.network = Network::Trv, .amount2 = -1.00}
        << QStringLiteral("No se puede generar el código TRV: el importe del segundo vencimiento es negativo (-1.00).");
    // The surcharge is 1470.00 - 1500.00 = -30.00, refused although both amounts are positive.
    QTest::newRow("RP, negative surcharge")
        << Slip{.network = Network::Rp, .amount2 = 1470.00}
        << QStringLiteral("No se puede generar el código RP: el recargo por segundo vencimiento es negativo (-30.00).");
    QTest::newRow("ROELA, holder with a letter")
        << Slip{.network = Network::Roela, .holder = QStringLiteral("98765A")}
        << QStringLiteral("No se puede generar el código ROELA: el titular de la cuenta (\"98765A\") no es un número.");
    // A blank is refused like a letter: the holder must be all digits.
    QTest::newRow("ROELA, holder with a blank")
        << Slip{.network = Network::Roela, .holder = QStringLiteral("98 765")}
        << QStringLiteral("No se puede generar el código ROELA: el titular de la cuenta (\"98 765\") no es un número.");
    QTest::newRow("PF, negative unit") << Slip{
        .network = Network::Pf,
        .unit = -7} << QStringLiteral("No se puede generar el código PF: el número de unidad es negativo (-7).");
    // Dates in messages are written dd/MM/yyyy.
    QTest::newRow("RP, second due date before the first")
        << Slip{.network = Network::Rp, .date2 = day(2024, 3, 5)}
        << QStringLiteral("No se puede generar el código RP: el segundo vencimiento (05/03/2024) es anterior al "
                          "primero (10/03/2024).");
    // Dates before 2000 are refused with the date shown, while the date past 9999 below gets a
    // message that shows none.
    QTest::newRow("PF, due date before 2000") << Slip{.network = Network::Pf, .date1 = day(1999, 12, 31)}
                                              << QStringLiteral("No se puede generar el código PF: la fecha del primer "
                                                                "vencimiento (31/12/1999) es anterior al año 2000.");
    QTest::newRow("TRV, due date past 9999")
        << Slip{.network = Network::Trv, .date2 = day(10000, 1, 1)}
        << QStringLiteral(
               "No se puede generar el código TRV: la fecha del segundo vencimiento no es una fecha válida.");
    // An infinite amount gets the not-valid message rather than the negative one.
    QTest::newRow("ROELA, infinite amount")
        << Slip{.network = Network::Roela, .amount1 = std::numeric_limits<double>::infinity()}
        << QStringLiteral(
               "No se puede generar el código ROELA: el importe del primer vencimiento no es un importe válido.");
}

void TestPagoFacil::refusals()
{
    QFETCH(Slip, slip);
    QFETCH(QString, error);
    const PaymentCode built = build(slip);
    QCOMPARE(built.error, error);
    // A refused slip yields no code at all.
    QCOMPARE(built.code, QString());
}

IRVALTA_TEST(TestPagoFacil)

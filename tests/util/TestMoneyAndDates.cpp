/*
 * Checks the fixed-point Money type and the day-count helpers in irvalta::dates with Qt
 * data-driven tests, where each _data slot supplies rows to the slot of the same name. Money holds
 * integer units of one ten-thousandth, as the rows show: 1234.56 becomes 12345600 units.
 * Conversions from double are checked for rounding and for refusing values beyond the 64-bit
 * range, and products for half-even rounding. Dates are serial day counts from 30/12/1899, with
 * the fraction of a day as the time of day.
 */
#include "TestMoneyAndDates.h"

#include "TestRegistry.h"
#include "util/Date.h"
#include "util/Money.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

using irvalta::Money;
namespace dates = irvalta::dates;

void TestMoneyAndDates::sumsAreExact()
{
    // 0.1 summed ten thousand times drifts in binary floating point.
    Money sum;
    // Each 0.1 converts to exactly 1000 units, so ten thousand additions total 10000000 units,
    // which is exactly 1000 as an integer.
    for (int i = 0; i < 10000; ++i)
        sum += Money::fromDouble(0.1);
    QCOMPARE(sum, Money::fromInteger(1000));
    // 0.3 - 0.1 - 0.2 is not zero in doubles, but it is zero once each term has been converted to
    // units.
    QCOMPARE((Money::fromDouble(0.3) - Money::fromDouble(0.1) - Money::fromDouble(0.2)).units(), 0);
}

void TestMoneyAndDates::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");
    QTest::newRow("two decimals") << 1234.56 << qint64(12345600);
    QTest::newRow("negative") << -0.01 << qint64(-100);
    // 1.00004 is 10000.4 units, which rounds down to 10000.
    QTest::newRow("fifth decimal below half") << 1.00004 << qint64(10000);
    // No double is an exact tie at the fifth decimal: its binary value decides.
    QTest::newRow("0.00005 lies above half") << 0.00005 << qint64(1);
    // 0.00015 is 1.5 units on paper, but its binary value lies just below that, so it goes to 1
    // and not to the even 2.
    QTest::newRow("0.00015 lies below half") << 0.00015 << qint64(1);
    // Large amounts keep every digit: 98765432.1 gives 987654321000 units, well inside 64 bits.
    QTest::newRow("large") << 98765432.1 << qint64(987654321000);
}

void TestMoneyAndDates::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    QCOMPARE(Money::fromDouble(value).units(), units);
}

void TestMoneyAndDates::fromDoubleRefusesWhatItCannotHold_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("1e15") << 1e15;
    QTest::newRow("-1e15") << -1e15;
    // 922337203685477.6 × 10000 exceeds 2^63 − 1 = 9223372036854775807.
    QTest::newRow("just above 2^63 units") << 922337203685477.6;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

// These once became about -9.2e14 (undefined behaviour of the cast).
void TestMoneyAndDates::fromDoubleRefusesWhatItCannotHold()
{
    QFETCH(double, value);
    QVERIFY(!Money::tryFromDouble(value));
    QVERIFY_THROWS_EXCEPTION(std::range_error, Money::fromDouble(value));
    // The largest amounts it can hold still convert.
    const qint64 sign = value < 0 ? -1 : 1;
    // 922337203685477 × 10000 = 9223372036854770000 still fits. For NaN the sign test is false, so
    // the positive bound is the one checked.
    QCOMPARE(Money::tryFromDouble(double(sign) * 922337203685477.0)->units(), sign * 9223372036854770000);
}

void TestMoneyAndDates::productsRoundHalfEven_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("product");
    // 0.0005 × 0.5 = 0.00025: a tie, to even.
    QTest::newRow("tie down to even") << qint64(5) << qint64(5000) << qint64(2);
    // 0.0015 × 0.5 = 0.00075 is 7.5 units and goes to the even 8. The negative row mirrors the
    // first at -2.
    QTest::newRow("tie up to even") << qint64(15) << qint64(5000) << qint64(8);
    QTest::newRow("negative tie") << qint64(-5) << qint64(5000) << qint64(-2);
    // 1234.56 × 3 = 3703.68, that is 12345600 × 30000 / 10000.
    QTest::newRow("plain") << qint64(12345600) << qint64(30000) << qint64(37036800);
    // 9e14 × 2e4 = 1.8e19 passes 2^63 before the division by 10000 brings it back to 1.8e15, so
    // the product needs a wider intermediate.
    QTest::newRow("beyond 64 bits inside") << qint64(900000000000000) << qint64(20000) << qint64(1800000000000000);
}

void TestMoneyAndDates::productsRoundHalfEven()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, product);
    QCOMPARE((Money::fromUnits(a) * Money::fromUnits(b)).units(), product);
    // The long double overload must round exactly as the Money × Money product does.
    QCOMPARE((Money::fromUnits(a) * (Money::fromUnits(b).toLongDouble())).units(), product);
}

void TestMoneyAndDates::dayCounts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");
    // Day 0 is 30/12/1899, so 1/1/1900 is day 2. The text is zero-padded day/month/year.
    QTest::newRow("epoch") << QDate(1899, 12, 30) << 0.0 << QStringLiteral("30/12/1899");
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << 2.0 << QStringLiteral("01/01/1900");
    QTest::newRow("due date") << QDate(2015, 5, 10) << 42134.0 << QStringLiteral("10/05/2015");
    QTest::newRow("leap day") << QDate(2024, 2, 29) << 45351.0 << QStringLiteral("29/02/2024");
}

void TestMoneyAndDates::dayCounts()
{
    QFETCH(QDate, date);
    QFETCH(double, days);
    QFETCH(QString, text);
    QCOMPARE(dates::fromQDate(date), days);
    QCOMPARE(dates::toQDate(days), date);
    QCOMPARE(dates::toQDate(days + 0.75), date); // the time of day is not the day
    QCOMPARE(dates::toText(days), text);
    // 18:00 is three quarters of a day, so the date-time adds 0.75 to the day count.
    QCOMPARE(dates::fromQDateTime(QDateTime(date, QTime(18, 0))), days + 0.75);
}

void TestMoneyAndDates::dayCountsBeyondTheCalendar_data()
{
    QTest::addColumn<double>("days");
    // Dividing a millisecond timestamp by 86400000 gives days, and 1e300 ms is far past any date
    // that can be shown.
    QTest::newRow("a timestamp of 1e300 ms") << 1e300 / 86400000.0;
    QTest::newRow("ten thousand years before") << -3652425.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
}

void TestMoneyAndDates::dayCountsBeyondTheCalendar()
{
    QFETCH(double, days);
    QVERIFY(!dates::toQDate(days).isValid());
    QCOMPARE(dates::toText(days), QString());
    // A count of 3652424 days on the same side of the epoch still converts, so only counts past it
    // are refused.
    QCOMPARE(dates::toQDate(std::copysign(3652424.0, days)).isValid(), true);
}

void TestMoneyAndDates::parseDayMonthYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("full") << QStringLiteral("10/05/2015") << QDate(2015, 5, 10);
    QTest::newRow("short day and month") << QStringLiteral("1/2/2016") << QDate(2016, 2, 1);
    QTest::newRow("no such day") << QStringLiteral("31/04/2016") << QDate();
    // Day and month keep their order: a month of 31 makes the text invalid instead of being
    // swapped.
    QTest::newRow("american order") << QStringLiteral("05/31/2016") << QDate();
    QTest::newRow("two-digit year") << QStringLiteral("10/05/15") << QDate();
    QTest::newRow("garbage") << QStringLiteral("mayo") << QDate();
}

void TestMoneyAndDates::parseDayMonthYear()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // value_or turns a refused parse into the invalid QDate that the refusal rows expect.
    QCOMPARE(dates::parseDayMonthYear(text).value_or(QDate()), date);
}

IRVALTA_TEST(TestMoneyAndDates)

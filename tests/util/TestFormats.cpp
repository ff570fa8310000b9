/*
 * Checks the text made by the irvalta::formats functions and timeEstimateText under an Argentine
 * and a United States locale, comparing each row with both expected strings. Most tests set the
 * default QLocale before calling, and cleanup puts the system locale back so a setting never
 * carries into the next test. Money rows give amounts in Money units, ten thousand to the whole by
 * the rows, and cover rounding, grouping, negatives and the forms used for large amounts. Two
 * tests repeat earlier checks with the C library's numeric locale switched to Argentine.
 */
#include "TestFormats.h"

#include "TestRegistry.h"
#include "util/Formats.h"
#include "util/TimeEstimate.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <string>

using irvalta::Money;
namespace formats = irvalta::formats;
using formats::Mask;

// Lets QTest rows hold the Mask enum, as addColumn<Mask> and QFETCH need.
Q_DECLARE_METATYPE(formats::Mask)

namespace {
// Shared by every test; by the rows, the Argentine locale writes a decimal comma and thousands
// dots, the American one the reverse.
const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);

// The Argentine locale by the C library's name for it.
#ifdef Q_OS_WIN
constexpr const char *kArgentineCLocale = "Spanish_Argentina.1252";
#else
// Non-Windows C libraries use this name; setlocale fails if the locale is not installed.
constexpr const char *kArgentineCLocale = "es_AR.UTF-8";
#endif

// Switches the C library's numeric locale for one test and puts it back.
class CNumericLocale {
public:
    // setlocale with a null name only queries; the result is copied into a std::string at once
    // because the next setlocale call may overwrite the buffer it points to.
    explicit CNumericLocale(const char *name) : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        // On failure setlocale leaves the locale as it was, and ok() reports false.
        m_ok = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Restores on every exit, including the early return of a failed QVERIFY.
    ~CNumericLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};
} // namespace

void TestFormats::cleanup()
{
    // Without this, a locale set by masks or slipMoney would stay the default for the tests after
    // it.
    QLocale::setDefault(QLocale::system());
}

void TestFormats::masks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<Mask>("mask");
    QTest::addColumn<QString>("argentine");
    QTest::addColumn<QString>("american");
    QTest::newRow("#0.00") << 1234.5 << Mask::Plain << QStringLiteral("1234,50") << QStringLiteral("1234.50");
    // 0.005 is stored a hair above a half cent, so it rounds up to 0,01, unlike the binary tie
    // below.
    QTest::newRow("#0.00 small") << 0.005 << Mask::Plain << QStringLiteral("0,01") << QStringLiteral("0.01");
    // -7.125 is exact in binary, and its half rounds away from zero to -7,13.
    QTest::newRow("#0.00 negative") << -7.125 << Mask::Plain << QStringLiteral("-7,13") << QStringLiteral("-7.13");
    // -0.001 rounds to zero and is printed without a minus sign.
    QTest::newRow("#0.00 negative zero") << -0.001 << Mask::Plain << QStringLiteral("0,00") << QStringLiteral("0.00");
    QTest::newRow("#,##0.00") << 1234567.891 << Mask::Grouped << QStringLiteral("1.234.567,89")
                              << QStringLiteral("1,234,567.89");
    // Rounding 999.999 carries into a new thousands group: 1.000,00.
    QTest::newRow("#,##0.00 hundreds") << 999.999 << Mask::Grouped << QStringLiteral("1.000,00")
                                       << QStringLiteral("1,000.00");
    // The minus sign goes before the dollar sign.
    QTest::newRow("$ #,##0.00") << -25000.0 << Mask::DollarGrouped << QStringLiteral("-$ 25.000,00")
                                << QStringLiteral("-$ 25,000.00");
    QTest::newRow("0.00%") << 33.3333 << Mask::Percent2 << QStringLiteral("33,33%") << QStringLiteral("33.33%");
    QTest::newRow("0.000%") << 4.5678 << Mask::Percent3 << QStringLiteral("4,568%") << QStringLiteral("4.568%");
    // 2.675 is 2.67499999... in binary: decimal rounding of its expansion.
    QTest::newRow("binary tie") << 2.675 << Mask::Plain << QStringLiteral("2,67") << QStringLiteral("2.67");
}

void TestFormats::masks()
{
    QFETCH(double, value);
    QFETCH(Mask, mask);
    QFETCH(QString, argentine);
    QFETCH(QString, american);
    // The default locale, not an argument, decides the separators here.
    QLocale::setDefault(argentina);
    QCOMPARE(formats::mask(value, mask), argentine);
    QLocale::setDefault(unitedStates);
    QCOMPARE(formats::mask(value, mask), american);
}

void TestFormats::groupedSignificantDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Precision counts significant digits and decimals the digits shown: 2.75 to two significant
    // digits is 2.8, written with one decimal.
    QTest::newRow("interest rate 3") << 3.0 << 2 << 1 << QStringLiteral("3,0");
    QTest::newRow("interest rate 2.75") << 2.75 << 2 << 1 << QStringLiteral("2,8");
    QTest::newRow("whole rubro") << 100.0 << 4 << 2 << QStringLiteral("100,00");
    QTest::newRow("four significant") << 33.333332 << 4 << 2 << QStringLiteral("33,33");
    // 123.456 keeps four significant digits, 123.5, and is then padded to two decimals as 123,50.
    QTest::newRow("fewer decimals than asked") << 123.456 << 4 << 2 << QStringLiteral("123,50");
    // 99.996 to four significant digits is 100.0, which gains a digit before the comma.
    QTest::newRow("rounds into a new digit") << 99.996 << 4 << 2 << QStringLiteral("100,00");
    QTest::newRow("grouping") << 12345.0 << 8 << 2 << QStringLiteral("12.345,00");
}

void TestFormats::groupedSignificantDigits()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QLocale::setDefault(argentina);
    QCOMPARE(formats::grouped(value, precision, decimals), text);
}

void TestFormats::slipMoney_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("argentine");
    QTest::addColumn<QString>("american");
    // 12345678910 units are 1234567.8910; eight significant digits leave 1234567.9, shown as
    // 1.234.567,90.
    QTest::newRow("eight significant digits")
        << qint64(12345678910) << 2 << QStringLiteral("1.234.567,90") << QStringLiteral("1,234,567.90");
    QTest::newRow("cents kept") << qint64(12345600) << 2 << QStringLiteral("1.234,56") << QStringLiteral("1,234.56");
    // 1050 units are 0.105, and the half cent rounds up to 0,11.
    QTest::newRow("half cent up") << qint64(1050) << 2 << QStringLiteral("0,11") << QStringLiteral("0.11");
    QTest::newRow("negative") << qint64(-5000000) << 2 << QStringLiteral("-500,00") << QStringLiteral("-500.00");
    QTest::newRow("zero") << qint64(0) << 2 << QStringLiteral("0,00") << QStringLiteral("0.00");
    QTest::newRow("percentage, 4 decimals")
        << qint64(123456) << 4 << QStringLiteral("12,3456") << QStringLiteral("12.3456");
    QTest::newRow("eight integer digits")
        << qint64(123456789900) << 2 << QStringLiteral("12.345.679,00") << QStringLiteral("12,345,679.00");
    // 123456789 has nine integer digits, more than the eight significant ones kept, so it switches
    // to exponent form with the locale's decimal separator.
    QTest::newRow("nine integer digits") << qint64(1234567890000) << 2 << QStringLiteral("1,2345679E+08")
                                         << QStringLiteral("1.2345679E+08");
}

void TestFormats::slipMoney()
{
    QFETCH(qint64, units);
    QFETCH(int, decimals);
    QFETCH(QString, argentine);
    QFETCH(QString, american);
    QLocale::setDefault(argentina);
    QCOMPARE(formats::slipMoney(Money::fromUnits(units), decimals), argentine);
    // The double overload must give the same Argentine text as the Money one.
    QCOMPARE(formats::slipMoney(Money::fromUnits(units).toDouble(), decimals), argentine);
    QLocale::setDefault(unitedStates);
    QCOMPARE(formats::slipMoney(Money::fromUnits(units), decimals), american);
}

void TestFormats::slipCurrency_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("argentine");
    QTest::addColumn<QString>("american");
    // The Argentine form puts a no-break space after the dollar sign; the American has none.
    QTest::newRow("positive") << qint64(12345600) << QStringLiteral("$\u00a01.234,56") << QStringLiteral("$1,234.56");
    QTest::newRow("eight significant") << qint64(12345678910) << QStringLiteral("$\u00a01.234.567,90")
                                       << QStringLiteral("$1,234,567.90");
    // Negative amounts go in parentheses instead of taking a minus sign.
    QTest::newRow("negative") << qint64(-12345600) << QStringLiteral("($\u00a01.234,56)")
                              << QStringLiteral("($1,234.56)");
}

void TestFormats::slipCurrency()
{
    QFETCH(qint64, units);
    QFETCH(QString, argentine);
    QFETCH(QString, american);
    QLocale::setDefault(argentina);
    QCOMPARE(formats::slipCurrency(Money::fromUnits(units)), argentine);
    QLocale::setDefault(unitedStates);
    QCOMPARE(formats::slipCurrency(Money::fromUnits(units)), american);
}

void TestFormats::regionalCurrency_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("argentine");
    QTest::addColumn<QString>("american");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("$\u00a00,00") << QStringLiteral("$0.00");
    // 12345675 units are 1234.5675, rounded to 1234,57.
    QTest::newRow("cents rounded") << qint64(12345675) << QStringLiteral("$\u00a01.234,57")
                                   << QStringLiteral("$1,234.57");
    QTest::newRow("millions: tenths") << qint64(12345678910) << QStringLiteral("$\u00a01.234.567,90")
                                      << QStringLiteral("$1,234,567.90");
    QTest::newRow("tens of millions: units")
        << qint64(123456789000) << QStringLiteral("$\u00a012.345.679,00") << QStringLiteral("$12,345,679.00");
    // 99999999.6 to eight significant digits rounds to 100000000, shown with zero cents.
    QTest::newRow("eight nines round up whole")
        << qint64(999999996000) << QStringLiteral("$\u00a0100.000.000,00") << QStringLiteral("$100,000,000.00");
    // From nine integer digits the amount is written whole with its cents, unlike slipMoney's
    // exponent form.
    QTest::newRow("nine integer digits written whole")
        << qint64(1234567890100) << QStringLiteral("$\u00a0123.456.789,01") << QStringLiteral("$123,456,789.01");
    // 9876543210.4999 keeps all its integer digits and rounds to the cent as 9876543210.50.
    QTest::newRow("whole, cents rounded")
        << qint64(98765432104999) << QStringLiteral("$\u00a09.876.543.210,50") << QStringLiteral("$9,876,543,210.50");
    QTest::newRow("negative whole") << qint64(-1234567890100) << QStringLiteral("($\u00a0123.456.789,01)")
                                    << QStringLiteral("($123,456,789.01)");
    QTest::newRow("negative") << qint64(-5000000) << QStringLiteral("($\u00a0500,00)") << QStringLiteral("($500.00)");
    // -0.004 rounds to zero and loses the parentheses.
    QTest::newRow("negative cent rounds to zero")
        << qint64(-40) << QStringLiteral("$\u00a00,00") << QStringLiteral("$0.00");
}

void TestFormats::regionalCurrency()
{
    QFETCH(qint64, units);
    QFETCH(QString, argentine);
    QFETCH(QString, american);
    // The Argentine call passes its locale while the default is still the system one, so the
    // argument decides; the American call relies on the default.
    QCOMPARE(formats::regionalCurrency(Money::fromUnits(units), argentina), argentine);
    QLocale::setDefault(unitedStates);
    QCOMPARE(formats::regionalCurrency(Money::fromUnits(units)), american);
}

void TestFormats::zeroSuppression_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zero");
    QTest::newRow("point") << QStringLiteral("0.00") << true;
    QTest::newRow("comma") << QStringLiteral("0,00") << true;
    QTest::newRow("dollar point") << QStringLiteral("$ 0.00") << true;
    QTest::newRow("dollar comma") << QStringLiteral("$ 0,00") << true;
    QTest::newRow("one cent") << QStringLiteral("0,01") << false;
    // An empty string is not taken as zero.
    QTest::newRow("empty") << QString() << false;
}

void TestFormats::zeroSuppression()
{
    QFETCH(QString, text);
    QFETCH(bool, zero);
    QCOMPARE(formats::isZeroText(text), zero);
    // What the masks print for zero is recognised under either region.
    for (const QLocale &locale : {argentina, unitedStates}) {
        // Each call here passes the locale, so the default does not matter.
        QVERIFY(formats::isZeroText(formats::mask(0.0, Mask::Plain, locale)));
        QVERIFY(formats::isZeroText(formats::mask(0.0, Mask::DollarGrouped, locale)));
        QVERIFY(formats::isZeroText(formats::slipMoney(Money(), 2, locale)));
    }
}

// Repeats the masks comparisons with LC_NUMERIC switched to Argentine, so the expected text must
// not follow the C library's separators; a missing locale fails instead of skipping.
void TestFormats::masksUnderArgentineCLocale()
{
    const CNumericLocale argentine(kArgentineCLocale);
    QVERIFY2(argentine.ok(), "the Argentine C locale is not installed (scripts/setup-debian makes it)");
    masks();
}

// The same for grouped, whose rows are all Argentine.
void TestFormats::groupedUnderArgentineCLocale()
{
    const CNumericLocale argentine(kArgentineCLocale);
    QVERIFY2(argentine.ok(), "the Argentine C locale is not installed (scripts/setup-debian makes it)");
    groupedSignificantDigits();
}

void TestFormats::timeEstimate_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<QString>("argentine");
    QTest::addColumn<QString>("american");
    // Owners that take less than a second each still add up.
    QTest::newRow("184 left at 0,3 s") << qint64(300) << qint64(184) << QStringLiteral("55") << QStringLiteral("55");
    // 999 ms rounds up to 1 second; the next row's 400 ms rounds down to 0.
    QTest::newRow("0,999 s, one left") << qint64(999) << qint64(1) << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("0,4 s in all") << qint64(400) << qint64(1) << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("milliseconds of a whole second")
        << qint64(1500) << qint64(4) << QStringLiteral("6") << QStringLiteral("6");
    QTest::newRow("none left") << qint64(2500) << qint64(0) << QStringLiteral("0") << QStringLiteral("0");
    // A negative elapsed time shows 0 rather than a negative count.
    QTest::newRow("clock set back") << qint64(-2000) << qint64(3) << QStringLiteral("0") << QStringLiteral("0");
    // 123400 ms is 123.4 s, kept to three significant digits as 123.
    QTest::newRow("three significant digits")
        << qint64(1234) << qint64(100) << QStringLiteral("123") << QStringLiteral("123");
    // 1234 s to three significant digits is 1230, grouped by the locale.
    QTest::newRow("thousands grouped") << qint64(1234) << qint64(1000) << QStringLiteral("1.230")
                                       << QStringLiteral("1,230");
    // 98765 s to three significant digits is 98800.
    QTest::newRow("tens of thousands") << qint64(98765) << qint64(1000) << QStringLiteral("98.800")
                                       << QStringLiteral("98,800");
}

void TestFormats::timeEstimate()
{
    QFETCH(qint64, msecs);
    QFETCH(qint64, left);
    QFETCH(QString, argentine);
    QFETCH(QString, american);
    // The Spanish sentence around the number is the same under both locales; only the grouping of
    // the number changes.
    const auto text = [](const QString &seconds) {
        return QStringLiteral("Tiempo estimado para terminar: ") + seconds + QStringLiteral(" segundos...");
    };
    QCOMPARE(irvalta::timeEstimateText(msecs, left, argentina), text(argentine));
    QCOMPARE(irvalta::timeEstimateText(msecs, left, unitedStates), text(american));
}

IRVALTA_TEST(TestFormats)

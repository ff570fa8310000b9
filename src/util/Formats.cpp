/*
 * Formats numbers through an exact decimal form. fromDouble or fromMoney turns the value into a
 * Decimal, whose rounding works on its digit string, half away from zero. fixedText or
 * scientificText then spell the result with the locale's separators. The public mask, grouped,
 * slip and regional functions only choose the decimals and precision, and whether a minus sign
 * still shows after rounding.
 */
#include "Formats.h"

#include <charconv>
#include <cmath>

namespace irvalta::formats {
namespace {

// A decimal number as sign, digits and the position of the decimal point:
// value = 0.d1d2d3... × 10^pointPosition.
struct Decimal {
    bool negative = false;
    QByteArray digits;     // no leading zeros; empty for zero
    int pointPosition = 0; // number of integer digits

    // Drops leading zeros, moving the point left, and trailing zeros: "00120" with pointPosition 3
    // becomes "12" with 1, and both are 1.2. Zero always ends as empty, positive, with
    // pointPosition 0.
    void trim()
    {
        int lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.remove(0, lead);
        pointPosition -= lead;
        while (!digits.isEmpty() && digits.back() == '0')
            digits.chop(1);
        if (digits.isEmpty()) {
            negative = false;
            pointPosition = 0;
        }
    }

    // Keeps the digits down to 10^-decimals, rounding half away from zero.
    void roundToDecimals(int decimals)
    {
        // keep is how many digits survive: 1.2345 is "12345" at 1, so two decimals keep 3 digits,
        // and the '4' after them rounds down to 1.23.
        const int keep = pointPosition + decimals;
        if (keep >= digits.size())
            return;
        // The first digit lies past the digit that decides the rounding, so the value is under
        // half a unit of the last place kept (e.g. 0.0004 at two decimals) and becomes zero.
        if (keep < 0) {
            digits.clear();
            trim();
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        // The carry runs left over nines and, past the first digit, adds a new one. For example,
        // 9.995 at two decimals turns "999" into "000", then into "1000" with pointPosition 2,
        // which trims to 10. With keep 0, 0.005 becomes "1" at -1, that is 0.01.
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.prepend('1');
                ++pointPosition;
            }
        }
        trim();
    }

    // Significant digits count from the first digit, so precision 8 applied to 123456789 keeps 8
    // digits and rounds to 123456790.
    void roundToSignificant(int precision) { roundToDecimals(precision - pointPosition); }

    // Positions outside the stored digits read as zeros, which fills the integer places and the
    // leading decimals.
    char digitAt(int index) const { return index >= 0 && index < digits.size() ? digits[index] : '0'; }
};

Decimal fromMoney(Money value)
{
    Decimal d;
    d.negative = value.isNegative();
    // Money's magnitude fits in unsigned 64 bits even for the minimum value.
    quint64 units = value.isNegative() ? 0 - quint64(value.units()) : quint64(value.units());
    d.digits = QByteArray::number(units);
    d.pointPosition = int(d.digits.size()) - 4;
    d.trim();
    return d;
}

Decimal fromDouble(double value)
{
    Decimal d;
    if (!std::isfinite(value) || value == 0.0)
        return d;
    // 17 significant digits identify a double; like the old platform's
    // conversion, rounding happens on this decimal expansion. to_chars
    // ignores the C library's locale, which may write a decimal comma.
    char buffer[40];
    // Precision 16 in scientific form writes 17 significant digits: 1234.5 gives
    // "1.2345000000000000e+03", so the digits are "12345000000000000" and pointPosition is 3 + 1 =
    // 4.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    const QByteArray text(buffer, written.ptr - buffer);
    const int e = text.indexOf('e');
    const QByteArray mantissa = text.left(e);
    d.negative = mantissa.startsWith('-');
    d.digits = mantissa;
    d.digits.replace("-", "").replace(".", "");
    d.pointPosition = text.mid(e + 1).toInt() + 1;
    d.trim();
    return d;
}

QString integerPart(const Decimal &d, bool grouping, const QLocale &locale)
{
    QString digits;
    for (int i = 0; i < d.pointPosition; ++i)
        digits += QLatin1Char(d.digitAt(i));
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    if (!grouping)
        return digits;
    const QString separator = locale.groupSeparator();
    QString result;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes where the count of remaining digits is a multiple of three: "1234567"
        // becomes 1,234,567 with a comma separator.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

// The digits of d without sign, rounded to `decimals` and grouped if asked.
QString fixedText(Decimal d, int decimals, bool grouping, const QLocale &locale)
{
    d.roundToDecimals(decimals);
    QString text = integerPart(d, grouping, locale);
    if (decimals > 0) {
        text += locale.decimalPoint();
        for (int i = 0; i < decimals; ++i)
            text += QLatin1Char(d.digitAt(d.pointPosition + i));
    }
    return text;
}

// Scientific notation for values with more integer digits than the
// precision: d,ddddE+XX with trailing zeros of the mantissa dropped.
QString scientificText(Decimal d, int precision, const QLocale &locale)
{
    d.roundToSignificant(precision);
    QString text(QLatin1Char(d.digitAt(0)));
    if (d.digits.size() > 1) {
        text += locale.decimalPoint();
        for (int i = 1; i < d.digits.size(); ++i)
            text += QLatin1Char(d.digits[i]);
    }
    const int exponent = d.pointPosition - 1;
    // This is reached only with more integer digits than the precision, so the exponent is at
    // least the precision and is padded to two digits: 123456789 at precision 8 gives
    // 1.2345679E+08.
    text += QStringLiteral("E+%1").arg(exponent, 2, 10, QLatin1Char('0'));
    return text;
}

// Tells whether the value rounds to zero at that many decimals, so that -0.004 shown with two
// decimals gets no minus sign.
bool isAllZero(const Decimal &d, int decimals)
{
    Decimal copy = d;
    copy.roundToDecimals(decimals);
    return copy.digits.isEmpty();
}

// The unsigned text of grouped(p, d) and whether it is negative.
QString groupedMagnitude(const Decimal &value, int precision, int decimals, const QLocale &locale)
{
    if (value.pointPosition > precision)
        return scientificText(value, precision, locale);
    Decimal rounded = value;
    // Rounds first to the smaller of the decimals and the significant places left after the
    // integer digits, then pads to the decimals. For example, Money 12345678.9 as grouped(8, 4)
    // rounds to 12345679 and shows 12,345,679.0000.
    rounded.roundToDecimals(std::min(decimals, precision - value.pointPosition));
    return fixedText(rounded, decimals, true, locale);
}

QString signedText(const QString &magnitude, bool negative)
{
    return negative ? QLatin1Char('-') + magnitude : magnitude;
}

QString maskText(const Decimal &value, Mask mask, const QLocale &locale)
{
    switch (mask) {
    case Mask::Plain:
        return signedText(fixedText(value, 2, false, locale), value.negative && !isAllZero(value, 2));
    case Mask::Grouped:
        return signedText(fixedText(value, 2, true, locale), value.negative && !isAllZero(value, 2));
    case Mask::DollarGrouped:
        return signedText(QStringLiteral("$ ") + fixedText(value, 2, true, locale),
                          value.negative && !isAllZero(value, 2));
    case Mask::Percent2:
        return signedText(fixedText(value, 2, false, locale), value.negative && !isAllZero(value, 2))
            + QLatin1Char('%');
    case Mask::Percent3:
        return signedText(fixedText(value, 3, false, locale), value.negative && !isAllZero(value, 3))
            + QLatin1Char('%');
    }
    return {};
}

QString groupedText(const Decimal &value, int precision, int decimals, const QLocale &locale)
{
    // The sign is kept for scientific output; otherwise it stays only when the value survives the
    // same rounding that groupedMagnitude applies.
    const bool shownNegative = value.negative
        && (value.pointPosition > precision || !isAllZero(value, std::min(decimals, precision - value.pointPosition)));
    return signedText(groupedMagnitude(value, precision, decimals, locale), shownNegative);
}

// A magnitude placed in the regional currency pattern, learnt from how the
// locale writes one unit (symbol, its place and spacing, negative form).
QString inCurrencyPattern(const QString &magnitude, bool negative, const QLocale &locale)
{
    // Formats one unit in the locale's currency form and finds the locale's own text for 1.00
    // inside it. The symbol, spacing and negative mark around that text are kept around the
    // magnitude. If the unit text is not found, the symbol, a blank and a leading minus are used
    // instead.
    const QString one = locale.toString(1.0, 'f', 2);
    QString result = locale.toCurrencyString(negative ? -1.0 : 1.0, locale.currencySymbol(), 2);
    const int at = result.indexOf(one);
    if (at < 0)
        return signedText(locale.currencySymbol() + QLatin1Char(' ') + magnitude, negative);
    result.replace(at, one.size(), magnitude);
    return result;
}

QString currencyText(const Decimal &value, const QLocale &locale)
{
    const QString magnitude = groupedMagnitude(value, 8, 2, locale);
    // Parsed as (negative && at most eight integer digits) ? rounding test : negative, so beyond
    // eight digits the text is scientific and keeps its sign.
    const bool negative = value.negative && value.pointPosition <= 8
        ? !isAllZero(value, std::min(2, 8 - value.pointPosition))
        : value.negative;
    return inCurrencyPattern(magnitude, negative, locale);
}

} // namespace

QString mask(double value, Mask m, const QLocale &locale)
{
    return maskText(fromDouble(value), m, locale);
}
QString mask(Money value, Mask m, const QLocale &locale)
{
    return maskText(fromMoney(value), m, locale);
}

QString grouped(double value, int precision, int decimals, const QLocale &locale)
{
    return groupedText(fromDouble(value), precision, decimals, locale);
}

QString grouped(Money value, int precision, int decimals, const QLocale &locale)
{
    return groupedText(fromMoney(value), precision, decimals, locale);
}

QString slipMoney(Money value, int decimals, const QLocale &locale)
{
    return grouped(value, 8, decimals, locale);
}
QString slipMoney(double value, int decimals, const QLocale &locale)
{
    return grouped(value, 8, decimals, locale);
}
QString slipCurrency(Money value, const QLocale &locale)
{
    return currencyText(fromMoney(value), locale);
}
QString slipCurrency(double value, const QLocale &locale)
{
    return currencyText(fromDouble(value), locale);
}

QString regionalCurrency(Money value, const QLocale &locale)
{
    const Decimal d = fromMoney(value);
    // Above eight integer digits the amount is written to the cent in fixed notation:
    // 123456789.005 becomes 123,456,789.01 with comma grouping.
    if (d.pointPosition <= 8)
        return currencyText(d, locale);
    return inCurrencyPattern(fixedText(d, 2, true, locale), d.negative, locale);
}

bool isZeroText(const QString &text)
{
    return text == QLatin1String("0.00") || text == QLatin1String("0,00") || text == QLatin1String("$ 0.00")
        || text == QLatin1String("$ 0,00");
}

} // namespace irvalta::formats

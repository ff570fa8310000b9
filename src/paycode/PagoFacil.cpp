/*
 * Builds the digit strings that payment networks read from a slip's bar code. Each Build function
 * feeds its fields, in the network's fixed order, into a CodeBuilder. The builder's checking
 * methods turn a value into field text and record the first reason it cannot be written as digits,
 * but still return the text so building goes on. Check digits cover what was appended so far.
 * result() hands out either the digits or a Spanish refusal naming the network. The free field
 * helpers have no way to refuse; they return empty or signed text and leave judging it to the
 * builder.
 */
#include "paycode/PagoFacil.h"

#include "util/Date.h"
#include "util/Money.h"
#include "util/Utilidades.h"

#include <algorithm>
#include <cmath>

namespace irvalta::paycode {

namespace {

bool isDigits(const QString &text)
{
    // Empty text passes, since all_of over no characters is true.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The administration program's dates span the years 1 to 9999.
std::optional<QDate> decodeDate(double date)
{
    // The bounds are converted once, on first use, into the same day-count scale as the input.
    static const double first = dates::fromQDate(QDate(1, 1, 1));
    static const double last = dates::fromQDate(QDate(9999, 12, 31));
    if (!std::isfinite(date))
        return std::nullopt;
    // Only the whole day is range-checked; the fraction is a time of day.
    const double day = std::trunc(date);
    if (day < first || day > last)
        return std::nullopt;
    return dates::toQDate(date);
}

// Computed in long double so that a surcharge (a difference of two amounts)
// is not rounded once more before it becomes cents.
std::optional<qint64> cents(long double amount)
{
    // roundHalfEven sends halves to even: 0.125 gives 12.5 and then 12 cents, while 0.375 gives
    // 37.5 and then 38.
    const long double value = amount * 100.0L;
    // qint64 reaches about 9.22e18; leave room for the rounding step.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18L)
        return std::nullopt;
    return roundHalfEven(value);
}

QString centsField(long double amount, int length)
{
    const std::optional<qint64> value = cents(amount);
    if (!value)
        return {};
    // A value that cannot become cents yields an empty field; a negative one keeps its minus sign.
    return PadLeftZeros(QString::number(*value), length);
}

QString decimal(qint32 value)
{
    return QString::number(value);
}

// For messages: the date as the user reads it, or the raw count when it is
// no calendar date at all.
QString dateText(double date)
{
    return decodeDate(date) ? dates::toText(date) : QString::number(date);
}

// Gathers the fields of one code. A field that would put anything but
// digits into the code records why (the first reason wins), and the code is
// then refused as a whole.
class CodeBuilder {
public:
    explicit CodeBuilder(QLatin1StringView network) : m_network(network) {}

    // The decimal text of a count that must not be negative.
    QString whole(qint32 value, const QString &what)
    {
        // The text is still returned so the caller's layout proceeds; result() discards it once a
        // reason is recorded.
        if (value < 0)
            refuse(QStringLiteral("%1 es negativo (%2)").arg(what, decimal(value)));
        return decimal(value);
    }

    QString amount(long double value, int length, const QString &what)
    {
        // Both checks use the rounded cents, so -0.004 rounds to 0 and is accepted as zero rather
        // than refused as negative.
        const std::optional<qint64> inCents = cents(value);
        if (!inCents)
            refuse(QStringLiteral("%1 no es un importe válido").arg(what));
        else if (*inCents < 0)
            refuse(
                QStringLiteral("%1 es negativo (%2)").arg(what, QString::number(static_cast<double>(value), 'f', 2)));
        return centsField(value, length);
    }

    QString dayOfYear(double date, const QString &what)
    {
        const std::optional<QDate> day = decodeDate(date);
        if (!day)
            refuse(QStringLiteral("%1 no es una fecha válida").arg(what));
        else if (day->year() < 2000)
            refuse(QStringLiteral("%1 (%2) es anterior al año 2000").arg(what, dates::toText(*day)));
        return DayOfYearDate(date);
    }

    QString shortDate(double date, const QString &what)
    {
        if (!decodeDate(date))
            refuse(QStringLiteral("%1 no es una fecha válida").arg(what));
        return ShortDate(date);
    }

    QString days(double date1, double date2)
    {
        // Only whole days count. A negative gap, or a non-finite one from bad dates, is refused;
        // 100 days or more is left to DaysField to write as "00".
        const double difference = std::trunc(date2 - date1);
        if (!std::isfinite(difference))
            refuse(QStringLiteral("las fechas de vencimiento no son válidas"));
        else if (difference < 0)
            refuse(QStringLiteral("el segundo vencimiento (%1) es anterior al primero (%2)")
                       .arg(dateText(date2), dateText(date1)));
        return DaysField(date1, date2);
    }

    QString holder(const QString &text, int length)
    {
        // The text is cut and padded before the check, so only its first `length` characters must
        // be digits, and an empty holder becomes all zeros.
        const QString field = FitLeftZeros(text, length);
        if (!isDigits(field))
            refuse(QStringLiteral("el titular de la cuenta (\"%1\") no es un número").arg(text));
        return field;
    }

    void append(const QString &field) { m_digits += field; }

    template <typename CheckDigit>
    void appendCheckDigit(CheckDigit checkDigit)
    {
        // After a refusal no digit is added, since the code is discarded anyway. A check function
        // that returns nothing also adds nothing.
        if (!failed())
            if (const std::optional<int> digit = checkDigit(m_digits))
                m_digits += QString::number(*digit);
    }

    PaymentCode result()
    {
        // Every field was checked on its way in; this guards the layouts
        // themselves, so that no non-digit can ever reach a bar code.
        if (!failed() && !isDigits(m_digits))
            refuse(QStringLiteral("el código contiene caracteres que no son dígitos"));
        if (failed())
            return {QString(), QStringLiteral("No se puede generar el código %1: %2.").arg(m_network, m_reason)};
        return {m_digits, QString()};
    }

private:
    bool failed() const { return !m_reason.isEmpty(); }
    void refuse(const QString &reason)
    {
        if (!failed())
            m_reason = reason;
    }

    QString m_network;
    QString m_digits;
    QString m_reason;
};

QString agreementText()
{
    return QStringLiteral("el número de convenio");
}
QString buildingText()
{
    return QStringLiteral("el número de edificio");
}
QString unitText()
{
    return QStringLiteral("el número de unidad");
}
QString firstAmountText()
{
    return QStringLiteral("el importe del primer vencimiento");
}
QString secondAmountText()
{
    return QStringLiteral("el importe del segundo vencimiento");
}
QString firstDateText()
{
    return QStringLiteral("la fecha del primer vencimiento");
}
QString secondDateText()
{
    return QStringLiteral("la fecha del segundo vencimiento");
}

} // namespace

QString FitLeftZeros(const QString &text, int length)
{
    // The text is cut before padding: "1234567" at 5 gives "12345", and "12" gives "00012".
    return PadLeftZeros(text.left(length), length);
}

QString amountField(double amount, int length)
{
    return centsField(amount, length);
}

QString ShortDate(double date)
{
    const std::optional<QDate> day = decodeDate(date);
    if (!day)
        return {};
    // Padding the year to four digits first keeps mid(2, 2) on the last two digits even below year
    // 1000: year 5 becomes "0005" and writes "05".
    const QString year = QStringLiteral("%1").arg(day->year(), 4, 10, QLatin1Char('0'));
    return year.mid(2, 2) + QStringLiteral("%1").arg(day->month(), 2, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(day->day(), 2, 10, QLatin1Char('0'));
}

QString DayOfYearDate(double date)
{
    const std::optional<QDate> day = decodeDate(date);
    if (!day)
        return {};
    const int year = day->year() - 2000;
    // A year minus 2000 of 7 reads "07" and day 45 reads "045", five digits in all.
    const QString yy = year < 10 ? QLatin1Char('0') + decimal(year) : decimal(year);
    return yy + PadLeftZeros(decimal(day->dayOfYear()), 3);
}

QString DaysField(double date1, double date2)
{
    double days = std::trunc(date2 - date1);
    if (!std::isfinite(days))
        return {};
    if (days >= 100)
        return QStringLiteral("00");
    if (days == 0)
        days = 0; // -0.5 days truncates to -0, which must read "00", not "0-0"
    const QString text = QString::number(days, 'f', 0);
    // Single digits get a 0 in front, so 7 days read "07".
    return days < 10 ? QLatin1Char('0') + text : text;
}

std::optional<int> CheckDigit13579(const QString &digits)
{
    if (!isDigits(digits))
        return std::nullopt;
    static constexpr int cycle[] = {3, 5, 7, 9};
    qint64 sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Index 0 weighs 1, then 3, 5, 7, 9 repeat from index 1. For "12": 1*1 + 3*2 = 7, and half
        // of it floors to 3. Empty digits give 0.
        const int weight = i == 0 ? 1 : cycle[(i - 1) % 4];
        sum += weight * (digits.at(i).unicode() - u'0');
    }
    return int((sum / 2) % 10);
}

std::optional<int> CheckDigit31(const QString &digits)
{
    if (!isDigits(digits))
        return std::nullopt;
    qint64 sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (i % 2 == 0 ? 3 : 1) * (digits.at(i).unicode() - u'0');
    return int((10 - sum % 10) % 10);
}

PaymentCode BuildPfCode(qint32 agreement, qint32 building, qint32 unit, double amount1, double date1, double amount2,
                        double date2)
{
    CodeBuilder code(QLatin1StringView("PF"));
    // A fixed three-digit prefix. Then come 4 agreement + 4 building digits or 5 + 3, 4 unit, 8 +
    // 5 for each due date and one check digit: 42 in all.
    code.append(QStringLiteral("305"));
    const QString company = PadLeftZeros(code.whole(agreement, agreementText()), 4);
    code.append(company);
    // The building takes what the company field leaves of eight digits; a
    // longer agreement is outside the network's layout and left as it comes.
    QString buildingField = code.whole(building, buildingText());
    if (company.size() == 4)
        buildingField = PadLeftZeros(buildingField, 4);
    else if (company.size() == 5)
        buildingField = PadLeftZeros(buildingField, 3);
    code.append(buildingField);
    code.append(PadLeftZeros(code.whole(unit, unitText()), 4));
    code.append(code.amount(amount1, 8, firstAmountText()));
    code.append(code.dayOfYear(date1, firstDateText()));
    code.append(code.amount(amount2, 8, secondAmountText()));
    code.append(code.dayOfYear(date2, secondDateText()));
    code.appendCheckDigit(CheckDigit13579);
    return code.result();
}

PaymentCode BuildRpCode(qint32 agreement, qint32 building, qint32 unit, qint32 number, double amount1, double date1,
                        double amount2, double date2)
{
    CodeBuilder code(QLatin1StringView("RP"));
    QString company = code.whole(agreement, agreementText());
    // One or two digits pad to three; three and five digits stay as they are.
    if (company.size() < 3)
        company = PadLeftZeros(company, 3);
    else if (company.size() == 4)
        company += QLatin1Char('0'); // four digits become five with a 0 on the right, not in front
    code.append(company);
    code.append(PadLeftZeros(code.whole(building, buildingText()), 4));
    code.append(PadLeftZeros(code.whole(unit, unitText()), 4));
    code.append(PadLeftZeros(code.whole(number, QStringLiteral("el número de la liquidación")), 11));
    code.append(code.amount(amount1, 8, firstAmountText()));
    code.append(code.dayOfYear(date1, firstDateText()));
    // The surcharge is the difference of the two amounts, taken in long double and written in six
    // digits. A second amount below the first makes it negative, which refuses the code.
    code.append(code.amount(static_cast<long double>(amount2) - amount1, 6,
                            QStringLiteral("el recargo por segundo vencimiento")));
    // The second due date is written only as its distance in days from the first.
    code.append(code.days(date1, date2));
    code.appendCheckDigit(CheckDigit13579);
    return code.result();
}

PaymentCode BuildRoelaCode(qint32 agreement, qint32 building, qint32 unit, const QString &holder, double amount1,
                           double date1, double amount2, double date2)
{
    CodeBuilder code(QLatin1StringView("ROELA"));
    // FitLeftZeros keeps these three fields at exactly 5, 4 and 4 digits by cutting longer values.
    code.append(FitLeftZeros(code.whole(agreement, agreementText()), 5));
    code.append(FitLeftZeros(code.whole(building, buildingText()), 4));
    code.append(FitLeftZeros(code.whole(unit, unitText()), 4));
    code.append(code.shortDate(date1, firstDateText()));
    code.append(code.amount(amount1, 7, firstAmountText()));
    code.append(code.days(date1, date2));
    code.append(code.amount(amount2, 7, secondAmountText()));
    // Nine fixed zeros stand between the second amount and the holder.
    code.append(QStringLiteral("000000000"));
    code.append(code.holder(holder, 10));
    // The second check digit covers the first one too.
    code.appendCheckDigit(CheckDigit13579);
    code.appendCheckDigit(CheckDigit13579);
    return code.result();
}

PaymentCode BuildTrvCode(qint32 agreement, qint32 building, qint32 unit, double amount1, double date1, double amount2,
                         double date2)
{
    CodeBuilder code(QLatin1StringView("TRV"));
    // Layout: 9 agreement, 3 building and 3 unit digits, then YYMMDD and 8 amount digits for each
    // due date, then one CheckDigit31 digit: 44 in all.
    code.append(PadLeftZeros(code.whole(agreement, agreementText()), 9));
    code.append(PadLeftZeros(code.whole(building, buildingText()), 3));
    code.append(PadLeftZeros(code.whole(unit, unitText()), 3));
    code.append(code.shortDate(date1, firstDateText()));
    code.append(code.amount(amount1, 8, firstAmountText()));
    code.append(code.shortDate(date2, secondDateText()));
    code.append(code.amount(amount2, 8, secondAmountText()));
    code.appendCheckDigit(CheckDigit31);
    return code.result();
}

} // namespace irvalta::paycode

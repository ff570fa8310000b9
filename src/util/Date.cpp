#include "Date.h"

#include <QRegularExpression>
#include <cmath>

namespace irvalta::dates {

double fromQDate(QDate date)
{
    return double(epoch().daysTo(date));
}

double fromQDateTime(const QDateTime &dateTime)
{
    const QTime t = dateTime.time();
    return fromQDate(dateTime.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDate toQDate(double days)
{
    // Negative counts keep their time as a positive fraction: -1.25 is
    // 29/12/1899 06:00, so the day is the integer part. The bounds keep the
    // conversion to an integer defined (a timestamp of 1e300 ms).
    constexpr double kTenThousandYears = 3652425.0;
    if (!(std::abs(days) < kTenThousandYears))
        return {};
    return epoch().addDays(static_cast<qint64>(std::trunc(days)));
}

QString toText(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString toText(double days)
{
    return toText(toQDate(days));
}

std::optional<QDate> parseDayMonthYear(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString timeOfDay(QTime time, const QLocale &locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return locale.toString(time, format.trimmed());
}

} // namespace irvalta::dates

#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace irvalta {

// Dates as the administration program keeps them: a count of days since
// 30 December 1899, the fraction being the time of day.
namespace dates {

inline QDate epoch()
{
    return QDate(1899, 12, 30);
}

double fromQDate(QDate date);
double fromQDateTime(const QDateTime &dateTime);
// The calendar day of a day count (the time of day is dropped); an invalid
// QDate for NaN and counts of ten thousand years or more either way.
QDate toQDate(double days);
// "dd/mm/yyyy"; empty for a count toQDate cannot place
QString toText(double days);
QString toText(QDate date);
// A time of day as the regional settings write it: the long time format
// without its time zone ("14:05:09").
QString timeOfDay(QTime time, const QLocale &locale = QLocale());
// Parses "d/m/yyyy" (one or two digits for day and month); empty when invalid.
std::optional<QDate> parseDayMonthYear(const QString &text);

} // namespace dates
} // namespace irvalta

#pragma once

#include "Money.h"

#include <QLocale>
#include <QString>

namespace irvalta {

// Number formats of the reports and the slip. Separators, the currency symbol
// and its pattern are those of the machine's regional settings: the default
// QLocale, which the programs set only where the environment names none
// (util/RegionalSettings.h; tests set it to pin a region).
// Rounding is decimal and half away from zero, done once at the last digit
// printed, as the old report platform did.
namespace formats {

// Picture masks of the report sections.
enum class Mask {
    Plain,         // "#0.00"
    Grouped,       // "#,##0.00"
    DollarGrouped, // "$ #,##0.00" (a literal "$ ", not the regional symbol)
    Percent2,      // "0.00%" (the value is already multiplied by 100)
    Percent3,      // "0.000%"
};

QString mask(double value, Mask mask, const QLocale &locale = QLocale());
QString mask(Money value, Mask mask, const QLocale &locale = QLocale());

// grouped(p, d): rounded to p significant digits, thousands grouping,
// exactly d decimals. A value with more than p integer digits is written in
// scientific notation with p significant digits.
QString grouped(double value, int precision, int decimals, const QLocale &locale = QLocale());
QString grouped(Money value, int precision, int decimals, const QLocale &locale = QLocale());

// The slip's amount texts: grouped(8, 2) and grouped(8, 4).
QString slipMoney(Money value, int decimals = 2, const QLocale &locale = QLocale());
QString slipMoney(double value, int decimals = 2, const QLocale &locale = QLocale());
// grouped(8, 2) placed in the regional currency pattern (symbol and negatives).
QString slipCurrency(Money value, const QLocale &locale = QLocale());
QString slipCurrency(double value, const QLocale &locale = QLocale());

// The statements' amounts: like slipCurrency for up to eight integer digits;
// an amount with more is written whole, to the cent, never rounded to fewer
// digits or in scientific notation (a balance must show what it adds up).
QString regionalCurrency(Money value, const QLocale &locale = QLocale());

// Zero suppression: true for a text that spells zero with either separator,
// with or without the "$ " prefix.
bool isZeroText(const QString &text);

} // namespace formats
} // namespace irvalta

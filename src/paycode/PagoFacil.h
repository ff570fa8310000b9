#pragma once

#include <QString>
#include <optional>

namespace irvalta::paycode {

// The digit strings that the payment networks read from the slip's bar
// codes: who collects (agreement), what is paid (building and unit), how
// much until when (two amounts, two due dates) and check digits.
//
// Dates are day counts since 30/12/1899 (the fraction, a time of day, is
// ignored); amounts are in currency units and are written in cents.

// A built code, or why it could not be built. A code that the networks
// could not read (a minus sign, a letter or a missing date inside it) is
// never handed out: the slip must not show a bar code that no counter
// accepts, so the caller gets the reason instead.
struct PaymentCode {
    QString code;  // decimal digits only; empty when refused
    QString error; // Spanish reason for the user; empty when built

    bool isValid() const { return error.isEmpty(); }
};

// Field helpers. They write exactly what the networks' layouts describe, a
// minus sign included for a negative value; the builders refuse such fields.

// The first `length` characters of `text`, then zeros in front up to `length`.
QString FitLeftZeros(const QString &text, int length);
// The amount in cents (rounded, halves to even), zeros in front up to
// `length`; a longer text is kept whole. Empty when the amount has no whole
// number of cents (not finite, or beyond 64 bits).
QString amountField(double amount, int length);
// YYMMDD; empty when the date is outside the years 1 to 9999.
QString ShortDate(double date);
// YYDDD: the year minus 2000 (a "0" in front below 10) and the day of the
// year on three digits; empty when the date is outside the years 1 to 9999.
QString DayOfYearDate(double date);
// Whole days from date1 to date2 on two digits; 100 days or more read "00".
// Empty when the difference is not finite.
QString DaysField(double date1, double date2);

// Weights 1, 3, 5, 7, 9, then 3, 5, 7, 9 over and over; half the sum, mod 10.
// Nothing when `digits` holds anything other than 0-9.
std::optional<int> CheckDigit13579(const QString &digits);
// Weights 3, 1, 3, 1 ...; the complement of the sum to the next ten.
// Nothing when `digits` holds anything other than 0-9.
std::optional<int> CheckDigit31(const QString &digits);

// 42 digits for an agreement of 4 or 5 digits.
PaymentCode BuildPfCode(qint32 agreement, qint32 building, qint32 unit, double amount1, double date1, double amount2,
                        double date2);
// 44 digits for an agreement of up to 3 digits, 46 for 4 or 5 digits.
// `number` is the NUMERO of the owner's settlement row.
PaymentCode BuildRpCode(qint32 agreement, qint32 building, qint32 unit, qint32 number, double amount1, double date1,
                        double amount2, double date2);
// 56 digits; agreement, building, unit and holder are cut to their widths.
// `holder` is the TITULAR of the bank row and must be digits.
PaymentCode BuildRoelaCode(qint32 agreement, qint32 building, qint32 unit, const QString &holder, double amount1,
                           double date1, double amount2, double date2);
// 44 digits.
PaymentCode BuildTrvCode(qint32 agreement, qint32 building, qint32 unit, double amount1, double date1, double amount2,
                         double date2);

} // namespace irvalta::paycode

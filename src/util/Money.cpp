/*
 * Rounds Money results to whole ten-thousandths, ties to even. roundHalfEven serves the conversion
 * from double and the scaling by a factor, while Money times Money rounds its exact 128-bit
 * product itself.
 */
#include "Money.h"

#include <cmath>
#include <stdexcept>

namespace irvalta {

qint64 roundHalfEven(long double value)
{
    const long double floor = std::floor(value);
    const long double diff = value - floor;
    qint64 result = static_cast<qint64>(floor);
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while -2.5 floors to -3, which
    // is odd, so it gives -2.
    if (diff > 0.5L || (diff == 0.5L && (result & 1) != 0))
        ++result;
    return result;
}

std::optional<Money> Money::tryFromDouble(double value)
{
    // Long double holds every 64-bit integer, so the bounds are exact; the
    // upper one leaves room for rounding up. NaN fails both comparisons.
    const long double scaled = static_cast<long double>(value) * kScale;
    if (!(scaled >= -0x1p63L && scaled < 0x1p63L - 1))
        return std::nullopt;
    return fromUnits(roundHalfEven(scaled));
}

Money Money::fromDouble(double value)
{
    if (const auto money = tryFromDouble(value))
        return *money;
    throw std::range_error("amount out of the range of Money");
}

Money Money::operator*(Money o) const
{
    // The product carries kScale twice, and dividing once brings it back to units. The division
    // truncates toward zero, and a tie moves away from zero by the sign: 1.5 × 0.0001 is 15000 × 1
    // units, giving quotient 1 and rest 5000, a tie on an odd quotient, so the result is 2 units.
    const __int128 product = static_cast<__int128>(m_units) * o.m_units;
    __int128 quotient = product / kScale;
    const __int128 rest = product % kScale;
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    const int sign = product < 0 ? -1 : 1;
    if (twice > kScale || (twice == kScale && (quotient & 1) != 0))
        quotient += sign;
    return fromUnits(static_cast<qint64>(quotient));
}

Money Money::operator*(long double factor) const
{
    return fromUnits(roundHalfEven(static_cast<long double>(m_units) * factor));
}

Money Money::operator/(long double divisor) const
{
    return fromUnits(roundHalfEven(static_cast<long double>(m_units) / divisor));
}

} // namespace irvalta

#pragma once

#include <QtGlobal>
#include <compare>
#include <optional>

namespace irvalta {

// An amount of money as a 64-bit fixed-point number with 4 decimals
// (the amount times 10000). Sums and differences are exact; products and
// quotients are rounded to 4 decimals, ties to even, as the administration
// program's currency type does.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    static constexpr Money fromInteger(qint64 whole) { return fromUnits(whole * kScale); }
    // The database keeps most amounts as doubles: round to 4 decimals, ties to even.
    // None for NaN, infinities and amounts beyond about ±9.2e14, which 64 bits
    // of ten-thousandths cannot hold.
    static std::optional<Money> tryFromDouble(double value);
    // As tryFromDouble; an amount it cannot hold throws std::range_error
    // instead of becoming another amount.
    static Money fromDouble(double value);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kScale); }
    long double toLongDouble() const { return static_cast<long double>(m_units) / kScale; }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    Money &operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }

    Money operator*(Money o) const;
    Money operator*(long double factor) const;
    Money operator/(long double divisor) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};

// Rounds a long double to the nearest integer, ties to even.
qint64 roundHalfEven(long double value);

} // namespace irvalta

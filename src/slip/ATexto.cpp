#include "slip/ATexto.h"

#include "util/Money.h"

#include <cmath>

namespace irvalta {

namespace {

// The pieces below leave single trailing spaces behind (Hundreds(200) is
// "doscientos ", Thousands(2000) "dos mil "); EnLetras trims and folds them.

constexpr quint64 kMillion = 1000000ULL;
constexpr quint64 kBillion = 1000000000000ULL;        // long scale: 10^12
constexpr quint64 kTrillion = 1000000000000000000ULL; // 10^18

QString units(int n, bool masculino)
{
    switch (n) {
    case 1: return masculino ? QStringLiteral("un") : QStringLiteral("una");
    case 2: return QStringLiteral("dos");
    case 3: return QStringLiteral("tres");
    case 4: return QStringLiteral("cuatro");
    case 5: return QStringLiteral("cinco");
    case 6: return QStringLiteral("seis");
    case 7: return QStringLiteral("siete");
    case 8: return QStringLiteral("ocho");
    case 9: return QStringLiteral("nueve");
    default: return QString();
    }
}

QString tens(int n, bool masculino)
{
    switch (n) {
    case 10: return QStringLiteral("diez");
    case 11: return QStringLiteral("once");
    case 12: return QStringLiteral("doce");
    case 13: return QStringLiteral("trece");
    case 14: return QStringLiteral("catorce");
    case 15: return QStringLiteral("quince");
    case 16: return QStringLiteral("dieciséis");
    case 17: return QStringLiteral("diecisiete");
    case 18: return QStringLiteral("dieciocho");
    case 19: return QStringLiteral("diecinueve");
    case 20: return QStringLiteral("veinte");
    case 22: return QStringLiteral("veintidós");
    case 23: return QStringLiteral("veintitrés");
    case 26: return QStringLiteral("veintiséis");
    case 30: return QStringLiteral("treinta");
    case 40: return QStringLiteral("cuarenta");
    case 50: return QStringLiteral("cincuenta");
    case 60: return QStringLiteral("sesenta");
    case 70: return QStringLiteral("setenta");
    case 80: return QStringLiteral("ochenta");
    case 90: return QStringLiteral("noventa");
    default: break;
    }
    if (n < 10)
        return units(n, masculino);
    if (n < 30) // 21, 24, 25, 27, 28, 29: veintiun, not veintiún
        return QStringLiteral("veinti") + units(n - 20, masculino);
    return tens(n - n % 10, masculino) + QStringLiteral(" y ") + units(n % 10, masculino);
}

QString hundreds(int n, bool masculino)
{
    const QString ending = masculino ? QStringLiteral("os ") : QStringLiteral("as ");
    if (n < 100)
        return tens(n, masculino);
    if (n == 100)
        return QStringLiteral("cien");
    if (n < 200)
        return QStringLiteral("ciento ") + tens(n % 100, masculino);
    switch (n) {
    case 500: return QStringLiteral("quinient") + ending;
    case 700: return QStringLiteral("setecient") + ending;
    case 900: return QStringLiteral("novecient") + ending;
    default: break;
    }
    const int hundred = n / 100;
    if (hundred == 5 || hundred == 7 || hundred == 9)
        return hundreds(n - n % 100, masculino) + tens(n % 100, masculino);
    return units(hundred, masculino) + QStringLiteral("cient") + ending + tens(n % 100, masculino);
}

QString thousands(quint64 n, bool masculino)
{
    const int low = int(n % 1000);
    if (n < 1000)
        return hundreds(low, masculino);
    if (n < 2000)
        return QStringLiteral("mil ") + hundreds(low, masculino);
    return hundreds(int(n / 1000), masculino) + QStringLiteral(" mil ") + hundreds(low, masculino);
}

// The multiplier in front of millones, billones and trillones agrees with
// them, whatever the counted noun: doscientas -> doscientos, una -> un.
QString masculine(QString text)
{
    text.replace(QLatin1String("as"), QLatin1String("os"));
    for (qsizetype at = text.indexOf(QLatin1String("na")); at >= 0; at = text.indexOf(QLatin1String("na")))
        text.remove(at + 1, 1);
    return text;
}

// One level of the long scale: `unitWord` for a multiplier of one, `pluralWord`
// otherwise; `rest` writes what is below the scale.
template<typename Rest>
QString scale(quint64 x, quint64 size, const QString &unitWord, const QString &pluralWord,
              bool masculino, Rest rest)
{
    const quint64 multiplier = x / size;
    const quint64 remainder = x % size;
    if (multiplier == 1)
        return unitWord + rest(remainder);
    const QString words = thousands(multiplier, masculino);
    if (words.trimmed().isEmpty())
        return rest(remainder);
    return masculine(words) + pluralWord + rest(remainder);
}

QString millions(quint64 x, bool masculino)
{
    return scale(x, kMillion, QStringLiteral("un millón "), QStringLiteral(" millones "), masculino,
                 [masculino](quint64 r) { return thousands(r, masculino); });
}

QString billions(quint64 x, bool masculino)
{
    return scale(x, kBillion, QStringLiteral("un billón "), QStringLiteral(" billones "), masculino,
                 [masculino](quint64 r) { return millions(r, masculino); });
}

QString hashMarks()
{
    return QStringLiteral("# # # # # # # # #");
}

// x below 10^19: ten trillones or more are written as hash marks instead.
QString trillions(quint64 x, bool masculino)
{
    return scale(x, kTrillion, QStringLiteral("un trillón "), QStringLiteral(" trillones "), masculino,
                 [masculino](quint64 r) { return billions(r, masculino); });
}

// Only A to Z: the words carry no other capital, and accented capitals of
// the currency word stay as they were given.
QString lowerAscii(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

} // namespace

QString TLetras::EnLetras()
{
    m_numero = std::fabs(m_numero);

    QString words;
    int cents = 0;
    if (!(m_numero < 1e19L)) {
        // Ten trillones or more (or no number at all) has no words; testing
        // here keeps the integer part inside 64 bits.
        words = hashMarks();
    } else {
        quint64 whole = 0;
        if (m_numero < 1e15L) {
            // The amount is money: back to its exact units of 1/10000 first,
            // so that a half cent such as 1234.565, a little below the half
            // in binary, still rounds up. Below 10^19 the units fit 64 bits.
            const quint64 units = static_cast<quint64>(std::round(m_numero * Money::kScale));
            const quint64 inCents = (units + Money::kScale / 200) / (Money::kScale / 100);
            whole = inCents / 100;
            cents = int(inCents % 100);
        } else {
            whole = static_cast<quint64>(m_numero);
        }
        words = trillions(whole, m_masculino);
    }

    const QString centsText = cents >= 1 ? tens(cents, m_masculino) + QLatin1Char(' ') + m_centavos : QString();
    QString result;
    if (!words.trimmed().isEmpty()) {
        result = words.trimmed() + QLatin1Char(' ') + m_moneda;
        if (!centsText.isEmpty())
            result += QStringLiteral(" con ") + centsText;
    } else {
        result = centsText;
    }

    result = lowerAscii(result);
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

} // namespace irvalta

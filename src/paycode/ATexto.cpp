/*
 * Writes a number of cents in Spanish words. EnLetras rounds the magnitude to cents and hands the
 * whole part down a chain. billions writes its multiplier and passes the rest to millions, which
 * passes its rest to thousands; that splits into hundreds, then tens, then units. A zero part
 * returns empty at each level, so missing orders of magnitude add no words. EnLetras then joins
 * the whole part, the currency word and the cents, lower-cases the result and folds the spaces the
 * pieces leave.
 */
#include "paycode/ATexto.h"

namespace irvalta::paycode {

namespace {

// The pieces below leave single trailing spaces behind (Hundreds(200) is
// "doscientos ", Thousands(2000) "dos mil "); EnLetras trims and folds them.

constexpr quint64 kMillion = 1000000ULL;
constexpr quint64 kBillion = 1000000000000ULL; // long scale: 10^12

// Anything outside 1 to 9, zero included, gives an empty text, which is how a zero remainder at
// any level adds no word.
QString units(int n, bool masculino)
{
    switch (n) {
    case 1:
        return masculino ? QStringLiteral("un") : QStringLiteral("una");
    case 2:
        return QStringLiteral("dos");
    case 3:
        return QStringLiteral("tres");
    case 4:
        return QStringLiteral("cuatro");
    case 5:
        return QStringLiteral("cinco");
    case 6:
        return QStringLiteral("seis");
    case 7:
        return QStringLiteral("siete");
    case 8:
        return QStringLiteral("ocho");
    case 9:
        return QStringLiteral("nueve");
    default:
        return QString();
    }
}

// Covers 0 to 99. Irregular and accented words are listed. 21-29 are "veinti" plus a unit, and
// 31-99 are the ten, " y " and the unit: 45 gives "cuarenta y cinco".
QString tens(int n, bool masculino)
{
    switch (n) {
    case 10:
        return QStringLiteral("diez");
    case 11:
        return QStringLiteral("once");
    case 12:
        return QStringLiteral("doce");
    case 13:
        return QStringLiteral("trece");
    case 14:
        return QStringLiteral("catorce");
    case 15:
        return QStringLiteral("quince");
    case 16:
        return QStringLiteral("dieciséis");
    case 17:
        return QStringLiteral("diecisiete");
    case 18:
        return QStringLiteral("dieciocho");
    case 19:
        return QStringLiteral("diecinueve");
    case 20:
        return QStringLiteral("veinte");
    case 22:
        return QStringLiteral("veintidós");
    case 23:
        return QStringLiteral("veintitrés");
    case 26:
        return QStringLiteral("veintiséis");
    case 30:
        return QStringLiteral("treinta");
    case 40:
        return QStringLiteral("cuarenta");
    case 50:
        return QStringLiteral("cincuenta");
    case 60:
        return QStringLiteral("sesenta");
    case 70:
        return QStringLiteral("setenta");
    case 80:
        return QStringLiteral("ochenta");
    case 90:
        return QStringLiteral("noventa");
    default:
        break;
    }
    if (n < 10)
        return units(n, masculino);
    if (n < 30) // 21, 24, 25, 27, 28, 29: veintiun, not veintiún
        return QStringLiteral("veinti") + units(n - 20, masculino);
    // The recursive call always lands on a listed multiple of ten, so it recurses only once.
    return tens(n - n % 10, masculino) + QStringLiteral(" y ") + units(n % 10, masculino);
}

// Covers 0 to 999. 250 gives units(2) + "cient" + "os " + tens(50), "doscientos cincuenta". 500,
// 700 and 900 have irregular stems, so 523 is hundreds(500) + tens(23), "quinientos veintitrés".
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
    case 500:
        return QStringLiteral("quinient") + ending;
    case 700:
        return QStringLiteral("setecient") + ending;
    case 900:
        return QStringLiteral("novecient") + ending;
    default:
        break;
    }
    const int hundred = n / 100;
    if (hundred == 5 || hundred == 7 || hundred == 9)
        return hundreds(n - n % 100, masculino) + tens(n % 100, masculino);
    return units(hundred, masculino) + QStringLiteral("cient") + ending + tens(n % 100, masculino);
}

// Below a million: 1500 gives "mil quinientos ", and 21000 gives "veintiun mil " because
// hundreds(0) is empty.
QString thousands(quint64 n, bool masculino)
{
    const int low = int(n % 1000);
    if (n < 1000)
        return hundreds(low, masculino);
    if (n < 2000)
        return QStringLiteral("mil ") + hundreds(low, masculino);
    return hundreds(int(n / 1000), masculino) + QStringLiteral(" mil ") + hundreds(low, masculino);
}

// The multiplier in front of millones and billones agrees with
// them, whatever the counted noun: doscientas -> doscientos, una -> un.
QString masculine(QString text)
{
    // Works on the whole text: each "as" turns into "os", then each "na" loses its "a". The loop
    // searches again from the start after every removal.
    text.replace(QLatin1String("as"), QLatin1String("os"));
    for (qsizetype at = text.indexOf(QLatin1String("na")); at >= 0; at = text.indexOf(QLatin1String("na")))
        text.remove(at + 1, 1);
    return text;
}

// One level of the long scale: `unitWord` for a multiplier of one, `pluralWord`
// otherwise; `rest` writes what is below the scale.
template <typename Rest>
QString scale(quint64 x, quint64 size, const QString &unitWord, const QString &pluralWord, bool masculino, Rest rest)
{
    // Feminine example: 2500000 gives "dos" + " millones " + thousands(500000), "quinientas  mil
    // ". EnLetras folds the double space.
    const quint64 multiplier = x / size;
    const quint64 remainder = x % size;
    if (multiplier == 1)
        return unitWord + rest(remainder);
    const QString words = thousands(multiplier, masculino);
    // A zero multiplier writes nothing at this level, only what lies below it.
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

QString EnLetras(Money amount, const QString &moneda, const QString &centavos, bool masculino)
{
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = amount.isNegative() ? 0 - quint64(amount.units()) : quint64(amount.units());
    // Half a cent is added before dividing by one cent, so on the magnitude half a cent or more
    // rounds up, away from zero for either sign.
    const quint64 inCents = (magnitude + Money::kScale / 200) / (Money::kScale / 100);
    // Trimming drops the trailing space the pieces leave; a zero whole part gives an empty text.
    const QString words = billions(inCents / 100, masculino).trimmed();
    const int cents = int(inCents % 100);

    // Cents are below 100, so tens() alone writes them, in the same gender as the whole part.
    const QString centsText = cents >= 1 ? tens(cents, masculino) + QLatin1Char(' ') + centavos : QString();
    QString result;
    // When the whole part is zero only the cents remain; when both are zero the result is empty.
    if (!words.isEmpty()) {
        result = words + QLatin1Char(' ') + moneda;
        if (!centsText.isEmpty())
            result += QStringLiteral(" con ") + centsText;
    } else {
        result = centsText;
    }

    result = lowerAscii(result);
    // Each pass halves runs of spaces, so the loop repeats until no two spaces stand together.
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

} // namespace irvalta::paycode

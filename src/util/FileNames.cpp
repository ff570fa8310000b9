/*
 * Turns one name into a name Windows accepts. portableFileName filters the characters and strips
 * the trailing dots and blanks, and only then asks isDeviceName, so a name that ends up reserved
 * still gets its underscore.
 */
#include "util/FileNames.h"

#include "util/Utilidades.h"

#include <QStringList>

namespace irvalta {

namespace {

bool isDeviceName(const QString &name)
{
    // Windows takes the part before the first dot, without its trailing blanks.
    QString base = name.section(QLatin1Char('.'), 0, 0);
    // Example: "con .txt" gives the base "con ", then "CON", which is a device.
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                        QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(base))
        return true;
    // Only four-letter bases count here: "COM1" is reserved, but "COM10" is not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar digit = base.at(3);
        // Windows also reserves the superscript digits ¹ ² ³.
        return (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9)
            || digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

} // namespace

QString portableFileName(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : CleanFileName(name))
        if (c != QLatin1Char('\\') && c.unicode() >= 0x20)
            result += c;
    // Stripping before the device test makes "NUL. " end as "_NUL".
    while (result.endsWith(QLatin1Char('.')) || result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    if (isDeviceName(result))
        result.prepend(QLatin1Char('_'));
    return result;
}

} // namespace irvalta

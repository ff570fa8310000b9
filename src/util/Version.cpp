#include "util/Version.h"

#include <QStringList>

#ifndef IRVALTA_VERSION
#define IRVALTA_VERSION ""
#endif

namespace irvalta {

QString programVersion(const QString &version)
{
    const QString none = QStringLiteral("0.0.0.0");
    const QStringList parts = version.split(u'.');
    if (version.isEmpty() || parts.size() > 4)
        return none;
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || value > 0xFFFF) // each number is 16 bits
            return none;
        numbers.append(QString::number(value));
    }
    while (numbers.size() < 4)
        numbers.append(QStringLiteral("0"));
    return numbers.join(u'.');
}

QString buildVersion()
{
    return programVersion(QStringLiteral(IRVALTA_VERSION));
}

} // namespace irvalta

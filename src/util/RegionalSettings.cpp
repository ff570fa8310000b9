/*
 * Picks the locale documents are written with, replacing the bare C locale with Argentine Spanish,
 * and makes it Qt's default.
 */
#include "util/RegionalSettings.h"

namespace irvalta::regional {

QLocale documentLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Spanish, QLocale::Argentina);
    return system;
}

void useDocumentLocale()
{
    QLocale::setDefault(documentLocale());
}

} // namespace irvalta::regional

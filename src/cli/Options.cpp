#include "Options.h"

namespace irvalta::cli {

bool takeOption(const QStringList &arguments, int *i, const QString &name, QString *value, QString *error)
{
    const QString &a = arguments[*i];
    if (a == name) {
        if (*i + 1 >= arguments.size() || arguments[*i + 1].isEmpty()) {
            *error = QStringLiteral("%1 necesita un valor").arg(name);
            return true;
        }
        *value = arguments[++*i];
        return true;
    }
    if (a.startsWith(name + QLatin1Char('='))) {
        *value = a.mid(name.size() + 1);
        if (value->isEmpty())
            *error = QStringLiteral("%1 necesita un valor").arg(name);
        return true;
    }
    return false;
}

} // namespace irvalta::cli

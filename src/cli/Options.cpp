/*
 * Parses command options. takeOption recognizes one named option in either spelling at the current
 * index and moves past its value. takeValueOption tries each value option through takeOption.
 * parseBuildingArguments sends each argument to the value options, then the flags, then the
 * building code, and stops at the first failure.
 */
#include "Options.h"

#include <optional>

namespace irvalta::cli {

bool takeOption(const QStringList &arguments, int *i, const QString &name, QString *value, QString *error)
{
    const QString &a = arguments[*i];
    if (a == name) {
        // A missing or empty next argument still counts as this option, with the error set, so
        // callers report the missing value rather than an unexpected argument.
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
    // Neither form matched: *i is unchanged, and "--outX" does not match "--out".
    return false;
}

namespace {

// Takes the value option at `*i`, if it is one; an option without its value
// is a failure.
std::optional<Status> takeValueOption(const QStringList &arguments, int *i, const QStringList &valueOptions,
                                      BuildingArguments &parsed)
{
    for (const QString &option : valueOptions) {
        QString value;
        QString error;
        if (takeOption(arguments, i, option, &value, &error)) {
            if (!error.isEmpty())
                return Status(Failure{error});
            // When an option is repeated, its last value is kept.
            parsed.values.insert(option, value);
            return Status();
        }
    }
    // Not a value option: the caller goes on to try the flags and the building code.
    return std::nullopt;
}

} // namespace

Result<BuildingArguments> parseBuildingArguments(const QString &command, const QStringList &arguments,
                                                 const QStringList &valueOptions, const QStringList &flags)
{
    BuildingArguments parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        if (const std::optional<Status> taken = takeValueOption(arguments, &i, valueOptions, parsed)) {
            if (!*taken)
                return Failure{taken->error()};
            continue;
        }
        const QString &a = arguments[i];
        if (flags.contains(a))
            parsed.flags.insert(a);
        else if (a.startsWith(QLatin1Char('-')) || !parsed.building.isEmpty())
            return Failure{QStringLiteral("%1: argumento inesperado %2").arg(command, a)};
        else
            parsed.building = a;
    }
    if (parsed.building.isEmpty())
        return Failure{QStringLiteral("%1 necesita el código de un consorcio (vea el comando buildings)").arg(command)};
    return parsed;
}

} // namespace irvalta::cli

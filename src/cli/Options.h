#pragma once

#include "util/Result.h"

#include <QHash>
#include <QSet>

#include <QString>
#include <QStringList>

namespace irvalta::cli {

// The value of an option written "--name VALUE" or "--name=VALUE" at
// arguments[*i]: true when the argument is that option (*i then stands on its
// last part); *error is set when the value is missing.
bool takeOption(const QStringList &arguments, int *i, const QString &name, QString *value, QString *error);

// What a command on one building was given: the building's code, the value
// of each option that takes one, and the flags.
struct BuildingArguments {
    QString building;
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// Reads the arguments of `command`, which takes a building's code, the
// options `valueOptions` (each with a value) and the flags `flags`. The
// failure is the line for the terminal.
Result<BuildingArguments> parseBuildingArguments(const QString &command, const QStringList &arguments,
                                                 const QStringList &valueOptions, const QStringList &flags);

} // namespace irvalta::cli

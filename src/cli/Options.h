#pragma once

#include <QString>
#include <QStringList>

namespace irvalta::cli {

// The value of an option written "--name VALUE" or "--name=VALUE" at
// arguments[*i]: true when the argument is that option (*i then stands on its
// last part); *error is set when the value is missing.
bool takeOption(const QStringList &arguments, int *i, const QString &name, QString *value, QString *error);

} // namespace irvalta::cli

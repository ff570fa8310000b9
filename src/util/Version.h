#pragma once

#include <QString>

namespace irvalta {

// The program's version as four numbers joined by "." from a version text
// such as the build's project version ("0.1.0" gives "0.1.0.0"); "0.0.0.0"
// when the text is empty or not a version.
QString programVersion(const QString &version);

// The build's own version as programVersion gives it: what the about box
// and irvalta-cli --version show.
QString buildVersion();

} // namespace irvalta

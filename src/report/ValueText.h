#pragma once

#include "util/Formats.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace irvalta::report {

// The printed text of a field or expression value. Empty values print as
// empty text. With a mask a value is formatted as a number (Money exactly);
// without one: texts as they are, numbers with up to 15 significant digits
// and the regional decimal separator, dates in the regional short format.
QString valueText(const QVariant &value, std::optional<formats::Mask> mask, const QLocale &locale = QLocale());

} // namespace irvalta::report

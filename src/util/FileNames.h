#pragma once

#include <QString>

namespace irvalta {

// `name` (one file or folder name, no separators meant) made into a name that
// Windows accepts and keeps as it is, so that the same settlement gives the
// same folder and PDF names on every platform:
// - CleanFileName's eight characters " * / : < > ? | are left out, and the
//   backslash and the control characters (U+0000 to U+001F) too;
// - the dots and blanks it ends with go, as Windows drops them;
// - a device name (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, in any
//   case, alone or before a dot) gets a "_" in front.
// An empty result stays empty: the caller decides what an unusable name is.
QString portableFileName(const QString &name);

} // namespace irvalta

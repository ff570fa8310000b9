#pragma once

#include <QString>

namespace irvalta::data {

// Where "Guía de uso" is for the program in `programDir`: the installed
// guide (<prefix>/share/doc/irvalta/guia/index.html beside an installed
// bin folder, <install folder>/doc/guia/index.html on Windows), or for a
// program run from a build folder the build's own docs/guia/index.html
// when the build made it. The path is returned whether the file is there or
// not: the window names it when it is missing.
QString guideFile(const QString &programDir);

} // namespace irvalta::data

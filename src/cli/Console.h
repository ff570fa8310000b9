#pragma once

#include <QIODevice>

#include <cstdio>
#include <memory>

namespace irvalta::cli {

// The standard output or error as a device for a UTF-8 QTextStream. A
// Windows console takes its text as UTF-16 (WriteConsoleW), which shows
// every accent whatever the console's code page and leaves that code page
// as the user had it; a file, a pipe and every Linux stream get the UTF-8
// bytes as they are (the one file of cli with Windows code).
std::unique_ptr<QIODevice> openStandardStream(FILE *stream);

// Whether the standard output is a terminal (not a file, a pipe or the
// journal of a scheduled run): progress is then redrawn in place.
bool outputIsTerminal();

} // namespace irvalta::cli

#pragma once

namespace irvalta::cli {

// irvalta-cli writes UTF-8. A Windows console shows its own code page
// unless told otherwise: this tells it UTF-8 for the program's output (the
// one file of cli with Windows code). Nothing to do on Linux.
void useUtf8Console();

// Whether the standard output is a terminal (not a file, a pipe or the
// journal of a scheduled run): progress is then redrawn in place.
bool outputIsTerminal();

} // namespace irvalta::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace irvalta::cli {

// irvalta-cli [--office DIR] [--db DIR] COMMAND [ARGS...]
// irvalta-cli --help | --version
//
// Global options come before the command; --office names the office folder
// (data/OfficeFolder.h) and working folder for this run. Each command is one entry of the
// table in Cli.cpp (name, arguments, summary, function); a new command is a
// new entry there. Returns the process exit code: 0 success, 1 failure
// (database not opened, a command's own failure), 2 wrong usage.
// `outIsTerminal`: progress may be redrawn in place on the standard output.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool outIsTerminal = false);

} // namespace irvalta::cli

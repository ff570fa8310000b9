#pragma once

#include "CliResult.h"
#include "cli/Cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs irvalta-cli's command line in this process, as its main does.
inline CliResult runCli(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = irvalta::cli::run(arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

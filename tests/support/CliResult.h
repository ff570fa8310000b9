#pragma once

#include <QString>

// What irvalta-cli answered: its exit code (-1 when it did not end by
// itself) and its two output streams.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

#pragma once

#include "data/ParadoxFile.h"
#include "data/ParadoxWriter.h"
#include "util/Result.h"

#include <QList>
#include <QString>

// Builds folders of Paradox tables from a readable text description; the
// format is documented in docs/makedb.md.
namespace irvalta::makedb {

struct TableSpec {
    data::TableData table; // table.path is the file name as the text names it
    data::ParadoxLayout layout;
    int line = 0; // line of the "table" directive
};

struct Description {
    QList<TableSpec> tables;
};

// Parses a description; `sourceName` prefixes error texts ("office.txt:12: ...").
Result<Description> parseDescription(const QString &text, const QString &sourceName);
// Reads a UTF-8 description file.
Result<Description> readDescription(const QString &path);

// Writes every table of a description into `outputDir`, creating it when
// missing.
Status buildTables(const Description &description, const QString &outputDir);

// parseDescription + buildTables.
Status buildFromText(const QString &text, const QString &outputDir,
                     const QString &sourceName = QStringLiteral("description"));
Status buildFromFile(const QString &path, const QString &outputDir);

} // namespace irvalta::makedb

#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::month {

// What became of one building of the month's run.
struct BuildingSummary {
    QString building;    // code
    QString name;        // as listed, trimmed
    QString settlement;  // as shown; empty when it has none
    int owners = 0;      // owners of the settlement
    int documents = 0;   // PDFs this run made
    int sent = 0;        // messages the server accepted
    int refused = 0;     // recipients the server refused for good
    int alreadySent = 0; // left out: the send journal has them
    int tooLarge = 0;    // over the size limit: not sent
    QString error{};     // why the building was not done; empty when it was
    QString note{};      // what the office should know of a building done (no slip)

    bool done() const { return error.isEmpty(); }
};

// The table's column titles, in order.
QStringList summaryTitles();
// The row's fields in the titles' order.
QStringList summaryFields(const BuildingSummary &row);

// The summary as a table for a terminal: a title line, one line per
// building, columns lined up, the error and the note last (they may be long).
QStringList summaryTable(const QList<BuildingSummary> &rows);

// The summary as a Spanish spreadsheet opens it: UTF-8 with a byte order
// mark, fields separated by semicolons and quoted when they need it, lines
// ended by CR LF.
QByteArray summaryCsv(const QList<BuildingSummary> &rows);
// The CSV written whole to `path`; the failure says why.
Status writeSummaryCsv(const QString &path, const QList<BuildingSummary> &rows);

} // namespace irvalta::month

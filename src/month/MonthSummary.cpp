/*
 * Turns the month's building summaries into a table for a terminal and into a CSV for a
 * spreadsheet. Both start from the same list of lines: the titles first, then one line per summary
 * from summaryFields, which flattens the error and the note to a single line. summaryTable pads
 * each column to its widest cell. summaryCsv quotes only the fields that need it, joins fields
 * with semicolons, ends each line with CR LF and puts the UTF-8 byte order mark in front.
 * writeSummaryCsv writes that CSV whole, and on failure returns a message that names the path.
 */
#include "month/MonthSummary.h"

#include "util/TextFile.h"

#include <QDir>

#include <algorithm>

namespace irvalta::month {
namespace {

// A field is quoted only when it holds a semicolon, a double quote, CR or LF, and each quote
// inside it is doubled: a"b;c becomes "a""b;c". An empty field has nothing to quote and is
// returned as it is.
QString csvField(const QString &field)
{
    static const QString needsQuotes = QStringLiteral(";\"\r\n");
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return needsQuotes.contains(c); }))
        return field;
    return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QStringList summaryTitles()
{
    return {QStringLiteral("Consorcio"),    QStringLiteral("Nombre"),      QStringLiteral("Liquidación"),
            QStringLiteral("Propietarios"), QStringLiteral("PDF creados"), QStringLiteral("Enviados"),
            QStringLiteral("Rechazados"),   QStringLiteral("Ya enviados"), QStringLiteral("Demasiado grandes"),
            QStringLiteral("Error"),        QStringLiteral("Nota")};
}

QStringList summaryFields(const BuildingSummary &row)
{
    const auto n = [](int value) { return QString::number(value); };
    // The error and the note are one line in a table and in a cell.
    const auto oneLine = [](const QString &text) {
        // CR LF is replaced before LF so that a Windows line break becomes one blank; replacing LF
        // first would turn "a\r\nb" into "a\r b".
        return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    };
    return {row.building,   row.name,           row.settlement,  n(row.owners),      n(row.documents), n(row.sent),
            n(row.refused), n(row.alreadySent), n(row.tooLarge), oneLine(row.error), oneLine(row.note)};
}

QStringList summaryTable(const QList<BuildingSummary> &rows)
{
    QList<QStringList> lines{summaryTitles()};
    for (const BuildingSummary &row : rows)
        lines.append(summaryFields(row));
    // The count comes from the title line; summaryFields gives the same eleven fields, so line[c]
    // stays in range for every row.
    const qsizetype columns = lines.first().size();
    // Each width is the longest cell of its column over the titles and all rows.
    QList<qsizetype> widths(columns, 0);
    for (const QStringList &line : lines)
        for (qsizetype c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], line[c].size());
    QStringList table;
    for (const QStringList &line : lines) {
        QStringList cells;
        for (qsizetype c = 0; c < columns; ++c) {
            // Names left, counts (owners to too large) right; the last
            // column is not padded.
            const bool count = c >= 3 && c <= 8;
            // Columns 3 to 8 run from Propietarios to Demasiado grandes.
            cells.append(c == columns - 1 ? line[c]
                             : count      ? line[c].rightJustified(widths[c])
                                          : line[c].leftJustified(widths[c]));
        }
        // Two blanks separate columns; trimmed() drops the padding left at the end of the line
        // when the error and the note are empty.
        table.append(cells.join(QStringLiteral("  ")).trimmed());
    }
    return table;
}

QByteArray summaryCsv(const QList<BuildingSummary> &rows)
{
    QList<QStringList> lines{summaryTitles()};
    for (const BuildingSummary &row : rows)
        lines.append(summaryFields(row));
    QString text;
    for (const QStringList &line : lines) {
        QStringList fields;
        for (const QString &field : line)
            fields.append(csvField(field));
        text += fields.join(u';') + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark lets the spreadsheet read accents such as those in "Liquidación".
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

Status writeSummaryCsv(const QString &path, const QList<BuildingSummary> &rows)
{
    // On success the Status from writeWhole is returned unchanged; on failure its error is wrapped
    // with the path in native separators.
    const Status written = textfile::writeWhole(path, summaryCsv(rows));
    if (!written)
        return Failure{QStringLiteral("No se pudo guardar el resumen %1: %2")
                           .arg(QDir::toNativeSeparators(path), written.error())};
    return written;
}

} // namespace irvalta::month

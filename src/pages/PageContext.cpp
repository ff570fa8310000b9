/*
 * Small helpers for the pages: they read the current row of a table without failing when the table
 * is closed, empty or lacks the field, and they append to the document run's log.
 */
#include "pages/PageContext.h"

#include "data/Table.h"
#include "document/DocumentContext.h"

namespace irvalta::pages {

QString fieldText(const data::Table &table, const QString &field)
{
    // Each of these cases gives empty text instead of calling asText.
    if (!table.isOpen() || table.isEmpty() || !table.hasField(field))
        return {};
    return table.asText(field);
}

Money fieldMoney(const data::Table &table, const QString &field)
{
    if (!table.isOpen() || table.isEmpty() || !table.hasField(field))
        return {};
    return table.asMoney(field);
}

void appendLog(const PageContext &context, const QString &line)
{
    context.document.log.append(line);
}

void appendLogOnce(const PageContext &context, const QString &line)
{
    context.document.log.appendOnce(line);
}

} // namespace irvalta::pages

#include "pages/PageContext.h"

#include "data/MainState.h"
#include "data/Table.h"

namespace irvalta::pages {

QString fieldText(const data::Table &table, const QString &field)
{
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
    if (context.state.AppendLog)
        context.state.AppendLog(line);
}

void appendLogOnce(const PageContext &context, const QString &line)
{
    if (!context.state.AppendLog || context.state.RunNotices.contains(line))
        return;
    context.state.RunNotices.insert(line);
    context.state.AppendLog(line);
}

} // namespace irvalta::pages

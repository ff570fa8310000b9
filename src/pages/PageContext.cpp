#include "pages/PageContext.h"

#include "data/Table.h"

namespace irvalta::pages {

QString fieldText(const data::Table &table, const QString &field)
{
    if (!table.isOpen() || table.isEmpty() || !table.hasField(field))
        return {};
    return table.asText(field);
}

} // namespace irvalta::pages

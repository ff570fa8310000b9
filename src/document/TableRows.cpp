#include "document/TableRows.h"

#include "data/Table.h"
#include "util/Date.h"

#include <cmath>

namespace irvalta::document {

void TableRows::first()
{
    if (m_table.isOpen())
        m_table.first();
}

void TableRows::next()
{
    m_table.next();
}

bool TableRows::eof() const
{
    return !m_table.isOpen() || m_table.eof();
}

QVariant TableRows::value(const QString &field) const
{
    if (!m_table.isOpen() || !m_table.hasField(field) || m_table.isNull(field))
        return {};
    // The tables keep dates as day counts; the engine prints a QDate or a
    // QDateTime in the regional short format.
    const data::FieldKind kind = m_table.fieldKind(field);
    if (kind == data::FieldKind::Date)
        return dates::toQDate(m_table.asDate(field));
    if (kind == data::FieldKind::Timestamp) {
        const double days = m_table.asDate(field);
        const int msecs = int(std::llround((days - std::trunc(days)) * 86400000.0)) % 86400000;
        return QDateTime(dates::toQDate(days), QTime::fromMSecsSinceStartOfDay(msecs));
    }
    if (kind == data::FieldKind::Logical)
        return m_table.asLogical(field);
    return m_table.value(field);
}

} // namespace irvalta::document

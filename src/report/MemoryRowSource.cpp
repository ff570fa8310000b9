/*
 * Filters and walks in-memory rows by index: first() rebuilds m_visible from every row, or from
 * those whose child column equals the master's current value; next() advances through it; value()
 * reads the current visible row through a case-insensitive column lookup.
 */
#include "report/MemoryRowSource.h"

namespace irvalta::report {

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows) : m_fields(std::move(fields))
{
    for (const QVariantList &row : rows)
        addRow(row);
}

void MemoryRowSource::addRow(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_fields.size());
    m_rows.append(row);
}

void MemoryRowSource::linkTo(const RowSource *master, const QString &masterField, const QString &childField)
{
    m_master = master;
    m_masterField = masterField;
    m_childField = childField;
}

void MemoryRowSource::first()
{
    m_visible.clear();
    m_position = 0;
    // A child field that is not a column (key -1), or an invalid master value, selects no row, so
    // a linked source is at eof at once.
    const int key = m_master ? column(m_childField) : -1;
    const QVariant wanted = m_master ? m_master->value(m_masterField) : QVariant();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_master || (key >= 0 && wanted.isValid() && m_rows[i][key] == wanted))
            m_visible.push_back(i);
    }
    m_eof = m_visible.empty();
}

void MemoryRowSource::next()
{
    if (m_position + 1 < int(m_visible.size()))
        ++m_position;
    else
        m_eof = true;
}

bool MemoryRowSource::eof() const
{
    return m_eof;
}

QVariant MemoryRowSource::value(const QString &field) const
{
    const int c = column(field);
    // Before any first(), after clear(), or when nothing matched, there is no current row, so an
    // invalid QVariant is returned.
    if (c < 0 || m_visible.empty())
        return {};
    return m_rows[m_visible[std::size_t(m_position)]][c];
}

int MemoryRowSource::column(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace irvalta::report

#pragma once

#include "report/RowSource.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace irvalta::report {

// Rows held in memory: for rows a page computes itself and for tests.
// A source linked to a master walks only the rows whose child field equals
// the master's current value of the master field, as the data layer's
// master/detail tables do; the selection is made again at each first().
// Before the first first() it has no row.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    MemoryRowSource(QStringList fields, QList<QVariantList> rows = {});

    // Precondition: row.size() == fields().size().
    void addRow(const QVariantList &row);
    void clear()
    {
        m_rows.clear();
        m_visible.clear();
        m_position = 0;
        m_eof = true;
    }
    const QStringList &fields() const { return m_fields; }
    int rowCount() const { return int(m_rows.size()); }

    // `master` must outlive this source (or be unlinked with nullptr).
    void linkTo(const RowSource *master, const QString &masterField, const QString &childField);

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;

private:
    int column(const QString &field) const;

    QStringList m_fields;
    QList<QVariantList> m_rows;
    std::vector<int> m_visible; // indexes into m_rows of the rows walked
    int m_position = 0;         // index into m_visible; stays on the last row at eof
    bool m_eof = true;
    const RowSource *m_master = nullptr;
    QString m_masterField;
    QString m_childField;
};

} // namespace irvalta::report

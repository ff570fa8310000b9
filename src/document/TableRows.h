#pragma once

#include "report/RowSource.h"

namespace irvalta::data {
class Table;
}

namespace irvalta::document {

// A table cursor walked by a section: first(), next() and eof() move the
// cursor itself, so a section leaves the table where its walk ended: on its
// last row with eof() set, the row the section's summary and the pages that
// follow read. Values of fields the table lacks, empty fields and every
// field of a closed or empty table read as invalid (printed empty).
class TableRows : public report::RowSource {
public:
    // `table` must outlive this source.
    explicit TableRows(data::Table &table) : m_table(table) {}

    data::Table &table() const { return m_table; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;

private:
    data::Table &m_table;
};

} // namespace irvalta::document

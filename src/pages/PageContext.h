#pragma once

#include "data/ProgramSettings.h"
#include "util/Money.h"

#include <QString>

namespace irvalta::data {
class TDM1;
class Table;
} // namespace irvalta::data

namespace irvalta::document {
struct DocumentContext;
}

namespace irvalta::pages {

// What every page reads: the data module's tables (standing on the rows the
// document run and the composition select), the document's context (the
// settlement, what the pages hand each other, the run's log), and the
// settings the pages print.
struct PageContext {
    data::TDM1 &dm;
    document::DocumentContext &document;
    data::ConsumerNotice notice = data::defaultConsumerNotice();
};

// Reads a field of the table's current row as text; empty when the table
// has no current row or no such field (a database without it still prints).
QString fieldText(const data::Table &table, const QString &field);
// Reads a money field of the table's current row; zero when the table has no
// current row or no such field.
Money fieldMoney(const data::Table &table, const QString &field);

// Appends a line to the document run's progress log, when there is one.
void appendLog(const PageContext &context, const QString &line);
// Appends a line that concerns the whole run (a table that lacks a field),
// only the first time the run meets it, not once per owner.
void appendLogOnce(const PageContext &context, const QString &line);

} // namespace irvalta::pages

#pragma once

#include <QString>
#include <QVariant>

namespace irvalta::report {

// The rows a section (or a sub-detail band) walks. The engine knows no table:
// the data layer adapts its cursors to this interface, tests use
// MemoryRowSource. The engine only ever calls first(), then next() until
// eof(); it reads values of the current row in between and after the walk.
//
// Position, as the old platform's datasets kept it: the source stands on one
// row as long as it has any. next() past the last row sets eof() and leaves
// the source on that last row, whose values value() goes on reading; that is
// what a section's summary shows. With no row at all, every value is empty.
class RowSource {
public:
    virtual ~RowSource() = default;

    // Moves to the first row; eof() is true at once when there is none.
    virtual void first() = 0;
    // Moves to the next row; after the last one eof() becomes true and the
    // source stays on the last row. Precondition: !eof().
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of a field of the current row (the last row once eof() is
    // set by next()); an invalid QVariant for an empty value, an unknown
    // field or when there is no row (printed as empty text).
    // Field names compare without regard to case, as the tables' names do.
    virtual QVariant value(const QString &field) const = 0;
};

} // namespace irvalta::report

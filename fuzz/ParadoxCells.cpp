/*
 * Decodes a Paradox table and converts each cell according to its field's kind: dates and
 * timestamps to text, numeric kinds to amounts, and everything else to a string. Fuzz targets call
 * it to exercise both the reader and those conversions.
 */
#include "ParadoxCells.h"

#include "util/Date.h"
#include "util/Money.h"

namespace irvalta::fuzz {

using data::FieldKind;

void readEveryCell(const QString &path)
{
    const auto table = data::readParadoxTable(path);
    // A table that cannot be read is skipped quietly.
    if (!table)
        return;
    for (const auto &row : table->rows) {
        // Both bounds are checked, so rows shorter or longer than the field list do not index past
        // either.
        for (qsizetype i = 0; i < row.size() && i < table->fields.size(); ++i) {
            const QVariant &cell = row[i];
            switch (table->fields[i].kind) {
            case FieldKind::Date:
            case FieldKind::Timestamp:
                dates::toText(cell.toDouble());
                break;
            case FieldKind::Currency:
            case FieldKind::Number:
            case FieldKind::Bcd:
                // A double that cannot become an amount is simply passed over.
                Money::tryFromDouble(cell.toDouble());
                break;
            default:
                cell.toString();
            }
        }
    }
}

} // namespace irvalta::fuzz

// A filter text of arbitrary UTF-8, parsed against a table of every field kind
// the filters compare and tried on its rows.
#include "data/Filter.h"
#include "FuzzSupport.h"
#include "data/DataError.h"

namespace {

using namespace irvalta::data;

// Eight fields, one of each kind the filters compare, built once.
const QList<FieldDef> &fields()
{
    static const QList<FieldDef> layout = {
        {QStringLiteral("EDIFICIO"), FieldKind::Long, 4},  {QStringLiteral("NOMBRE"), FieldKind::Alpha, 30},
        {QStringLiteral("SALDO"), FieldKind::Currency, 8}, {QStringLiteral("VENCE"), FieldKind::Date, 4},
        {QStringLiteral("PAGADO"), FieldKind::Logical, 1}, {QStringLiteral("HORA"), FieldKind::Timestamp, 8},
        {QStringLiteral("UF"), FieldKind::Short, 2},       {QStringLiteral("NOTA"), FieldKind::Memo, 10}};
    return layout;
}

const QList<QList<QVariant>> &rows()
{
    // Three rows in field order: ordinary values, all nulls, and extremes such as negative
    // amounts, the smallest short, a huge timestamp and an empty memo.
    static const QList<QList<QVariant>> rows = {
        {12, QStringLiteral("Peñón"), 1500.25, 45351.0, true, 45351.75, 3, QStringLiteral("nota")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {-1, QStringLiteral("O'Brien"), -0.01, 0.0, false, 1e300, -32768, QString()}};
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(irvalta::fuzz::bytesOf(data, size));
    // A FilterError is the expected outcome of malformed text and is swallowed. Any other
    // exception escapes, and libFuzzer records it as a crash.
    try {
        const CompiledFilter filter = CompiledFilter::compile(text, fields());
        for (const auto &row : rows())
            filter.matches(row);
    } catch (const FilterError &) {
    }
    return 0;
}

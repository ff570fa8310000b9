#pragma once

#include "data/ParadoxFile.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cmath>

namespace irvalta::data::cell {

// How filters, indexes and typed reads see a field: every storage kind falls
// into one of these. An empty (null) cell reads as the zero of its category:
// the empty text, 0, day 0 (30/12/1899, before any real date) or false. That
// is also how a filter compares it, so "(SALDO_E = 0)" finds empty amounts
// and "(NOMBRE = '')" finds empty names.
enum class Category { Number, Text, Day, Logical, Other };

inline Category categoryOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Alpha:
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
        return Category::Text;
    case FieldKind::Short:
    case FieldKind::Long:
    case FieldKind::AutoInc:
    case FieldKind::Number:
    case FieldKind::Currency:
    case FieldKind::Bcd:
    case FieldKind::Time:
        return Category::Number;
    case FieldKind::Date:
    case FieldKind::Timestamp:
        return Category::Day;
    case FieldKind::Logical:
        return Category::Logical;
    case FieldKind::Blob:
    case FieldKind::Ole:
    case FieldKind::Graphic:
    case FieldKind::Bytes:
        return Category::Other;
    }
    return Category::Other;
}

// The reader stores numbers as int or double (ParadoxFile.h); reading them
// without QVariant's general conversion keeps filter scans cheap.
inline double number(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
        return *static_cast<const int *>(v.constData());
    case QMetaType::Double:
        return *static_cast<const double *>(v.constData());
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::Bool:
        return *static_cast<const bool *>(v.constData()) ? 1.0 : 0.0;
    default:
        return v.toDouble();
    }
}

// The calendar day of a day count; the time of day is dropped.
inline double day(double days)
{
    return std::trunc(days);
}

inline bool logical(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return *static_cast<const bool *>(v.constData());
    return v.isValid() && number(v) != 0.0;
}

// A cell as text without copying it when it already is one.
inline const QString &textRef(const QVariant &v, QString &scratch)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    scratch = v.isValid() ? v.toString() : QString();
    return scratch;
}

// Equality keys of hash indexes: -0.0 and 0.0 are one key.
inline double numberKey(double value)
{
    return value == 0.0 ? 0.0 : value;
}

inline double numberKey(const QVariant &v, Category category)
{
    switch (category) {
    case Category::Day:
        return numberKey(day(number(v)));
    case Category::Logical:
        return logical(v) ? 1.0 : 0.0;
    case Category::Number:
    case Category::Text:
    case Category::Other:
        break;
    }
    return numberKey(number(v));
}

} // namespace irvalta::data::cell

#pragma once

#include "util/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace irvalta::data {

// Storage kinds of Paradox fields, as the table header declares them.
enum class FieldKind {
    Alpha,
    Date,
    Short,
    Long,
    Currency,
    Number,
    Logical,
    Memo,
    Blob,
    FormattedMemo,
    Ole,
    Graphic,
    Time,
    Timestamp,
    AutoInc,
    Bcd,
    Bytes,
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Alpha;
    int size = 0;     // bytes in the record, as declared in the header
    int decimals = 0; // Bcd only: digits after the point (the header declares these, not the size)
};

// One table decoded whole into memory. Cell values:
//   null (invalid QVariant)          an empty field
//   QString                          Alpha, Memo, FormattedMemo (text converted from the table's code page)
//   int                              Short, Long, AutoInc
//   double                           Number, Currency, Bcd
//   bool                             Logical
//   double (days since 1899-12-30)   Date, Time (fraction of a day), Timestamp
//   QByteArray                       Blob, Ole, Graphic, Bytes
struct TableData {
    QString path;
    QList<FieldDef> fields;
    int keyFieldCount = 0;       // leading fields forming the primary key; 0 when not keyed
    QList<QList<QVariant>> rows; // keyed tables in primary-key order, others in file order
};

// Reads a Paradox table (and its .MB memo file when present) into memory.
// A failure gives a clear reason naming the file. The file is only read,
// never modified.
Result<TableData> readParadoxTable(const QString &path);

} // namespace irvalta::data

#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// One .DB file as each pxlib reads it: the header's facts, each field's
// descriptor, then every non-empty number, integer, date, time, timestamp
// and logical value of every record, as text, one entry each. What the
// program reads itself (text, BCD, memos and blobs) is left out.
struct Decoded {
    QStringList entries;
    int values = 0; // record values among the entries
};

// Where each record starts, along the data block chain; empty when the file
// is not a table.
QList<qsizetype> recordOffsets(const QByteArray &file);

Decoded decodeWithPxlib(QByteArray file);
Decoded decodeWithSubset(QByteArray file);

#pragma once

#include "data/ParadoxFile.h"
#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace irvalta::data {

// How a written table is laid out on disk. The defaults give what Paradox
// writes for a freshly restructured table; the other settings reproduce the
// layouts that years of editing leave behind, so that readers can be tested
// on them.
struct ParadoxLayout {
    int version = 7;     // Paradox 4, 5 or 7 (4 lacks Long, Logical, Time, Timestamp, AutoInc, Bcd, Bytes)
    int blockSizeKb = 4; // 1, 2, 4, 8, 16 or 32: data blocks of the .DB and index blocks of the .PX
    int codePage = 1252; // text of records, field names and memos
    int recordsPerBlock =
        0; // at most this many records in a data block (blocks left half full by splits); 0: as many as fit
    int indexEntriesPerBlock = 0; // at most this many entries in an index block, at least 2; 0: as many as fit
    // The data blocks in the order the file holds them, as 1-based positions
    // in the chain (key order): {1, 3, 2} is a table whose first block was
    // split, the new block going to the end of the file. Empty: chain order.
    QList<int> blockOrder;
    int freeBlocks = 0; // emptied blocks after the data blocks, on the header's free list
};

// The bytes of a table's files; px and mb are empty when the table has no
// primary key or no blob fields.
struct ParadoxFiles {
    QByteArray db;
    QByteArray px;
    QByteArray mb;
};

// Encodes `table` (fields, keyFieldCount and rows as ParadoxFile.h describes
// cells; `path` gives the name stored in the header). Rows of a keyed table
// are stored in primary-key order: numbers, dates and logicals by value,
// texts by their code-page bytes, empty before anything. The .MB file is made
// of whole 4 KiB units; the .PX index gets as many levels as its entries need.
// A failure names the field and the 1-based row.
Result<ParadoxFiles> encodeParadoxTable(const TableData &table, const ParadoxLayout &layout);

// The .PX and .MB companions of a table file, named as `path` is: "X.DB"
// gives "X.PX" and "X.MB", "x.db" gives "x.px" and "x.mb".
QString companionPath(const QString &path, const char *extension);

// Writes the table at `path` with its .PX (keyed tables) and .MB (tables
// with blob fields) beside it, each file whole through a temporary file
// renamed over the old one; a stale companion the new table does not need is
// removed. All bytes are encoded before any file is touched. A failure names
// the file.
Status writeParadoxTable(const QString &path, const TableData &table, const ParadoxLayout &layout = {});

} // namespace irvalta::data

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// pxlib alone, as a second opinion on the tables our writer makes and as a
// witness of the pxlib defects the reader works around.
namespace irvalta::test {

struct PxlibView {
    QString error; // empty when every call succeeded
    QStringList names;
    QList<int> typeCodes;
    QList<int> sizes;
    int keyFields = 0;
    int codePage = 0;
    int numRecords = 0;
    // Values as pxlib's converters give them: null when a converter says
    // the field is empty; ints for short/long/date/time/autoinc (raw
    // Paradox values), doubles for number/money/timestamp, bools, raw bytes
    // of alpha fields and memos.
    QList<QList<QVariant>> rows;
};

enum class MemoAccess {
    None,       // no .MB attached
    PaddedCopy, // a copy in memory one byte longer than the file, through PX_set_blob_fp
    ExactCopy,  // a copy in memory of the same size, through PX_set_blob_fp
    File,       // PX_set_blob_file on the file itself
};

// Reads every record with PX_get_record (pxlib walks the data block chain).
// With an index path, reads the .PX with PX_read_primary_index and attaches
// it with PX_add_primary_index first, so records are found through it.
PxlibView readWithPxlib(const QString &dbPath, const QString &pxPath = QString(), const QString &mbPath = QString(),
                        MemoAccess memo = MemoAccess::None);

// Runs `job` in a child process; returns the signal that killed it, 0 when
// it exited normally.
int signalOfChild(void (*job)(const char *), const char *argument);

} // namespace irvalta::test

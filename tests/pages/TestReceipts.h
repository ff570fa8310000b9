#pragma once
#include "ArgentineLocaleTest.h"

// The staff's salary receipts: a building's salary records of one period
// laid out and read back from the exported PDF, one receipt per record with
// its concept lines, totals and net salary; staff and task codes that are
// not found print blank.
class TestReceipts : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void receiptPerRecord_data();
    void receiptPerRecord();
    void blocksPerRecord();
    void lookUpsLeaveTheTablesInPlace();
};

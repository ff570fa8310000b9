/*
 * Declares the Qt Test slots for the data table, covering navigation, filtering, key search, typed
 * reads and conversions, lookup and calculated fields, master-detail and editing; each _data slot
 * feeds rows to its namesake.
 */
#pragma once
#include <QObject>

class TestTable : public QObject {
    Q_OBJECT
private slots:
    void emptyTable();
    void walkPastTheEnds();
    void closedTableRefusesWork();
    void filteringMovesToTheFirstVisibleRow();
    void findKey();
    void findKeyWhileFiltered();
    void bookmarkAcrossFilterChange();
    void typedReads();
    void missingFieldNamesTableAndField();
    void conversions_data();
    void conversions();
    void amountsMoneyCannotHoldAreRefused_data();
    void amountsMoneyCannotHoldAreRefused();
    void lookupFields();
    void calculatedSaldosTotal();
    void masterDetail();
    void onlyWritableTablesEdit();
    void editInMemory();
};

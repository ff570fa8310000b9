#pragma once
#include "ArgentineLocaleTest.h"

// The cash statement, the other accounts' and the bank movements, and the
// balance sheet: owners' documents composed for buildings of the
// statements office, read back from their PDFs and laid-out pages.
class TestStatements : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void settlementPeriod_data();
    void settlementPeriod();
    void missingPeriodIsLogged_data();
    void missingPeriodIsLogged();
    void statementPages_data();
    void statementPages();
    void cashStatementLines();
    void accountLines();
    void bankWordsKeepTheWeightBeforeThem();
    void balanceSheet_data();
    void balanceSheet();
    void ownerTotalsLeaveSaldosAsTheyWere();
};

#pragma once
#include "ArgentineLocaleTest.h"

// The salary rubro filter clauses and the paid-expenses page: owners'
// documents composed for buildings of one to five expense columns, read
// back from their PDFs.
class TestPaidExpenses : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void salaryRubroFilters_data();
    void salaryRubroFilters();
    void variantsListThePaidRubros_data();
    void variantsListThePaidRubros();
    void rowsStyledByKind();
    void zeroSettlementTotalPrintsNoPercentage();
    void totalsInTheMillionsStayApart();
    void wrappedDetailGrowsItsRow();
    void wideCaptionsTakeTwoLines();
};

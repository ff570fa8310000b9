#pragma once
#include "ArgentineLocaleTest.h"

// The salaries and contributions sheet: owners' documents composed for
// buildings of one to five expense columns, read back from their PDFs.
class TestSalariesSheet : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void variantsListTheSalaryRubros_data();
    void variantsListTheSalaryRubros();
    void leftOutWithoutSalaryLines();
};

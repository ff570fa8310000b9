#pragma once
#include <QObject>

// The salaries and contributions sheet: owners' documents composed for
// buildings of one to five expense columns, read back from their PDFs.
class TestSalariesSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void variantsListTheSalaryRubros_data();
    void variantsListTheSalaryRubros();
    void leftOutWithoutSalaryLines();
};

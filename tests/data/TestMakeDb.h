#pragma once
#include <QObject>

// The makedb description format, and the demo office described with it.
class TestMakeDb : public QObject {
    Q_OBJECT
private slots:
    void parsesTablesAndValues();
    void layoutOptions();
    void parseErrors_data();
    void parseErrors();
    void demoOffice();
    void demoOfficeApportionment();
    void demoOfficeExpenseSheets();
};

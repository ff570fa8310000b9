#pragma once
#include <QObject>

// The makedb description format.
class TestMakeDb : public QObject {
    Q_OBJECT
private slots:
    void parsesTablesAndValues();
    void layoutOptions();
    void parseErrors_data();
    void parseErrors();
};

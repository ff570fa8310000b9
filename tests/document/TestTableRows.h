#pragma once
#include <QObject>

// A Paradox table walked by a report section through TableRows.
class TestTableRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tableRowsReadAsTheSectionWalksThem_data();
    void tableRowsReadAsTheSectionWalksThem();
};

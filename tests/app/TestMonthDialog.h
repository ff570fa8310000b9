#pragma once
#include <QObject>

// "Archivo → Todos los consorcios…": the month's dialog over the demo office,
// its states checked against the files on disk.
class TestMonthDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cancelMidwayAndRunAgain();
};

#pragma once
#include <QObject>
#include <QTemporaryDir>

// "Archivo → Todos los consorcios…": the month's dialog over the demo office,
// its states checked against the files on disk.
class TestMonthDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cancelMidwayAndRunAgain();
    void sentCountsAreTheJournals();
    void closingTheWindowDuringTheRun();

private:
    QTemporaryDir m_certificates;
    QString m_certificate;
    QString m_key;
};

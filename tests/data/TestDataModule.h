#pragma once
#include <QObject>
#include <QTemporaryDir>

// The data module and the cursors on real Paradox files built by makedb
// from fixtures/office.txt.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void init();
    void opensEveryTable();
    void missingTableIsListedWithItsPath();
    void damagedTablesNameTheirPathAndFault_data();
    void damagedTablesNameTheirPathAndFault();
    void failuresAreListedInTableOrder();
    void tablasBesideTheProgram();
    void folderWithoutAnyTable();
    void openingAnotherFolder();
    void irvaFromTheSettingsFile();
    void commandLineFolderComesFirst();
    void unreadableSettingsAreAnEngineFailure();
    void fileNamesDifferingInCase();
    void closeTables();
    void lookupFields();
    void saldosTotal();
    void sueldosDetail();
    void secondSettlementCursorIsIndependent();
    void changedFileIsReadAgain();
    void irvaMailerPostSurvivesAFreshOpen();
    void irvaMailerInsertKeepsKeyOrder();
    void irvaMailerRemove();

private:
    QString office() const; // a fresh copy of the office's tables
    QTemporaryDir m_dir;
};

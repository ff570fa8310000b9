#pragma once

#include <QObject>

// Start-up: a tables folder that is not there and the folder chosen in its
// place, the building chosen last, and Qt's own texts in Spanish.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void missingTablesFolderIsChosenAndKept();
    void notChoosingAFolderEndsTheProgram_data();
    void notChoosingAFolderEndsTheProgram();
    void aFolderWithoutTheTablesIsAskedAgain();
    void remembersTheLastBuilding();
    void aRememberedBuildingNoLongerListedFallsBackToTheFirst();
    void qtTextsInTheMachinesLanguage_data();
    void qtTextsInTheMachinesLanguage();
    void standardButtonsInSpanish();
};

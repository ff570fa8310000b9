/*
 * The test framework runs these private slots in declaration order; browseSavesAtOnce_data
 * supplies the rows browseSavesAtOnce runs once each.
 */
#pragma once
#include <QObject>

class TestBoletas : public QObject {
    Q_OBJECT
private slots:
    void showCompletesTheTableOnce();
    void newBuildingGetsItsRowAtTheNextShow();
    void browseSavesAtOnce_data();
    void browseSavesAtOnce();
    void browseCancelledChangesNothing();
    void tooLongPathIsRefused();
    void typingEnablesGuardarAndGuardarSaves();
    void pendingEditIsSavedOnCerrar();
    void pendingTooLongEditIsDroppedOnCerrar();
    void ctrlDeleteAsksAndTheRowComesBack();
};

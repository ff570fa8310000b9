/*
 * Declares the editor window test slots that QTest runs. init runs before each test function, and
 * each slot ending in _data supplies the rows for the test of the same name that follows it.
 */
#pragma once

#include <QObject>

class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void clickSelectsArrowsMoveUndoRestores();
    void dragsMoveResizeAndStretchBands();
    void propertyPanelEditsTheModel();
    void contractPanelWarnsAboutMisspeltNames_data();
    void contractPanelWarnsAboutMisspeltNames();
    void closingWithANameBeingTypedReadsALiveModel();
    void insertsComponents();
    void refusedEditsTellWhyWhereTheyWereMade();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void saveAsOffersTemplateFiles();
    void savedEditsChangeTheOwnersSlip();
    void screenshots();
};

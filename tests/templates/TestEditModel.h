/*
 * Declares the Qt Test slots for the template edit model. The two _data slots supply rows to
 * refusedEditsChangeNothing and draggedBoxSnaps, and the remaining slots each test one behaviour.
 */
#pragma once

#include <QObject>

class TestEditModel : public QObject {
    Q_OBJECT
private slots:
    void editsSurviveSavingAndLoading();
    void undoAndRedoGiveBackEveryStep();
    void arrowStepsMakeOneUndoStep();
    void refusedEditsChangeNothing_data();
    void refusedEditsChangeNothing();
    void modifiedFollowsTheSavedTemplate();
    void saveAsNeedsAFolder();
    void draggedBoxSnaps_data();
    void draggedBoxSnaps();
    void bandHeightDrag();
    void newComponentsGetFreeNames();
    void dataFieldBringsTheDataset();
    void movesIntoAnotherBand();
    void pageGeometryAndHitTests();
    void bandsCanBeAddedAndRemoved();
};

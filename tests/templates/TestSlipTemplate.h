/*
 * Declares the slip template test slots, which QTest runs in declaration order; main runs this
 * object first, before the contract and edit model tests.
 */
#pragma once
#include <QObject>

class TestSlipTemplate : public QObject {
    Q_OBJECT
private slots:
    void demoTemplatesLoad();
    void demoLayoutStaysInsideItsBands();
    void documentedExampleLoads();
    void roundTrip();
    void lookUpIgnoresCase();
    void refusals_data();
    void refusals();
    void loadedAgainAsTheFileStands();
    void refusesFilesThatAreNoDocuments();
    void damagedDemoIsRefusedWithoutCrashing();
    void saveWritesTheFileWhole();
    void failedSaveKeepsTheOldFile();
    void edits();
    void refusedEditsChangeNothing();
};

/*
 * Declares the main-window test slots; the `_data` slots feed table rows to the same-named tests.
 */
#pragma once
#include <QObject>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    /* Sets the default locale to Spanish (Argentina) so that short dates and labels match what the
       tests expect. */
    void initTestCase();
    void listsQualifyingBuildingsOnly();
    void showsTheSelectedBuildingsLatestSettlement_data();
    void showsTheSelectedBuildingsLatestSettlement();
    void expenseColumnCount_data();
    void expenseColumnCount();
    void buildingWithoutOrdinarySettlementShowsNoData();
    void nothingListedKeepsTheInitialCaptions();
    void slipTemplatePathFollowsTheBuilding();
    void stepTransitions();
    void changingTheBuildingClearsStepTwo();
    void stopsWhenTheDatabaseDidNotOpen();
    void smallestSizeIsTheDescribedOne();
    void showStatusFillsTheFirstPanel();
    void programVersion_data();
    void programVersion();
    void aboutBoxShowsTheVersion();
};

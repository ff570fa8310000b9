/*
 * Declares the QtTest slots for the document run and the composition tests. QTest::qExec calls
 * initTestCase before every other slot and cleanupTestCase after them, and runs the remaining
 * slots in the order they are declared here. Each slot ending in _data fills a data table for the
 * slot of the same name without that suffix. That slot then runs once per row of the table,
 * reading the row's values with QFETCH.
 */
#pragma once
#include <QObject>

// The document run and the composition of an owner's document, on tables
// built by makedb, with stand-in pages and slip templates.
class TestDocumentRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void composesTheSectionsInOrder();
    void buildingWithoutStaffHasNoReceipts();
    void pagesNotMadeYetAreLeftOut();

    void writesOneDocumentPerOwner();
    void foldersAndFileNamesFromTheSettlementName_data();
    void foldersAndFileNamesFromTheSettlementName();
    void settlementNameOfDotsIsRefused_data();
    void settlementNameOfDotsIsRefused();
    void folderThatCannotBeMade();
    void testModeMakesExactlyOneDocument();
    void pagesWriteToTheRunLog();
    void opensTheFolderAndTheDocument();
    void cancelStopsBeforeTheNextOwner();
    void settlementWithoutOwnersRows();
    void readOnlyDocumentAnsweredNo();
    void readOnlyDocumentAnsweredYes();
    void documentHeldByAnotherProgram();
    void runningTwiceOverwrites();
    void estimate_data();
    void estimate();
    void sharedPagesLaidOutOnce();
    void tableWalkBetweenOwnersLeavesTheDocumentsUnchanged();
    void checkBoxesAreReadWhenTheRunUsesThem_data();
    void checkBoxesAreReadWhenTheRunUsesThem();
    void noViewerNorFileManager();
    void failingExportLeavesNoTemporaryFile();
    void documentNameTakenByAFolder();
    void tableReplacedDuringTheRun();
    void folderClaimedByAnotherProcess();
    void tableErrorEndsTheRun();

    void slipTemplateMissing();
    void slipTemplateRefused();
    void slipPerOwnerWithItsOwnFilter();
};

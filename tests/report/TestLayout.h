/*
 * Declares a Qt Test class whose private slots QTest runs as separate test functions, one after
 * another in declaration order. initTestCase runs once before all of them, and a failure there
 * skips the rest.
 */
#pragma once
#include <QObject>

// Layout as numbers: page counts, band positions, texts, hook order.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QTest pairs each slot ending in _data with the slot of the same name without the suffix. The
    // _data slot declares columns and adds named rows, and the test slot then runs once per row,
    // reading that row's values.
    void columnHeaderRepeatedOnEveryPage_data();
    void columnHeaderRepeatedOnEveryPage();
    void bandMovesWholeToNextPage_data();
    void bandMovesWholeToNextPage();
    void headingKeptWithWhatFollows_data();
    void headingKeptWithWhatFollows();
    void growingMemoStretchesItsBand();
    void nonGrowingTextKeepsItsBand();
    void bandTallerThanPageIsCutBetweenLines();
    void emptyRowsPrintTitleHeaderAndSummary();
    void titleReadsFirstRowSummaryLastRow_data();
    void titleReadsFirstRowSummaryLastRow();
    void dataFieldReadsItsOwnSource();
    void sectionFromLayoutTable();
    void groupHeadersOnChange();
    void subDetailFollowsMasterRows();
    void cancelledSectionLeavesNoTrace();
    void hookOrder();
    void bandHookHidesAndColoursBands();
    void fieldHookRewritesText();
    void pageBreakFromBandHook();
    void pageBreakOnFreshPageAddsNoPage();
    void pageFooterOnlyAtDocumentEnd_data();
    void pageFooterOnlyAtDocumentEnd();
    void lastSectionFootsEveryPageItEnds();
    void summaryAgainstBottomMargin_data();
    void summaryAgainstBottomMargin();
    void sameSectionTwice();
    void collectorFillsSectionsAtEachLayout();
    void alignmentAndAlignToBand();
    void shrinkToFitKeepsTheTextWhole();
    void expressions_data();
    void expressions();
    void expressionSyntaxErrors_data();
    void expressionSyntaxErrors();
    void layoutErrorNamesTheElement();
    void structureErrors_data();
    void structureErrors();
    void valueTexts_data();
    void valueTexts();
    void barcodeCaptions_data();
    void barcodeCaptions();
    void barcodeBars();
    void previewPaintsColoursRulesAndTransparency();
};

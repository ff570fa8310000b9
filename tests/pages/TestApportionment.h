#pragma once
#include "ArgentineLocaleTest.h"

// The apportionment sheets: every member's layout checked against its
// design, and owners' documents composed on an office whose buildings cover
// the members, read back from their PDFs and their laid-out pages.
class TestApportionment : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void membersKeepTheirDesign_data();
    void membersKeepTheirDesign();
    void captionsBreakAtSyllables_data();
    void captionsBreakAtSyllables();
    void rowsFilterText();
    void twoAccountsOnOneDueDate();
    void twoColumnMembersOmitTheOtherTitle();
    void roundingAndTotals();
    void wideNamesAndCaptions();
    void largeAmountsStayInTheirColumns();
    void longSheetRepeatsItsColumnHeader();
    void buildingWithoutColumnCaptions();
    void percentagesPerMember_data();
    void percentagesPerMember();
    void sheetWithoutItsAccountPrintsNothing();
};

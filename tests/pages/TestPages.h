#pragma once
#include "ArgentineLocaleTest.h"

// The cover and the closing footer as laid out (positions in millimetres,
// fonts, colours, texts), the page registry, and whole owner documents made
// by the document run with the real pages and slip template, read back from
// their PDFs.
class TestPages : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void coverPlacesItsFields();
    void coverFiscalSituation_data();
    void coverFiscalSituation();
    void coverWithoutRows();
    void footerAtTheBottomOfTheLastPage();
    void footerNotLastLeavesNoTrace();
    void noticeFromTheSettings();
    void defaultNoticeFitsTwoLines();
    void registryListsThePages();
    void registryPicksTheMemberForTheColumns_data();
    void registryPicksTheMemberForTheColumns();

    void ownerDocumentsReadBack();
};

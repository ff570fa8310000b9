#pragma once
#include "ArgentineLocaleTest.h"

// The lawsuits, the notes and the payment methods read back from owners'
// documents: each page only when it has something to show, the notes'
// notice against the bottom margin, each owner's own payment code.
class TestNotesPages : public ArgentineLocaleTest {
    Q_OBJECT
private slots:
    void lawsuitsReadBack();
    void noLawsuitsNoPage();
    void notes_data();
    void notes();
    void noteNoticeAgainstTheBottomMargin();
    void longNoteRunsOnToTheNextPage();
    void paymentMethods_data();
    void paymentMethods();
};

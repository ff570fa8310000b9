/*
 * Declares the Qt Test slots for the slip's detail blocks; QTest calls the private slots in
 * declaration order, and each slot ending in _data fills the rows that the slot of the same name
 * without the suffix fetches.
 */
#pragma once

#include <QObject>

// The four detail blocks of the slip and their totals.
class TestDetailBlocks : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once, before any other slot.
    void initTestCase();

    void secondDueTotal_data();
    void secondDueTotal();

    void debitsAndCreditsHeadedByCoefficients();
    void debitsAndCreditsOfOtherAccounts();
    void creditLines_data();
    void creditLines();
    void fixedAmounts_data();
    void fixedAmounts();
    void legalNote_data();
    void legalNote();
    void debitsAndCreditsNeedAllThreeMemos();
    void settlementOfAnotherAccount();

    void detailedDebt();
    void detailedDebtRounded();
    void detailedDebtWithAPositivePreviousBalance();

    void columnDetail();
    void columnDetailRounding_data();
    void columnDetailRounding();
    void columnCopyNeedsTheFirstMemos();

    void summary();
    void summaryRounding_data();
    void summaryRounding();

    void balancesLeftUnfiltered();
};

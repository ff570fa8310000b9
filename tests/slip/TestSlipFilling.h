/*
 * Declares the QtTest slots of the slip filling run. QtTest calls initTestCase once before the
 * other slots and then runs them in declaration order.
 */
#pragma once

#include <QObject>

// The slip filling run: the component contract, totals, codes and words.
class TestSlipFilling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Each slot with a _data partner runs once for every row that its partner adds to the test
    // table.
    void barcodeText_data();
    void barcodeText();

    void templateWithoutDetailMemos();
    void lastBlockDecidesTheTotals();
    void creditBalance();
    void equalDueDates();
    void officeLabels_data();
    void officeLabels();
    void receiptNumber_data();
    void receiptNumber();
    void unitAndBankInTheState();
    void withoutInterestRate();
    void paymentCodes();
    void roelaAtItsLimit();
    void pfCopiesNeedPf();
    void refusedCodes_data();
    void refusedCodes();
    void ownerFromTheTemplateDataset();
    void everyRunGivesTheSameTexts();
    void componentsOfAnotherKindAreSkipped();
    void followsTheContractList();
    void fillsBeforeEveryBand();
    void demoSlipBarcodesDecode();
    void demoSlipsNameTheDemoOffice();
};

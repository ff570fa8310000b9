#pragma once

#include <QObject>

// The balance operations behind the slip: debt detail with interest and
// rounding of the slip totals.
class TestSlipBalances : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void overdueDebts_data();
    void overdueDebts();
    void otherAccountDebts_data();
    void otherAccountDebts();
    void linesGoAboveWhatTheListsHold();
    void withoutTextOrAmountListNothingHappens();
    void tablesLeftAsDocumented();
    void nothingOwedSetsNoFilter();

    void roundSlipAmount_data();
    void roundSlipAmount();
    void roundSlipAmountForUnit_data();
    void roundSlipAmountForUnit();
};

#pragma once
#include <QObject>

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void masks_data();
    void masks();
    void groupedSignificantDigits_data();
    void groupedSignificantDigits();
    void slipMoney_data();
    void slipMoney();
    void slipCurrency_data();
    void slipCurrency();
    void zeroSuppression_data();
    void zeroSuppression();
    void timeEstimate_data();
    void timeEstimate();
};

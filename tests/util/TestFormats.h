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
    void regionalCurrency_data();
    void regionalCurrency();
    void zeroSuppression_data();
    void zeroSuppression();
    // The same conversions while the C library formats numbers as an
    // Argentine machine does (decimal comma).
    void masksUnderArgentineCLocale_data() { masks_data(); }
    void masksUnderArgentineCLocale();
    void groupedUnderArgentineCLocale_data() { groupedSignificantDigits_data(); }
    void groupedUnderArgentineCLocale();
    void timeEstimate_data();
    void timeEstimate();
};

/*
 * Declares six data-driven Qt Test checks of the payment-code helpers and builders; QTest runs
 * each _data slot first to supply rows.
 */
#pragma once
#include <QObject>

class TestPagoFacil : public QObject {
    Q_OBJECT
private slots:
    void checkDigits_data();
    void checkDigits();
    void dateFields_data();
    void dateFields();
    void daysField_data();
    void daysField();
    void amountField_data();
    void amountField();
    void codes_data();
    void codes();
    void refusals_data();
    void refusals();
};

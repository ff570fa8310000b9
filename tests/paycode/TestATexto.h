/*
 * Declares a Qt Test class of three tests, each fed rows by its matching _data slot.
 */
#pragma once
#include <QObject>

class TestATexto : public QObject {
    Q_OBJECT
private slots:
    void enLetras_data();
    void enLetras();
    void moneyRange_data();
    void moneyRange();
    void halfCentsOfMoney_data();
    void halfCentsOfMoney();
};

/*
 * Qt test class whose private slots QTest runs; three have _data row tables.
 */
#pragma once
#include <QObject>

class TestATexto : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void enLetras_data();
    void enLetras();
    void negativeNumeroKeepsAbsoluteValue();
    void halfCentsOfMoney_data();
    void halfCentsOfMoney();
};

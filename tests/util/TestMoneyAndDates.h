/*
 * Declares the Qt Test slots for exact money sums, conversion from double and its limits,
 * half-even products, serial day counts and day/month/year parsing.
 */
#pragma once
#include <QObject>

class TestMoneyAndDates : public QObject {
    Q_OBJECT
private slots:
    void sumsAreExact();
    void fromDouble_data();
    void fromDouble();
    void fromDoubleRefusesWhatItCannotHold_data();
    void fromDoubleRefusesWhatItCannotHold();
    void productsRoundHalfEven_data();
    void productsRoundHalfEven();
    void dayCounts_data();
    void dayCounts();
    void dayCountsBeyondTheCalendar_data();
    void dayCountsBeyondTheCalendar();
    void parseDayMonthYear_data();
    void parseDayMonthYear();
};

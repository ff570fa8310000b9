/*
 * Declares the hex cipher test slots; each _data slot feeds rows to the test of the same name
 * after it.
 */
#pragma once
#include <QObject>

class TestCryptico : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void sameTextSameDigits();
    void everyByteRoundTrips();
    void handWrittenValuesDecipherWithoutError_data();
    void handWrittenValuesDecipherWithoutError();
    void unusableInputsGiveNothing();
};

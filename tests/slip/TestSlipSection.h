/*
 * Declares the slip section test slots, which QtTest runs in declaration order.
 */
#pragma once
#include <QObject>

class TestSlipSection : public QObject {
    Q_OBJECT
private slots:
    void convertsEveryComponent();
    void hookReachesComponentsByNameBeforeEachBand();
    void dataFieldsShowEachOwnersRow();
    void demoSlipPrintsOnOnePage();
};

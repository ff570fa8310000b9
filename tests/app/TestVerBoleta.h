#pragma once

#include <QObject>

// "Ver Boleta" of step 2: the messages for a missing template, and the
// preview window with the slip filled for the settlement's first owner.
class TestVerBoleta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void templateMessages_data();
    void templateMessages();
    void previewShowsTheFilledSlip();
    void previewPagesAndZoom();
};

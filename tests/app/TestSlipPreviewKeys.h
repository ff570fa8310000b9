#pragma once

#include <QObject>

// The slip preview window's keys and zooms: Esc and Ctrl+W close it,
// Ctrl+plus, Ctrl+minus and Ctrl with the wheel zoom, and the whole page.
class TestSlipPreviewKeys : public QObject {
    Q_OBJECT
private slots:
    void closingKeys_data();
    void closingKeys();
    void zoomKeys_data();
    void zoomKeys();
    void ctrlWheelZooms_data();
    void ctrlWheelZooms();
    void wholePageFitsTheWindow_data();
    void wholePageFitsTheWindow();
};

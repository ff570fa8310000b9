#pragma once
#include <QObject>

// What files need from the system (util/PlatformFiles.h), on Linux here and
// on Windows under wine.
class TestPlatformFiles : public QObject {
    Q_OBJECT
private slots:
    void identityTellsAChangedFile();
    void heldByAnother();
    void readStreamGivesTheBytes_data();
    void readStreamGivesTheBytes();
    void syncFile();
};

#pragma once
#include <QObject>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void startUpReadsTheSettingsFile();
    void startUpWithoutFilesShowsNoMessage();
    void unreadableSettingsFileIsReported();
    void acceptWritesExactlySixLinesAndTheBody();
    void acceptKeepsThePasswordFromOthers();
    void cancelWritesNothing();
    void failedSettingsWriteLeavesBodyAndValues();
    void passwordRoundTripWithTheConfiguredKey();
    void passwordKeySetting_data();
    void passwordKeySetting();
    void sectionMenuColours();
    void selectedSectionSurvivesReopening();
};

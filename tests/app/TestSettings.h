/*
 * Declares the Qt Test slots of the settings tests; m_certificates is the temporary directory in
 * which initTestCase writes the certificate and key, and m_certificate and m_key hold their paths
 * for the connection-check cases.
 */
#pragma once
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpReadsTheSettingsFile();
    void startUpWithoutFilesShowsNoMessage();
    void unreadableSettingsFileIsReported();
    void acceptWritesExactlySixLinesAndTheBody();
    void acceptKeepsThePasswordFromOthers();
    void maxMessageSizeInIrvaltaIni();
    void cancelWritesNothing();
    void failedSettingsWriteLeavesBodyAndValues();
    void passwordRoundTripWithTheConfiguredKey();
    void passwordKeySetting_data();
    void passwordKeySetting();
    void sectionMenuColours();
    void messagePageNamesThePlaceholders();
    void connectionCheck_data();
    void connectionCheck();
    void selectedSectionSurvivesReopening();
    void officeFolderOfACopyIsShownOnly();
    void perUserOfficeFolderIsChangedOnAccept();

private:
    QTemporaryDir m_certificates;
    QString m_certificate;
    QString m_key;
};

#pragma once

#include <QObject>
#include <QTemporaryDir>

// The mail account made of IrvaMailer.dat's six values and Irvalta.ini.
class TestMailAccount : public QObject {
    Q_OBJECT
private slots:
    void storedValuesAndDefaults();
    void valuesOfTheSettingsFile();
    void unusableValuesKeepTheirDefaults_data();
    void unusableValuesKeepTheirDefaults();
    void unreadableSettingsFile();
    void officeNameFromAdmin();

private:
    QTemporaryDir m_dir;
};

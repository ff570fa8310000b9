#pragma once
#include <QObject>
#include <QTemporaryDir>

// Irvalta.ini written by the program: one key set, the rest of the file as
// the office left it; and read leniently: a value that cannot be used is its
// default and a warning.
class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writeKeepsTheRestOfTheFile_data();
    void writeKeepsTheRestOfTheFile();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void unreadableFileIsNotOverwritten();
    void unusableSettingGivesTheDefaultAndAWarning_data();
    void unusableSettingGivesTheDefaultAndAWarning();

private:
    QTemporaryDir m_dir;
};

#pragma once
#include <QObject>
#include <QTemporaryDir>

// Irvalta.ini written by the program: one key set, the rest of the file as
// the office left it.
class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writeKeepsTheRestOfTheFile_data();
    void writeKeepsTheRestOfTheFile();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void unreadableFileIsNotOverwritten();

private:
    QTemporaryDir m_dir;
};

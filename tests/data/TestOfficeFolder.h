#pragma once
#include <QObject>
#include <QTemporaryDir>

// Where the settings files and the PDFs go: the program's own layout for a
// copy run from a folder, one per-user office folder for an installed one.
class TestOfficeFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void folders_data();
    void folders();
    void chosenFolderIsKept();
    void windowsInstallerLayout();
    void firstStartMakesTheFolder();
    void standardTemplatesWithTheProgram();
    void slipTemplateFile_data();
    void slipTemplateFile();

private:
    QTemporaryDir m_dir;
};

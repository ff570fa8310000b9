#pragma once
#include <QObject>
#include <QTemporaryDir>
#include <memory>

// Reading and writing Paradox tables: every field kind, empty fields, code
// pages, block and index layouts as Paradox leaves them, the pxlib defects
// the reader works around, and damaged files.
class TestParadox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldKindRoundTrip_data();
    void fieldKindRoundTrip();
    void storedBytes_data();
    void storedBytes();
    void emptyFieldsReadEmpty();
    void emptyTable_data();
    void emptyTable();
    void keyOrderWhateverTheBlockOrder_data();
    void keyOrderWhateverTheBlockOrder();
    void codePages_data();
    void codePages();
    void olderVersions_data();
    void olderVersions();
    void memoFileInWholeUnits();

    void pxlibMisreadsEmptyLongs();
    void pxlibAbortsOnWholeMemoFiles();
    void pxlibMisreadsDeepIndexes();

    void damagedFiles_data();
    void damagedFiles();
    void writerRefuses_data();
    void writerRefuses();
    void writeReplacesTheTableWhole();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

/*
 * Declares three data-driven file name checks, each fed rows by its matching _data slot.
 */
#pragma once
#include <QObject>

class TestFileNames : public QObject {
    Q_OBJECT
private slots:
    void portableFileName_data();
    void portableFileName();
    void outputNamesArePortable_data();
    void outputNamesArePortable();
    void outputFoldersOnWindowsPaths_data();
    void outputFoldersOnWindowsPaths();
};

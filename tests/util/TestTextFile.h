/*
 * Declares Qt Test slots for Windows-1252 text files and their line handling.
 */
#pragma once
#include <QObject>

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void codePageRoundTrip();
    void writesCrLfLinesInWindows1252();
    void readsMixedLineEnds();
    void failedWriteKeepsTheOldFile();
};

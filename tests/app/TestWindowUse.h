#pragma once
#include <QObject>

// The main window in daily use: its size, the owners list's columns and
// tips, the status line, the keys, the help menu, and Qt's texts.
class TestWindowUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void largerWindowGivesTheListTheRoom();
    void columnWidthsAreKept();
    void cutCellsShowTheirWholeText();
    void statusLineCutWithEllipsis();
    void editorOpensWithinTheScreen();
    void keysOfTheWindow();
    void guideFile_data();
    void guideFile();
    void guideFromTheMenu();
    void qtTextsInArgentineSpanish();
};

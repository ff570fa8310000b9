/*
 * The PDF test class. Each private slot is a test that QTest runs in declaration order, and the
 * _data slots feed rows to their namesakes.
 */
#pragma once
#include <QObject>
#include <QTemporaryDir>

// The same flow, written to PDF and read back with poppler and zbar.
class TestPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void columnHeaderOnEveryPage();
    void bandMovesWhole();
    void memoGrows();
    void layoutAndPaintAgree();
    void groupsAndSubDetail();
    void cancelledSectionLeavesNoTrace();
    void pageBreak();
    void footerOnlyAtTheEnd();
    void summaryAtPageBottom();
    void fontsEmbedded();
    void barcodeDecodes_data();
    void barcodeDecodes();
    void writtenWholeAndCompressed();
    void textsDrawnAsQtDrawsThem_data();
    void textsDrawnAsQtDrawsThem();
    void drawingsInTheirColours();

private:
    QString path(const QString &name) const;
    // Every file the tests write goes under this directory, which must be valid for initTestCase
    // to pass.
    QTemporaryDir m_dir;
};

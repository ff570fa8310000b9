#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading PDFs back with poppler-utils and zbar-tools, as a reader would.

struct PdfWord {
    int page = 0; // 1-based
    QString text;
    QRectF mm; // from the page's top-left corner
};

struct PdfText {
    int pages = 0;
    QList<PdfWord> words;                  // in poppler's reading order
    QStringList texts(int page = 0) const; // 0: all pages
    QList<PdfWord> find(const QString &text) const;
};

// `pdftotext -bbox`; fails the calling test (empty result) when it cannot run.
PdfText readPdfText(const QString &pdf);

struct PdfFont {
    QString name;
    QString type;
    bool embedded = false;
};

QList<PdfFont> readPdfFonts(const QString &pdf);

// Renders one page with pdftoppm and reads its interleaved 2 of 5 symbols
// with zbarimg; returns the decoded digit strings.
QStringList decodeInterleaved2of5(const QString &pdf, int page, const QString &workDir);

// Runs a program; returns its standard output, or a null string on failure.
QByteArray runTool(const QString &program, const QStringList &arguments, QString *error = nullptr);

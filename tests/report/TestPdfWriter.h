#pragma once
#include <QObject>
#include <QTemporaryDir>

// The PDF writer's own behaviour, read back as its readers read it: text
// that copies as it was written (pdftotext, pypdf, pdf.js), font programs that strict
// readers accept (the OpenType sanitizer, fontTools), the file's identifier.
class TestPdfWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void glyphTexts_data();
    void glyphTexts();
    void textCopiesAsWrittenInAnyOrder_data();
    void textCopiesAsWrittenInAnyOrder();
    void ligaturesCopyTheirLetters_data();
    void ligaturesCopyTheirLetters();
    void subsetsPassStrictReaders_data();
    void subsetsPassStrictReaders();
    void writtenFontsPassStrictReaders();
    void shapedTextsForgottenWhileEncoding();
    void trailerIdentifiesTheFile();
    void randomTextsComeBack();

private:
    QString path(const QString &name) const;
    QTemporaryDir m_dir;
};

#pragma once

#include "report/Document.h"
#include "util/Result.h"

#include <QString>
#include <memory>

namespace irvalta::report {

// Writes laid-out documents as PDF files: pages of the document's size,
// text in the fonts layout measured (TrueType, embedded as subsets, with a
// character map so that the text can be searched and copied), boxes, rules,
// bar codes and images, every stream compressed.
//
// One writer serves a whole run and keeps what its files share, so that
// shared work is done once:
// - the content of every reused part of a page (Page::reusedParts), written
//   the first time a part with its key is, as a content stream of its own;
// - each font's embedded subset, made again only when a file draws a glyph
//   the run has not drawn before (a file may then carry a few glyphs it does
//   not draw);
// - images, by their cache key.
//
// A file is written to a temporary file beside its path and renamed over it
// only when complete; a failure names the file, which is then untouched.
// Needs a QGuiApplication (fonts) and runs on its thread.
class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    Status write(const Document &document, const QString &path);

private:
    class Run;
    std::unique_ptr<Run> m_run;
};

// One document written by a writer of its own.
Status writePdf(const Document &document, const QString &path);

} // namespace irvalta::report

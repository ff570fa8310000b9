#pragma once

#include "report/Document.h"

#include <QImage>
#include <QString>

class QPainter;

namespace irvalta::report {

// Draws one laid-out page on a painter whose device has `dotsPerMm` device
// pixels per millimetre and whose fonts scale by the device's own dpi (a
// QImage with its dots per metre set, or a printer). PDF files are written
// by PdfWriter.h.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

// A preview of one page at `dpi`, on white. Precondition: 0 <= index < pages.
QImage renderPage(const Document &document, int index, double dpi = 96);

} // namespace irvalta::report

#pragma once

#include "report/Document.h"
#include "util/Result.h"

#include <QImage>
#include <QString>

class QPainter;

namespace irvalta::report {

// Draws one laid-out page on a painter whose device has `dotsPerMm` device
// pixels per millimetre and whose fonts scale by the device's own dpi (a
// QPdfWriter, or a QImage with its dots per metre set). The only place where
// millimetres become device units.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

// Writes the document as one PDF at `path`: its page size (A4 by default),
// fonts embedded, streams compressed. The file is written to a temporary
// file beside `path` and renamed over it only when complete. A failure
// names the file; `path` is then untouched.
Status writePdf(const Document &document, const QString &path);

// A preview of one page at `dpi`, on white. Precondition: 0 <= index < pages.
QImage renderPage(const Document &document, int index, double dpi = 96);

} // namespace irvalta::report

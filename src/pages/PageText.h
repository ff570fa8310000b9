#pragma once

#include "report/Element.h"

#include <QColor>
#include <QString>

// The text boxes the report pages place.
namespace irvalta::pages {

// Room for one line of `points` (mm).
double lineBox(double points);

report::FontSpec font(double points, bool bold = false);

// A one-line label at (x, top), `width` mm wide. A text wider than its box
// (amounts in the millions, long captions) is written smaller rather than
// over its neighbour.
report::Element text(const QString &name, double x, double top, double width, double points, bool bold,
                     const QString &caption = {}, report::Align align = report::Align::Left,
                     const QColor &color = Qt::black);

// A column of 9 pt lines in `box` (one per line of its text) that grows its
// band when the lines need more room; a line too wide is written smaller.
report::Element lineColumn(const QString &name, const QRectF &box, report::Align align);

// The law the statement pages cite under their headings.
QString legalLine();

} // namespace irvalta::pages

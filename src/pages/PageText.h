#pragma once

#include "report/Element.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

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

// Where a Spanish word may be broken over two lines: the positions of the
// letters that start a syllable, at least two letters from either end. A
// consonant between vowels starts the next syllable ("na-rias"); of two, the
// second does ("or-di"), unless the two sound as one ("ex-tra", "co-che").
QList<qsizetype> syllableStarts(const QString &word);

// A column caption in at most two lines of `width` mm: broken at blanks, the
// rest of a longer one on its second line, and a single word too wide
// broken at the syllable that leaves the wider line narrowest ("Extraor-",
// "dinarias"). A line still too wide is for its box to write smaller.
QStringList captionLines(const report::FontSpec &font, const QString &caption, double width);

// The law the statement pages cite under their headings.
QString legalLine();

} // namespace irvalta::pages

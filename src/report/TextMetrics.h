#pragma once

#include "report/Element.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::report {

// Text is measured at this fixed resolution (dots per inch), the one the PDF
// is written at, with hinting off, so that line breaks and widths found by
// layout are the ones painting draws on any device.
inline constexpr int kTextDpi = 1200;

// The Qt font of a font spec: "Arial" becomes the metric-compatible
// "Liberation Sans" (fonts-liberation), sizes stay in points, no hinting.
// Needs a QGuiApplication.
QFont qtFont(const FontSpec &spec);

// For the caches keyed by font spec (found by argument-dependent lookup).
size_t qHash(const FontSpec &font, size_t seed = 0);

struct LineMetrics {
    double ascent = 0;      // mm
    double descent = 0;     // mm
    double lineSpacing = 0; // mm, from one baseline to the next
};

LineMetrics lineMetrics(const FontSpec &font);
double textWidth(const FontSpec &font, const QString &text); // mm

// The glyphs of a text in a font on a device of `dpi` dots per inch, as Qt
// shapes them for drawing: glyph runs placed in device dots from the left
// end of the text's baseline. Every owner's document draws the same texts in
// the same fonts, so the runs are kept per font, text and dpi; past a few
// thousand entries the cache starts again.
const QList<QGlyphRun> &shapedText(const FontSpec &font, const QString &text, int dpi = kTextDpi);

// Breaks one paragraph (no line breaks in it) into lines no wider than
// `width` mm, at blanks; a word wider than the box stays whole on its line.
// An empty paragraph gives one empty line.
QStringList wrapParagraph(const FontSpec &font, const QString &paragraph, double width);

} // namespace irvalta::report

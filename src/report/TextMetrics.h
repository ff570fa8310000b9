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
// end of the text's baseline, in the text's order. Every owner's document
// draws the same texts in the same fonts, so the runs are kept per font,
// text and dpi; past kShapedTextsKept entries the cache starts again. The
// runs come back by value (QList shares them, so a copy costs a reference
// count): a caller may shape other texts while it walks them.
QList<QGlyphRun> shapedText(const FontSpec &font, const QString &text, int dpi = kTextDpi);

// How many shaped texts the cache keeps before it starts again.
inline constexpr qsizetype kShapedTextsKept = 20000;

// Empties the cache of shaped texts (when fonts change, and for tests that
// bring the cache to its bound).
void forgetShapedTexts();

// The characters each glyph of `runs` (shapedText of `text`) stands for: one
// view into `text` per glyph, run by run. Every character of the text belongs to
// exactly one glyph, in the text's order, so the strings joined give the
// text back: a ligature stands for all its letters ("fi"), and a character
// shaping draws no glyph for goes with the glyph before it (a tab). Readers
// must not lose what a glyph stands for: no glyph's text but the last ends
// in a format mark (a soft hyphen), and none that starts with a blank holds
// anything else; such characters go with the next glyph. Found by aligning
// the glyphs with what each run's font maps the characters to, preferring
// glyphs that are their character's own.
QList<QList<QStringView>> glyphTexts(const QList<QGlyphRun> &runs, const QString &text);

// Breaks one paragraph (no line breaks in it) into lines no wider than
// `width` mm, at blanks; a word wider than the box stays whole on its line.
// An empty paragraph gives one empty line.
QStringList wrapParagraph(const FontSpec &font, const QString &paragraph, double width);

} // namespace irvalta::report

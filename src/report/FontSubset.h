#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <vector>

class QRawFont;

namespace irvalta::report {

// A TrueType font program cut down to some of its glyphs, for embedding in
// a PDF. Glyphs keep their indexes (the PDF draws by glyph index): the
// outlines of the glyphs not kept are empty, and the font ends after the
// highest glyph kept. The glyphs a kept composite glyph is built from are
// kept too. Glyphs lose their hinting instructions, as in the fonts Qt's
// PDF engine embeds: PDF text is drawn unhinted.
//
// `kept[g]` says whether glyph g is kept; glyph 0 (.notdef) always is.
// Fails, with the font's name, for a font without TrueType outlines.
Result<QByteArray> subsetTrueType(const QRawFont &font, const std::vector<bool> &kept);

// The font's PostScript name ("LiberationSans-Bold"), the name a PDF gives
// it; the family and style without blanks when the font names none.
QString postScriptName(const QRawFont &font);

} // namespace irvalta::report

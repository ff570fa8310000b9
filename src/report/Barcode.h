#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace irvalta::report {

// The text a bar-code label carries: "(" for the start pattern, one
// character per digit pair (codes 130 to 229 for the pairs 00 to 99, as
// Latin-1 or as the Windows-1252 characters of those bytes) and ")" for the
// stop pattern. Gives the digits, or nothing when the text is not such a
// caption (an empty caption included).
std::optional<QString> barcodeDigits(const QString &caption);

// The bars of the interleaved 2 of 5 symbol of `digits` (an even number of
// digits), encoded by libzint, without quiet zones or human-readable text:
// x offsets and widths in mm for a narrow bar of `moduleWidth` mm, each bar
// `height` mm high from y = 0. Empty when the digits cannot be encoded.
std::vector<QRectF> interleaved2of5Bars(const QString &digits, double moduleWidth, double height);

// The narrow-bar width of a bar-code label in the given point size: one
// digit pair (18 modules) takes one em, as in the bar-code font.
double barcodeModuleWidth(double pointSize);

} // namespace irvalta::report

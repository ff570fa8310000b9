#pragma once

namespace irvalta::report::units {

// Every position and size of the engine is in millimetres (double). Font
// sizes are in points, as the page designs give them. Conversion to device
// units happens once, inside the painter.
inline constexpr double kMmPerInch = 25.4;

constexpr double pointsToMm(double points)
{
    return points * kMmPerInch / 72.0;
}
constexpr double mmToPoints(double mm)
{
    return mm * 72.0 / kMmPerInch;
}
// Rule widths of the page designs are given in screen pixels (96 per inch).
constexpr double pixelsToMm(double pixels)
{
    return pixels * kMmPerInch / 96.0;
}

} // namespace irvalta::report::units

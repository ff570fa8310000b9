/*
 * Turns the time the last owner took and the number of owners left into the estimate line.
 */
#include "util/TimeEstimate.h"

#include "util/Formats.h"

#include <algorithm>
#include <cmath>

namespace irvalta {

QString timeEstimateText(qint64 lastOwnerMsecs, qint64 ownersLeft, const QLocale &locale)
{
    // A clock set back during a run gives no negative estimate.
    const double seconds = double(std::max<qint64>(0, lastOwnerMsecs)) * double(std::max<qint64>(0, ownersLeft))
        / 1000.0;
    double rounded = 0;
    if (seconds > 0) {
        // The scale keeps three significant digits: 2345 ms times 567 owners gives 1329.6 s,
        // floor(log10) is 3, so the scale is 10 and the result is 1330.
        const double scale = std::pow(10.0, std::floor(std::log10(seconds)) - 2);
        rounded = std::round(seconds / scale) * scale;
    }
    return QStringLiteral("Tiempo estimado para terminar: ") + formats::grouped(rounded, 15, 0, locale)
        + QStringLiteral(" segundos...");
}

} // namespace irvalta

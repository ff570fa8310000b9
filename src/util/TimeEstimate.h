#pragma once

#include <QLocale>
#include <QString>

namespace irvalta {

// The time estimate both runs show while they work:
// "Tiempo estimado para terminar: N segundos...", N being the time the last
// owner took times the owners still to come, rounded to three significant
// digits and written with thousands grouping and no decimals.
//
// The time is counted in milliseconds: owners that take less than a second
// each still add up to an estimate rather than to 0.
QString timeEstimateText(qint64 lastOwnerMsecs, qint64 ownersLeft, const QLocale &locale = QLocale());

} // namespace irvalta

/*
 * Records each control's geometry as its place at the window's smallest size, then recomputes
 * every place from that record for a given gain.
 */
#include "app/Anchors.h"

#include <QWidget>

namespace irvalta::app {

void Anchors::add(QWidget *widget, int anchor)
{
    m_placed.append({widget, widget->geometry(), anchor});
}

void Anchors::apply(QSize gain) const
{
    // A negative gain counts as zero, so a control never moves or shrinks past its smallest-size
    // place; gain (40, -10) gives dx 40 and dy 0.
    const int dx = qMax(0, gain.width());
    const int dy = qMax(0, gain.height());
    for (const Placed &placed : m_placed) {
        // A destroyed control leaves its QPointer null and is skipped.
        if (!placed.widget)
            continue;
        // Each pass starts again from the recorded rectangle, so repeated calls do not add up the
        // gain.
        QRect place = placed.smallest;
        if (placed.anchor & MoveRight)
            place.translate(dx, 0);
        if (placed.anchor & MoveDown)
            place.translate(0, dy);
        if (placed.anchor & GrowWidth)
            place.setWidth(place.width() + dx);
        if (placed.anchor & GrowHeight)
            place.setHeight(place.height() + dy);
        placed.widget->setGeometry(place);
    }
}

} // namespace irvalta::app

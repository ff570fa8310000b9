#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace irvalta::app {

// How a control placed for the window's smallest size follows the room the
// window gains beyond it: moved with the right or bottom edge, or widened or
// heightened by the gain. Flags, combined with |.
enum Anchor {
    Fixed = 0,
    MoveRight = 1,
    MoveDown = 2,
    GrowWidth = 4,
    GrowHeight = 8,
};

// The controls of a window laid out at fixed positions, each with how it
// follows the window's growth. The positions stay those of the smallest size;
// a window made larger gives its room to the controls that grow.
class Anchors {
public:
    // `widget` as it stands now is its place at the smallest size.
    void add(QWidget *widget, int anchor);
    // Places every control for `gain` (the window's size less its minimum).
    void apply(QSize gain) const;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect smallest;
        int anchor = Fixed;
    };
    QList<Placed> m_placed;
};

} // namespace irvalta::app

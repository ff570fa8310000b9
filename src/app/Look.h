#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace irvalta::app {

// Colours as the office's program gives them: a Windows colour value holds
// blue in its high byte, then green, then red.
inline QColor winColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace colors {
inline constexpr int kBanner = 14066298;     // top strips, the selected menu strip
inline constexpr int kHeading = 12164479;    // step and section headings and their rules
inline constexpr int kGreyBox = 15131611;    // the selected-building box
inline constexpr int kMenuColumn = 15656925; // the settings dialog's left column
inline constexpr int kMenuHot = 14734786;    // a menu strip under the mouse
inline constexpr int kMenuHotSelected = 13206352;
} // namespace colors

QFont calibri(int pointSize, bool bold = false);
// The windows' default font.
QFont msSansSerif();

// Paints the widget's background with `color` (a Windows colour value).
void fillBackground(QWidget *widget, int color);
// A label with the given font and text colour.
QLabel *makeLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &color = Qt::black);
// A heading of a step or section: Calibri 13 pt bold over a one-pixel rule
// of the same colour, `width` pixels long, at (x, y).
void addHeading(QWidget *parent, const QString &text, int x, int y, int width);
// A one-pixel line of the given colour.
QFrame *makeRule(QWidget *parent, const QColor &color, int x, int y, int width, int height);

// A status bar set off from the white window, its panels separated.
QString statusBarStyle();

// Moves a top-level window to the middle of its screen.
void centreOnScreen(QWidget *window);

// Makes a top-level window no larger than its screen's available area
// (less room for the frame) and places it within that area, centred.
void fitOnScreen(QWidget *window);

// A 24 x 24 gear picture for the settings entry.
QPixmap gearPixmap(const QColor &color);

} // namespace irvalta::app

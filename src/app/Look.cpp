/*
 * Builds the shared look of the windows from a few helpers. Fonts are given fallback families,
 * backgrounds and labels are coloured through their palettes, and headings sit over thin rules.
 * Other helpers style the status bar, place windows on their screen and draw the settings gear.
 * Colours arrive as Windows colour values, which `winColor` turns into `QColor`.
 */
#include "app/Look.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace irvalta::app {

QFont calibri(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Calibri"), pointSize, bold ? QFont::Bold : QFont::Normal);
    // Carlito is metric-compatible with Calibri where Calibri is not installed.
    font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")});
    return font;
}

QFont msSansSerif()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // The families are tried in order, so the font falls back to Liberation Sans and then DejaVu
    // Sans where MS Sans Serif is missing.
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    return font;
}

void fillBackground(QWidget *widget, int color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, winColor(color));
    widget->setPalette(palette);
    // Without auto-fill a plain QWidget does not paint its palette's Window colour, so the colour
    // set above would not show.
    widget->setAutoFillBackground(true);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QFrame *makeRule(QWidget *parent, const QColor &color, int x, int y, int width, int height)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::NoFrame);
    rule->setGeometry(x, y, width, height);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, color);
    rule->setPalette(palette);
    rule->setAutoFillBackground(true);
    return rule;
}

void addHeading(QWidget *parent, const QString &text, int x, int y, int width)
{
    QLabel *label = makeLabel(parent, text, calibri(13, true), winColor(colors::kHeading));
    label->setObjectName(QStringLiteral("Heading"));
    label->setGeometry(x, y, width, 24);
    // The label is 24 pixels high and the rule starts 26 pixels below its top, which leaves a
    // 2-pixel gap.
    makeRule(parent, winColor(colors::kHeading), x, y + 26, width, 1)->setObjectName(QStringLiteral("HeadingRule"));
}

QString statusBarStyle()
{
    return QStringLiteral("QStatusBar { background: #f0f0f0; border-top: 1px solid #c0c0c0; }"
                          "QStatusBar::item { border: none; }"
                          "QStatusBar QLabel { border-right: 1px solid #c0c0c0; padding-left: 2px; }");
}

void centreOnScreen(QWidget *window)
{
    // Nothing moves when the window has no screen. The top-left comes from subtracting the
    // window's centre from the screen's centre: a 1920 x 1040 area centred at (959, 519) and an
    // 800 x 600 window centred at (399, 299) give (560, 220).
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void fitOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The window manager's frame is known only once the window is shown:
    // room is left for a title bar and borders.
    const QSize frame(16, 40);
    // The size is capped by the room less the frame, but it never drops below the minimum size. A
    // 1400 x 900 window on a 1366 x 728 area becomes 1350 x 688.
    window->resize(window->size().boundedTo(room.size() - frame).expandedTo(window->minimumSize()));
    const QPoint centred = room.center() - window->rect().center();
    // When the minimum size is larger than the room, the centred point would lie above or left of
    // the area; qMax keeps the top-left, and with it the title bar, inside the area.
    window->move(qMax(room.left(), centred.x()), qMax(room.top(), centred.y()));
}

QPixmap gearPixmap(const QColor &color)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath gear;
    const QPointF centre(12, 12);
    constexpr int kTeeth = 8;
    // There are 16 steps. Even steps trace a tooth top at radius 11 and odd steps a gap at radius
    // 8.5. Each step draws a flat segment of pi/8 (half = pi/16 on either side of its angle), and
    // the joins between radii form the teeth's flanks.
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double angle = i * M_PI / kTeeth;
        const double radius = (i % 2 == 0) ? 11.0 : 8.5;
        const double half = M_PI / kTeeth / 2;
        const QPointF a = centre + QPointF(radius * std::cos(angle - half), radius * std::sin(angle - half));
        const QPointF b = centre + QPointF(radius * std::cos(angle + half), radius * std::sin(angle + half));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, 3.5, 3.5);
    // With the odd-even rule, the circle added inside the outline is left unfilled, which makes
    // the gear's hole.
    gear.setFillRule(Qt::OddEvenFill);
    painter.fillPath(gear, color);
    return pixmap;
}

} // namespace irvalta::app

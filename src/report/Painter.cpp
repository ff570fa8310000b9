#include "report/Painter.h"

#include "report/TextMetrics.h"
#include "report/Units.h"

#include <QGlyphRun>
#include <QPainter>

namespace irvalta::report {
namespace {

QRectF toDevice(const QRectF &mm, double k)
{
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
}

QPointF toDevice(const QPointF &mm, double k)
{
    return mm * k;
}

// Draws a text as `font` (the painter's font) shapes it. An underline drawn
// under glyph runs lands a fraction of a device pixel away from the one
// drawText draws, so underlined texts, few, are still drawn as text.
void drawText(QPainter &painter, const QPointF &baseline, const FontSpec &font, const QString &text)
{
    if (font.underline) {
        painter.drawText(baseline, text);
        return;
    }
    for (const QGlyphRun &run : shapedText(font, text, painter.device()->logicalDpiY()))
        painter.drawGlyphRun(baseline, run);
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double k)
{
    painter.save();
    int clip = -2;
    // Setting a font resolves it for the device anew and loses the font
    // engines found for it, so it is set only when a run's font changes.
    const FontSpec *font = nullptr;
    for (const PageItem &item : page.items) {
        if (item.clip != clip) {
            clip = item.clip;
            if (clip >= 0)
                painter.setClipRect(toDevice(page.clips[std::size_t(clip)], k));
            else
                painter.setClipping(false);
        }
        std::visit(
            [&](const auto &p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, TextRun>) {
                    if (!font || *font != p.font) {
                        font = &p.font;
                        painter.setFont(qtFont(*font));
                    }
                    painter.setPen(p.color);
                    drawText(painter, toDevice(p.baseline, k), p.font, p.text);
                } else if constexpr (std::is_same_v<T, BoxRun>) {
                    painter.setPen(p.penWidth > 0 && p.pen.isValid() ? QPen(p.pen, p.penWidth * k) : QPen(Qt::NoPen));
                    painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
                    painter.drawRect(toDevice(p.rect, k));
                } else if constexpr (std::is_same_v<T, LineRun>) {
                    if (p.width > 0) {
                        painter.setPen(QPen(p.color, p.width * k, Qt::SolidLine, Qt::FlatCap));
                        painter.drawLine(QLineF(toDevice(p.line.p1(), k), toDevice(p.line.p2(), k)));
                    }
                } else if constexpr (std::is_same_v<T, ImageRun>) {
                    painter.drawImage(toDevice(p.rect, k), p.image);
                } else if constexpr (std::is_same_v<T, BarcodeRun>) {
                    // Filled rectangles from the vector symbol: no raster scaling.
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(p.color);
                    for (const QRectF &bar : p.bars)
                        painter.drawRect(toDevice(bar, k));
                }
            },
            item.primitive);
    }
    painter.restore();
}

QImage renderPage(const Document &document, int index, double dpi)
{
    const double k = dpi / units::kMmPerInch;
    QImage image(qRound(document.setup.width * k), qRound(document.setup.height * k), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(painter, document.pages.at(std::size_t(index)), k);
    return image;
}

} // namespace irvalta::report

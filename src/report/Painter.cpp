#include "report/Painter.h"

#include "report/TextMetrics.h"
#include "report/Units.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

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

// A text as shaped for a device: its font, the text and the device's dpi.
struct ShapedText {
    FontSpec font;
    QString text;
    int dpi;

    bool operator==(const ShapedText &) const = default;
};

size_t qHash(const ShapedText &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.dpi);
}

constexpr qsizetype kMaxShapedTexts = 20000;

// Shaping is most of the cost of drawing a text, and every owner's document
// draws the same texts in the same fonts: the glyphs of a text and their
// places along the baseline are kept per font, text and dpi and drawn as
// they are, which puts the same glyphs at the same places as drawing the
// text. Past kMaxShapedTexts entries the cache starts again.
const QList<QGlyphRun> &glyphsOf(const QPainter &painter, const FontSpec &font, const QString &text)
{
    static QHash<ShapedText, QList<QGlyphRun>> shaped;
    ShapedText key{font, text, painter.device()->logicalDpiY()};
    if (const auto found = shaped.constFind(key); found != shaped.cend())
        return *found;
    if (shaped.size() >= kMaxShapedTexts)
        shaped.clear();
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = line.glyphRuns();
    // Positions from the baseline, not from the line's top.
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position.ry() -= line.ascent();
        run.setPositions(positions);
    }
    return *shaped.insert(std::move(key), std::move(runs));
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
    for (const QGlyphRun &run : glyphsOf(painter, font, text))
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

Status writePdf(const Document &document, const QString &path)
{
    const auto fail = [&](const QString &why) {
        return Failure{QStringLiteral("No se puede escribir el PDF \"%1\": %2").arg(path, why)};
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(kTextDpi);
        writer.setPageSize(QPageSize(QSizeF(document.setup.width, document.setup.height), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Irvalta"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("el generador de PDF no arrancó"));
        const double k = kTextDpi / units::kMmPerInch;
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0 && !writer.newPage())
                return fail(QStringLiteral("no se pudo empezar una página nueva"));
            paintPage(painter, document.pages[i], k);
        }
        if (!painter.end())
            return fail(QStringLiteral("no se pudo completar el PDF"));
    }
    // A write the disk takes only in part (full disk, file size limit) is
    // not always an error of the file device: compare what reached the file
    // with what was written before putting it in place.
    const qint64 written = file.pos();
    if (!file.flush() || file.size() != written)
        return fail(QStringLiteral("solo se pudieron escribir %1 de %2 bytes").arg(file.size()).arg(written));
    if (!file.commit())
        return fail(file.errorString());
    return {};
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

#include "report/TextMetrics.h"

#include "report/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <memory>

namespace irvalta::report {

size_t qHash(const FontSpec &font, size_t seed)
{
    return qHashMulti(seed, font.family, font.pointSize, font.bold, font.italic, font.underline);
}

namespace {

// A paint device at `dpi`: fonts resolved for it scale point sizes by it.
const QImage &deviceAt(int dpi)
{
    static QHash<int, QImage> devices;
    auto found = devices.find(dpi);
    if (found == devices.end()) {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(dpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        found = devices.insert(dpi, image);
    }
    return *found;
}

const QImage &measuringDevice()
{
    return deviceAt(kTextDpi);
}

QString fontKey(const FontSpec &f)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.pointSize).arg(f.bold).arg(f.italic).arg(f.underline);
}

// Layout measures the same few fonts thousands of times. Sizes that print
// alike to six digits (a size fitted by steps of a tenth carries rounding
// noise) share the metrics of the first of them; the map by exact spec in
// front spares building that key on every call.
const QFontMetricsF &metricsOf(const FontSpec &font)
{
    static QHash<FontSpec, const QFontMetricsF *> bySpec;
    if (const auto found = bySpec.constFind(font); found != bySpec.cend())
        return **found;
    static QHash<QString, std::shared_ptr<QFontMetricsF>> byKey;
    const QString key = fontKey(font);
    auto it = byKey.find(key);
    if (it == byKey.end())
        it = byKey.insert(key, std::make_shared<QFontMetricsF>(qtFont(font), &measuringDevice()));
    bySpec.insert(font, it->get());
    return **it;
}

// A text measured in a font. Every owner's document repeats the same texts
// in the same fonts, and shrink-to-fit and word wrapping measure a line
// several times, so widths are kept; past kMaxWidths entries the cache
// starts again, which keeps its memory small on any run.
struct MeasuredText {
    FontSpec font;
    QString text;

    bool operator==(const MeasuredText &) const = default;
};

size_t qHash(const MeasuredText &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text);
}

constexpr qsizetype kMaxWidths = 50000;

constexpr double kMmPerDot = units::kMmPerInch / kTextDpi;

} // namespace

QFont qtFont(const FontSpec &spec)
{
    QString family = spec.family;
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

LineMetrics lineMetrics(const FontSpec &font)
{
    const QFontMetricsF &m = metricsOf(font);
    return {m.ascent() * kMmPerDot, m.descent() * kMmPerDot, m.lineSpacing() * kMmPerDot};
}

double textWidth(const FontSpec &font, const QString &text)
{
    static QHash<MeasuredText, double> widths;
    MeasuredText key{font, text};
    if (const auto found = widths.constFind(key); found != widths.cend())
        return *found;
    if (widths.size() >= kMaxWidths)
        widths.clear();
    const double width = metricsOf(font).horizontalAdvance(text) * kMmPerDot;
    widths.insert(std::move(key), width);
    return width;
}

namespace {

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

} // namespace

const QList<QGlyphRun> &shapedText(const FontSpec &font, const QString &text, int dpi)
{
    static QHash<ShapedText, QList<QGlyphRun>> shaped;
    ShapedText key{font, text, dpi};
    if (const auto found = shaped.constFind(key); found != shaped.cend())
        return *found;
    if (shaped.size() >= kMaxShapedTexts)
        shaped.clear();
    QTextLayout layout(text, qtFont(font), &deviceAt(dpi));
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

QStringList wrapParagraph(const FontSpec &font, const QString &paragraph, double width)
{
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {QString()};
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        if (line.isEmpty()) {
            line = word;
            continue;
        }
        const QString candidate = line + QLatin1Char(' ') + word;
        if (textWidth(font, candidate) <= width) {
            line = candidate;
        } else {
            lines.append(line);
            line = word;
        }
    }
    lines.append(line);
    return lines;
}

} // namespace irvalta::report

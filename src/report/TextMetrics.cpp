#include "report/TextMetrics.h"

#include "report/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <memory>

namespace irvalta::report {
namespace {

// A paint device at kTextDpi: QFontMetricsF scales point sizes by its dpi.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(kTextDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QString fontKey(const FontSpec &f)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.pointSize).arg(f.bold).arg(f.italic).arg(f.underline);
}

// Layout measures the same few fonts thousands of times.
const QFontMetricsF &metricsOf(const FontSpec &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = fontKey(font);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(qtFont(font), &measuringDevice()));
    return **it;
}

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
    return metricsOf(font).horizontalAdvance(text) * kMmPerDot;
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

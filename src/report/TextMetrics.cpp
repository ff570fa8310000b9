#include "report/TextMetrics.h"

#include "report/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <limits>
#include <memory>
#include <vector>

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

QHash<ShapedText, QList<QGlyphRun>> &shapedTexts()
{
    static QHash<ShapedText, QList<QGlyphRun>> shaped;
    return shaped;
}

} // namespace

void forgetShapedTexts()
{
    shapedTexts().clear();
}

QList<QGlyphRun> shapedText(const FontSpec &font, const QString &text, int dpi)
{
    QHash<ShapedText, QList<QGlyphRun>> &shaped = shapedTexts();
    ShapedText key{font, text, dpi};
    if (const auto found = shaped.constFind(key); found != shaped.cend())
        return *found;
    if (shaped.size() >= kShapedTextsKept)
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

QList<QList<QStringView>> glyphTexts(const QList<QGlyphRun> &runs, const QString &text)
{
    // The text's code points: where each starts, and one past the end.
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    const qsizetype n = qsizetype(starts.size());
    starts.push_back(text.size());

    // Every glyph in order, and the glyph each run's font maps each code
    // point to.
    std::vector<quint32> glyphs;
    std::vector<qsizetype> runOf;
    std::vector<std::vector<quint32>> own(std::size_t(runs.size()));
    for (qsizetype r = 0; r < runs.size(); ++r) {
        for (const quint32 glyph : runs[r].glyphIndexes()) {
            glyphs.push_back(glyph);
            runOf.push_back(r);
        }
        const QRawFont font = runs[r].rawFont();
        QList<quint32> mapped = font.glyphIndexesForString(text);
        std::vector<quint32> &mine = own[std::size_t(r)];
        if (mapped.size() == n) {
            mine.assign(mapped.begin(), mapped.end());
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                mapped = font.glyphIndexesForString(text.mid(starts[i], starts[i + 1] - starts[i]));
                mine.push_back(mapped.isEmpty() ? 0 : mapped.first());
            }
        }
    }
    const qsizetype m = qsizetype(glyphs.size());
    const auto isFormat = [&](qsizetype codePoint) {
        return text[starts[std::size_t(codePoint)]].category() == QChar::Other_Format;
    };
    const auto isBlank = [&](qsizetype codePoint) { return text[starts[std::size_t(codePoint)]].isSpace(); };
    // What shaping may leave undrawn: blanks, format marks, combining marks.
    const auto mayBeUndrawn = [&](qsizetype codePoint) {
        const QChar::Category category = text[starts[std::size_t(codePoint)]].category();
        return category == QChar::Other_Format || category == QChar::Other_Control || category == QChar::Mark_NonSpacing
            || category == QChar::Mark_Enclosing || isBlank(codePoint);
    };
    const auto isOwn = [&](qsizetype glyph, qsizetype codePoint) {
        return glyphs[std::size_t(glyph)] != 0
            && glyphs[std::size_t(glyph)] == own[std::size_t(runOf[glyph])][codePoint];
    };

    // Where each glyph's characters start (code point indexes, m + 1 of them).
    std::vector<qsizetype> from(std::size_t(m) + 1, n);
    bool oneToOne = m == n;
    for (qsizetype j = 0; oneToOne && j < m; ++j)
        oneToOne = isOwn(j, j);
    if (oneToOne) {
        for (qsizetype j = 0; j < m; ++j)
            from[std::size_t(j)] = j;
    } else if (m > 0) {
        // Glyph j standing for code points [s, t) is scored on its first
        // character past any format marks (a soft hyphen shaping leaves
        // undrawn, which may share its glyph with the character before it):
        // 2 when the glyph is that one character's own, 1 when its own and
        // the rest are characters shaping may leave undrawn, -1 when its own
        // and the rest hold one it draws (that character has a glyph of its
        // own), 0 for a ligature or a glyph shaping substituted; standing
        // for format marks alone scores 1 for their own glyph, 0 otherwise,
        // and for nothing -1. The best total wins, ties going to the earlier
        // glyphs taking more.
        // Clusters are short: only the last glyph may take more than
        // kLongest code points (everything shaping left undrawn at the end).
        constexpr qsizetype kLongest = 16;
        constexpr int kNone = std::numeric_limits<int>::min();
        struct Cell {
            int score = kNone;
            qsizetype from = -1;
        };
        std::vector<Cell> cells(std::size_t((m + 1) * (n + 1)));
        const auto cell = [&](qsizetype j, qsizetype s) -> Cell & { return cells[std::size_t(j * (n + 1) + s)]; };
        cell(0, 0).score = 0;
        for (qsizetype j = 0; j < m; ++j) {
            for (qsizetype s = 0; s <= n; ++s) {
                const int before = cell(j, s).score;
                if (before == kNone)
                    continue;
                const qsizetype longest = j + 1 == m ? n - s : std::min(kLongest, n - s);
                qsizetype drawn = s;     // the first character past format marks
                bool restUndrawn = true; // whether the characters after it may be left undrawn
                for (qsizetype length = 0; length <= longest; ++length) {
                    const qsizetype last = s + length - 1;
                    if (length > 0 && drawn == last && isFormat(last))
                        ++drawn;
                    else if (length > 0 && drawn < last)
                        restUndrawn = restUndrawn && mayBeUndrawn(last);
                    const int gain = length == 0 ? -1
                        : drawn > last           ? (isOwn(j, s) ? 1 : 0)
                        : !isOwn(j, drawn)       ? 0
                        : !restUndrawn           ? -1
                        : drawn == last          ? 2
                                                 : 1;
                    Cell &next = cell(j + 1, s + length);
                    if (before + gain > next.score || (before + gain == next.score && s > next.from))
                        next = Cell{before + gain, s};
                }
            }
        }
        qsizetype s = n;
        for (qsizetype j = m; j > 0; --j) {
            from[std::size_t(j)] = s;
            s = cell(j, s).from;
        }
        from[0] = 0;
        // pdf.js takes a glyph whose text starts with a blank for a blank
        // and drops one whose text ends in a format mark (a soft hyphen),
        // whatever else the text holds: what it would lose goes with the
        // next glyph.
        for (qsizetype j = 1; j < m; ++j) {
            const qsizetype first = from[std::size_t(j) - 1];
            qsizetype &boundary = from[std::size_t(j)];
            if (isBlank(first)) {
                for (qsizetype c = first + 1; c < boundary; ++c) {
                    if (!isBlank(c)) {
                        boundary = c;
                        break;
                    }
                }
            }
            while (boundary - 1 > first && isFormat(boundary - 1))
                --boundary;
        }
    }

    QList<QList<QStringView>> texts;
    qsizetype j = 0;
    for (const QGlyphRun &run : runs) {
        QList<QStringView> &strings = texts.emplace_back();
        const qsizetype count = run.glyphIndexes().size();
        strings.reserve(count);
        for (qsizetype i = 0; i < count; ++i, ++j) {
            const qsizetype begin = starts[std::size_t(from[std::size_t(j)])];
            const qsizetype end = starts[std::size_t(from[std::size_t(j) + 1])];
            strings.append(QStringView(text).sliced(begin, end - begin));
        }
    }
    return texts;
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

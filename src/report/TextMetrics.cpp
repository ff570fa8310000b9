#include "report/TextMetrics.h"

#include "report/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <limits>
#include <memory>
#include <numeric>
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

namespace {

// A shaped text as the alignment reads it: the text's code points, the
// glyphs of every run in order, and the glyph each run's font maps each code
// point to (that code point's own glyph).
struct Shaping {
    const QString &text;
    std::vector<qsizetype> starts; // where each code point starts, and one past the end
    std::vector<quint32> glyphs;
    std::vector<qsizetype> runOf;
    std::vector<std::vector<quint32>> own; // by run, by code point

    qsizetype codePointCount() const { return qsizetype(starts.size()) - 1; }
    qsizetype glyphCount() const { return qsizetype(glyphs.size()); }
    QChar::Category category(qsizetype codePoint) const { return text[starts[std::size_t(codePoint)]].category(); }
    bool isFormat(qsizetype codePoint) const { return category(codePoint) == QChar::Other_Format; }
    bool isBlank(qsizetype codePoint) const { return text[starts[std::size_t(codePoint)]].isSpace(); }
    // What shaping may leave undrawn: blanks, format marks, combining marks.
    bool mayBeUndrawn(qsizetype codePoint) const
    {
        const QChar::Category c = category(codePoint);
        return c == QChar::Other_Format || c == QChar::Other_Control || c == QChar::Mark_NonSpacing
            || c == QChar::Mark_Enclosing || isBlank(codePoint);
    }
    bool isOwn(qsizetype glyph, qsizetype codePoint) const
    {
        const quint32 index = glyphs[std::size_t(glyph)];
        return index != 0 && index == own[std::size_t(runOf[std::size_t(glyph)])][std::size_t(codePoint)];
    }
    // The code points [from, to) of the text.
    QStringView slice(qsizetype from, qsizetype to) const
    {
        const qsizetype begin = starts[std::size_t(from)];
        return QStringView(text).sliced(begin, starts[std::size_t(to)] - begin);
    }
};

// Where each code point of `text` starts, and one past the end: a surrogate
// pair is one character to the fonts and to the character map.
std::vector<qsizetype> codePointStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    starts.push_back(text.size());
    return starts;
}

// The glyph `font` maps each code point to (0 for none): mapped in one call
// when the font gives one glyph a code point, else code point by code point.
std::vector<quint32> ownGlyphs(const QRawFont &font, const QString &text, const std::vector<qsizetype> &starts)
{
    const qsizetype n = qsizetype(starts.size()) - 1;
    const QList<quint32> mapped = font.glyphIndexesForString(text);
    if (mapped.size() == n)
        return {mapped.begin(), mapped.end()};
    std::vector<quint32> own;
    for (qsizetype i = 0; i < n; ++i) {
        const QList<quint32> one = font.glyphIndexesForString(text.mid(starts[i], starts[i + 1] - starts[i]));
        own.push_back(one.isEmpty() ? 0 : one.first());
    }
    return own;
}

// The runs' glyphs in one sequence, each with the own glyphs of its run's
// font: a text shaped in several fonts is aligned as one.
Shaping shapingOf(const QList<QGlyphRun> &runs, const QString &text)
{
    Shaping shaping{text, codePointStarts(text), {}, {}, {}};
    for (qsizetype r = 0; r < runs.size(); ++r) {
        for (const quint32 glyph : runs[r].glyphIndexes()) {
            shaping.glyphs.push_back(glyph);
            shaping.runOf.push_back(r);
        }
        shaping.own.push_back(ownGlyphs(runs[r].rawFont(), text, shaping.starts));
    }
    return shaping;
}

// Whether each glyph is its code point's own, in order: the common case,
// which needs no alignment.
bool isOneToOne(const Shaping &shaping)
{
    if (shaping.glyphCount() != shaping.codePointCount())
        return false;
    for (qsizetype j = 0; j < shaping.glyphCount(); ++j) {
        if (!shaping.isOwn(j, j))
            return false;
    }
    return true;
}

// Where each glyph's characters start (and one past the end) when each
// stands for its own code point.
std::vector<qsizetype> oneEach(const Shaping &shaping)
{
    std::vector<qsizetype> from(std::size_t(shaping.glyphCount()) + 1);
    std::iota(from.begin(), from.end(), qsizetype(0));
    return from;
}

// Glyph `glyph` standing for the code points [start, end), grown one code
// point at a time so that each length is scored in constant time.
struct Cluster {
    const Shaping &shaping;
    qsizetype glyph;
    qsizetype start;
    qsizetype end = start;
    qsizetype drawn = start; // the first character past format marks
    bool restUndrawn = true; // whether the characters after it may be left undrawn

    void grow()
    {
        const qsizetype last = end++;
        if (drawn == last && shaping.isFormat(last))
            ++drawn;
        else if (drawn < last)
            restUndrawn = restUndrawn && shaping.mayBeUndrawn(last);
    }

    // Scored on the first character past any format marks (a soft hyphen
    // shaping leaves undrawn may share its glyph with the character before
    // it): 2 when the glyph is that one character's own, 1 when its own and
    // the rest are characters shaping may leave undrawn, -1 when its own and
    // the rest hold one it draws (that character has a glyph of its own), 0
    // for a ligature or a glyph shaping substituted; standing for format
    // marks alone scores 1 for their own glyph, 0 otherwise, and for nothing
    // -1.
    int gain() const
    {
        if (end == start)
            return -1;
        if (drawn == end)
            return shaping.isOwn(glyph, start) ? 1 : 0;
        if (!shaping.isOwn(glyph, drawn))
            return 0;
        if (!restUndrawn)
            return -1;
        return drawn + 1 == end ? 2 : 1;
    }
};

// The best alignments of the first j glyphs with the first c code points:
// their total score, and where the last of those glyphs' characters start.
class Alignments {
public:
    static constexpr int kNone = std::numeric_limits<int>::min();
    struct Cell {
        int score = kNone;
        qsizetype from = -1;
    };

    Alignments(qsizetype glyphs, qsizetype codePoints)
        : glyphs_(glyphs), codePoints_(codePoints), cells_(std::size_t((glyphs + 1) * (codePoints + 1)))
    {
        cells_[0].score = 0;
    }

    qsizetype glyphs() const { return glyphs_; }
    qsizetype codePoints() const { return codePoints_; }
    const Cell &at(qsizetype glyphs, qsizetype codePoints) const { return cells_[index(glyphs, codePoints)]; }

    // Keeps the better total; ties go to the earlier glyphs taking more.
    void offer(const Cluster &cluster, int before)
    {
        Cell &next = cells_[index(cluster.glyph + 1, cluster.end)];
        const int score = before + cluster.gain();
        if (score > next.score || (score == next.score && cluster.start > next.from))
            next = Cell{score, cluster.start};
    }

private:
    std::size_t index(qsizetype glyphs, qsizetype codePoints) const
    {
        return std::size_t(glyphs * (codePoints_ + 1) + codePoints);
    }

    qsizetype glyphs_;
    qsizetype codePoints_;
    std::vector<Cell> cells_;
};

// Clusters are short: only the last glyph may take more than this many code
// points (everything shaping left undrawn at the end).
constexpr qsizetype kLongest = 16;

// Offers every cluster glyph `glyph` may form from code point `start` on.
void extendFrom(const Shaping &shaping, Alignments &alignments, qsizetype glyph, qsizetype start)
{
    const int before = alignments.at(glyph, start).score;
    const qsizetype n = shaping.codePointCount();
    const qsizetype longest = glyph + 1 == shaping.glyphCount() ? n - start : std::min(kLongest, n - start);
    Cluster cluster{shaping, glyph, start};
    alignments.offer(cluster, before);
    for (qsizetype length = 1; length <= longest; ++length) {
        cluster.grow();
        alignments.offer(cluster, before);
    }
}

// Scores every way of giving the glyphs, in order, consecutive code points.
Alignments scoredAlignments(const Shaping &shaping)
{
    Alignments alignments(shaping.glyphCount(), shaping.codePointCount());
    for (qsizetype j = 0; j < shaping.glyphCount(); ++j) {
        for (qsizetype s = 0; s <= shaping.codePointCount(); ++s) {
            if (alignments.at(j, s).score != Alignments::kNone)
                extendFrom(shaping, alignments, j, s);
        }
    }
    return alignments;
}

// Where each glyph's characters start in the best alignment, read back from
// its last cell.
std::vector<qsizetype> bestBoundaries(const Alignments &alignments)
{
    std::vector<qsizetype> from(std::size_t(alignments.glyphs()) + 1);
    qsizetype s = alignments.codePoints();
    for (qsizetype j = alignments.glyphs(); j > 0; --j) {
        from[std::size_t(j)] = s;
        s = alignments.at(j, s).from;
    }
    from[0] = 0;
    return from;
}

// Glyphs that are not each their code point's own (ligatures, undrawn
// characters, substitutions) get their characters from the best alignment.
std::vector<qsizetype> alignedBoundaries(const Shaping &shaping)
{
    return bestBoundaries(scoredAlignments(shaping));
}

// pdf.js takes a glyph whose text starts with a blank for a blank: the
// characters past its blanks go with the next glyph.
qsizetype blanksAlone(const Shaping &shaping, qsizetype first, qsizetype boundary)
{
    if (!shaping.isBlank(first))
        return boundary;
    for (qsizetype c = first + 1; c < boundary; ++c) {
        if (!shaping.isBlank(c))
            return c;
    }
    return boundary;
}

// pdf.js drops a glyph whose text ends in a format mark (a soft hyphen): the
// marks go with the next glyph.
qsizetype formatMarksOn(const Shaping &shaping, qsizetype first, qsizetype boundary)
{
    while (boundary - 1 > first && shaping.isFormat(boundary - 1))
        --boundary;
    return boundary;
}

// Moves what a reader would lose from each glyph's text to the next glyph,
// glyph by glyph, each reading its text as the one before left it.
void keepWhatReadersDrop(const Shaping &shaping, std::vector<qsizetype> &from)
{
    for (std::size_t j = 1; j + 1 < from.size(); ++j) {
        const qsizetype first = from[j - 1];
        from[j] = formatMarksOn(shaping, first, blanksAlone(shaping, first, from[j]));
    }
}

// The glyphs' texts, run by run as the writer draws them.
QList<QList<QStringView>> textsByRun(const QList<QGlyphRun> &runs, const Shaping &shaping,
                                     const std::vector<qsizetype> &from)
{
    QList<QList<QStringView>> texts;
    std::size_t j = 0;
    for (const QGlyphRun &run : runs) {
        QList<QStringView> &strings = texts.emplace_back();
        const qsizetype count = run.glyphIndexes().size();
        strings.reserve(count);
        for (qsizetype i = 0; i < count; ++i, ++j)
            strings.append(shaping.slice(from[j], from[j + 1]));
    }
    return texts;
}

} // namespace

QList<QList<QStringView>> glyphTexts(const QList<QGlyphRun> &runs, const QString &text)
{
    const Shaping shaping = shapingOf(runs, text);
    std::vector<qsizetype> from = isOneToOne(shaping) ? oneEach(shaping) : alignedBoundaries(shaping);
    keepWhatReadersDrop(shaping, from);
    return textsByRun(runs, shaping, from);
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

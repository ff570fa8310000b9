#include "report/PdfWriter.h"

#include "report/FontSubset.h"
#include "report/TextMetrics.h"
#include "report/Units.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace irvalta::report {
namespace {

constexpr double kPointsPerMm = 72.0 / units::kMmPerInch;
constexpr double kPointsPerDot = 72.0 / kTextDpi;

// PDF operators and numbers. Numbers are written with a point and at most
// three decimals whatever the C library's locale.
class Ops {
public:
    Ops &num(double value)
    {
        if (!std::isfinite(value) || std::abs(value) > 1e9)
            value = 0; // no page holds such a place; keep the file readable
        char buffer[40];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
            buffer[0] = '0', end = buffer + 1;
        m_bytes.append(buffer, end - buffer).append(' ');
        return *this;
    }
    Ops &op(const char *text)
    {
        m_bytes.append(text).append('\n');
        return *this;
    }
    Ops &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    Ops &rect(const QRectF &r) { return num(r.x()).num(r.y()).num(r.width()).num(r.height()).op("re"); }
    Ops &color(const QColor &c, const char *op) { return num(c.redF()).num(c.greenF()).num(c.blueF()).op(op); }
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// How hard streams are compressed. What a writer keeps for the whole run
// (shared page parts, fonts, images) is compressed once, so hard; what it
// writes for one document only is compressed fast: at level 1 zlib takes a
// third of the time of its default for a few more bytes.
enum class Compression { Kept = 9, OneDocument = 1 };

QByteArray deflated(const QByteArray &data, Compression compression = Compression::Kept)
{
    // Without qCompress's length prefix: a zlib stream.
    return qCompress(data, int(compression)).mid(4);
}

QByteArray stream(const QByteArray &compressed, const QByteArray &extra = {})
{
    return "<< /Length " + QByteArray::number(compressed.size()) + " /Filter /FlateDecode" + extra + " >>\nstream\n"
        + compressed + "\nendstream";
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

QByteArray hex4(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// A PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += hex4(c.unicode());
    return hex + '>';
}

qint16 s16(const QByteArray &table, qsizetype at)
{
    return at + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + at) : 0;
}

quint16 u16(const QByteArray &table, qsizetype at)
{
    return quint16(s16(table, at));
}

// A font face as one PDF font (Type 0, Identity-H). A code is a CID: the
// glyph's index the first time the glyph is drawn, and for each further
// text the same glyph stands for (a space and a no-break space, a hyphen and
// a soft hyphen share a glyph in Liberation Sans) a code of its own past the
// font's glyphs, mapped to the glyph by the CIDToGIDMap. Each code thus has
// one text in the ToUnicode map, and every text copies as it was written,
// whatever the order in which the run's files drew them.
class EmbeddedFont {
public:
    explicit EmbeddedFont(const QRawFont &font)
        : m_font(font), m_name(postScriptName(font).toLatin1()), m_unitsPerEm(font.unitsPerEm()),
          m_embeddable(!font.fontTable("glyf").isEmpty()), m_nextCode(u16(font.fontTable("maxp"), 4))
    {}

    // Whether its glyphs can be embedded (subsetTrueType); a font that
    // cannot is drawn as outlines.
    bool embeddable() const { return m_embeddable; }

    struct Drawn {
        quint16 code;
        double width; // the glyph's advance in thousandths of the font size
    };

    // The code that draws `glyph` standing for `text` when extracted, with
    // the glyph's own advance or, for invisible text under another font's
    // outlines, `width` (thousandths of the font size); notes the glyph as
    // drawn.
    Drawn draw(const QRawFont &sized, quint32 glyph, const QString &text, std::optional<double> width = {})
    {
        if (glyph >= m_used.size())
            m_used.resize(glyph + 1, false);
        if (!m_used[glyph]) {
            m_used[glyph] = true;
            ++m_usedCount;
            QPointF advance;
            sized.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
            m_advances[glyph] = advance.x() * 1000 / sized.pixelSize();
        }
        const double advance = width.value_or(m_advances[glyph]);
        const CodeKey key{glyph, text, std::llround(advance * 1000)};
        if (const auto found = m_codeOf.constFind(key); found != m_codeOf.cend())
            return {*found, m_codes.at(*found).width};
        quint32 code = glyph;
        if (m_codes.count(glyph)) {
            if (m_nextCode > 0xFFFF) // no code left: the glyph copies as its first text
                return {quint16(glyph), m_codes.at(glyph).width};
            code = m_nextCode++;
        }
        m_codes.emplace(code, Code{glyph, text, advance});
        m_codeOf.insert(key, quint16(code));
        return {quint16(code), advance};
    }

    // The font's objects from `first` on: the font, its descendant, the
    // descriptor, the font program, the character map and, when some glyph
    // has more than one code, the CIDToGIDMap. The program is made again
    // only when glyphs were drawn since it was last made, the maps when
    // codes were added.
    Result<std::vector<QByteArray>> objects(int first)
    {
        if (m_programFor != m_usedCount) {
            Result<QByteArray> program = subsetTrueType(m_font, m_used);
            if (!program)
                return Failure{program.error()};
            m_program = stream(deflated(*program), " /Length1 " + QByteArray::number(program->size()));
            m_subsetName = subsetTag() + '+' + m_name;
            m_programFor = m_usedCount;
        }
        if (m_mapsFor != m_codes.size()) {
            m_toUnicode = stream(deflated(toUnicode()));
            m_cidToGid = m_codes.empty() || m_codes.rbegin()->first == m_codes.rbegin()->second.glyph
                ? QByteArray()
                : stream(deflated(cidToGid()));
            m_mapsFor = m_codes.size();
        }
        const QByteArray name = '/' + m_subsetName;
        std::vector<QByteArray> objects{
            "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
                + ref(first + 1) + "] /ToUnicode " + ref(first + 4) + " >>",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                + ref(first + 2) + " /CIDToGIDMap " + (m_cidToGid.isEmpty() ? "/Identity" : ref(first + 5)) + " /W "
                + widthArray() + " >>",
            descriptor(name, first + 3),
            m_program,
            m_toUnicode,
        };
        if (!m_cidToGid.isEmpty())
            objects.push_back(m_cidToGid);
        return objects;
    }

private:
    struct Code {
        quint32 glyph;
        QString text;
        double width;
    };
    struct CodeKey {
        quint32 glyph;
        QString text;
        long long width; // millionths of the font size
        bool operator==(const CodeKey &) const = default;
        friend size_t qHash(const CodeKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.glyph, key.text, key.width);
        }
    };

    double scaled(double fontUnits) const { return fontUnits * 1000 / m_unitsPerEm; }

    // Consecutive codes share one list: "c [w1 w2 ...]".
    QByteArray widthArray() const
    {
        Ops w;
        w.raw("[");
        quint32 next = 0;
        bool open = false;
        for (const auto &[code, drawn] : m_codes) {
            if (!open || code != next) {
                if (open)
                    w.raw("] ");
                w.num(code).raw("[");
                open = true;
            }
            w.num(drawn.width);
            next = code + 1;
        }
        if (open)
            w.raw("]");
        return w.take() + ']';
    }

    QByteArray descriptor(const QByteArray &name, int program) const
    {
        const QByteArray head = m_font.fontTable("head");
        const QByteArray hhea = m_font.fontTable("hhea");
        const QByteArray os2 = m_font.fontTable("OS/2");
        const QByteArray post = m_font.fontTable("post");
        const double italicAngle = s16(post, 4) + quint16(s16(post, 6)) / 65536.0;
        const double capHeight = os2.size() >= 90 ? s16(os2, 88) : s16(hhea, 4);
        Ops d;
        d.raw("<< /Type /FontDescriptor /FontName " + name + " /Flags ").num(italicAngle != 0 ? 96 : 32);
        d.raw("/FontBBox [").num(scaled(s16(head, 36))).num(scaled(s16(head, 38)));
        d.num(scaled(s16(head, 40))).num(scaled(s16(head, 42))).raw("] /ItalicAngle ").num(italicAngle);
        d.raw("/Ascent ").num(scaled(s16(hhea, 4))).raw("/Descent ").num(scaled(s16(hhea, 6)));
        d.raw("/CapHeight ").num(scaled(capHeight)).raw("/StemV 80 /FontFile2 " + ref(program) + " >>");
        return d.take();
    }

    // Each code's text; a glyph that stands for no character has none.
    QByteArray toUnicode() const
    {
        QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<quint32, const QString *>> texts;
        for (const auto &[code, drawn] : m_codes) {
            if (!drawn.text.isEmpty())
                texts.emplace_back(code, &drawn.text);
        }
        for (std::size_t at = 0; at < texts.size(); at += 100) {
            const std::size_t end = std::min(texts.size(), at + 100);
            map += QByteArray::number(qsizetype(end - at)) + " beginbfchar\n";
            for (std::size_t i = at; i < end; ++i) {
                map += '<' + hex4(texts[i].first) + "> <";
                for (const QChar c : *texts[i].second)
                    map += hex4(c.unicode());
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    }

    // Two bytes per code up to the highest: the glyph it draws (0 for a code
    // not used).
    QByteArray cidToGid() const
    {
        QByteArray map((qsizetype(m_codes.rbegin()->first) + 1) * 2, '\0');
        for (const auto &[code, drawn] : m_codes)
            qToBigEndian(quint16(drawn.glyph), map.data() + qsizetype(code) * 2);
        return map;
    }

    // Six capitals naming this subset: the same glyphs give the same name.
    QByteArray subsetTag() const
    {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (const auto &[glyph, width] : m_advances)
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&glyph), sizeof glyph));
        const QByteArray digest = hash.result();
        QByteArray tag;
        for (int i = 0; i < 6; ++i)
            tag += char('A' + quint8(digest[i]) % 26);
        return tag;
    }

    QRawFont m_font;
    QByteArray m_name;
    double m_unitsPerEm;
    bool m_embeddable;
    std::vector<bool> m_used;
    int m_usedCount = 0;
    std::map<quint32, double> m_advances; // by glyph
    std::map<quint32, Code> m_codes;      // by code
    QHash<CodeKey, quint16> m_codeOf;
    quint32 m_nextCode;
    int m_programFor = -1;
    std::size_t m_mapsFor = std::size_t(-1);
    QByteArray m_subsetName, m_program, m_toUnicode, m_cidToGid;
};

// A text drawn at the origin: its operators (text objects, or outlines for a
// font that cannot be embedded) and the fonts it draws in.
struct EncodedText {
    QByteArray ops;
    std::vector<int> fonts;
    double width = 0; // where the last glyph ends, in points
};

// A content stream of a page, compressed, and the resources it draws with.
// A page is drawn by one or more, one after the other.
struct PageContent {
    QByteArray stream;
    std::set<int> fonts;
    std::set<qint64> images;
};

struct EncodedImage {
    int index; // its resource name is /Im<index>
    int width, height;
    QByteArray image;
    QByteArray mask; // empty for an opaque image
};

} // namespace

class PdfWriter::Run {
public:
    Status write(const Document &document, const QString &path);

private:
    struct TextKey {
        FontSpec font;
        QString text;
        bool operator==(const TextKey &) const = default;
    };
    friend size_t qHash(const TextKey &key, size_t seed) { return qHashMulti(seed, key.font, key.text); }

    // The streams that draw a page: one per reused part, kept by its key,
    // and one for each stretch of items between them, kept in `scratch`.
    std::vector<const PageContent *> contents(const Page &page, double pageHeight, std::deque<PageContent> &scratch);
    PageContent paint(const Page &page, std::size_t first, std::size_t end, double pageHeight, Compression compression);
    void drawText(Ops &ops, PageContent &content, const TextRun &run, double pageHeight);
    const EncodedText &encoded(const FontSpec &font, const QString &text);
    void glyphsOf(const QGlyphRun &run, int index, const QStringList &texts, Ops &ops, EncodedText &encoded,
                  const std::vector<double> *invisibleWidths = nullptr);
    void outlinesOf(const QGlyphRun &run, const QStringList &texts, Ops &ops, EncodedText &encoded);
    const QRawFont &standIn();
    int fontIndex(const QRawFont &font);
    void drawImage(Ops &ops, PageContent &content, const ImageRun &run, double pageHeight);
    using PageStreams = std::vector<const PageContent *>;
    Result<QByteArray> assemble(const Document &document, const std::vector<PageStreams> &pages);

    std::vector<EmbeddedFont> m_fonts;
    QHash<QString, int> m_fontIndex;
    QHash<TextKey, EncodedText> m_texts;
    std::unordered_map<quint64, PageContent> m_reused;
    std::unordered_map<qint64, EncodedImage> m_images;
    std::optional<QRawFont> m_standIn;
};

int PdfWriter::Run::fontIndex(const QRawFont &font)
{
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font.familyName(), font.styleName())
                            .arg(font.weight())
                            .arg(int(font.style()));
    if (const auto found = m_fontIndex.constFind(key); found != m_fontIndex.cend())
        return *found;
    m_fonts.emplace_back(font);
    return *m_fontIndex.insert(key, int(m_fonts.size()) - 1);
}

// A text as layout shaped it, drawn from the origin: each glyph at the place
// shaping gave it, standing for the characters shaping made it from.
const EncodedText &PdfWriter::Run::encoded(const FontSpec &font, const QString &text)
{
    TextKey key{font, text};
    if (const auto found = m_texts.constFind(key); found != m_texts.cend())
        return *found;
    EncodedText encoded;
    Ops ops;
    const QList<QGlyphRun> runs = shapedText(font, text);
    const QList<QStringList> texts = glyphTexts(runs, text);
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const int index = fontIndex(runs[r].rawFont());
        if (m_fonts[std::size_t(index)].embeddable())
            glyphsOf(runs[r], index, texts[r], ops, encoded);
        else
            outlinesOf(runs[r], texts[r], ops, encoded);
    }
    encoded.ops = ops.take();
    return *m_texts.insert(std::move(key), std::move(encoded));
}

// A glyph run as a text object in its embedded font: TJ arrays whose glyphs
// advance by the font's widths, corrected where shaping placed them
// otherwise; glyph i stands for texts[i]. Invisible text, there to be
// searched and copied only, comes with the widths of the glyphs it is under.
void PdfWriter::Run::glyphsOf(const QGlyphRun &run, int index, const QStringList &texts, Ops &ops, EncodedText &encoded,
                              const std::vector<double> *invisibleWidths)
{
    const bool invisible = invisibleWidths != nullptr;
    encoded.fonts.push_back(index);
    const QRawFont raw = run.rawFont();
    EmbeddedFont &embedded = m_fonts[std::size_t(index)];
    const double size = raw.pixelSize() * kPointsPerDot;
    ops.op("BT").raw("/F" + QByteArray::number(index) + ' ').num(size).op("Tf");
    if (invisible)
        ops.op("3 Tr");
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPointF start;  // where the current line of the text object starts, in points
    double pen = 0; // where the font's advances put the next glyph
    bool open = false;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF at = positions[i] * kPointsPerDot;
        if (!open || !qFuzzyCompare(1 + at.y(), 1 + start.y())) {
            if (open)
                ops.op("] TJ");
            ops.num(at.x() - start.x()).num(start.y() - at.y()).op("Td").raw("[");
            start = at;
            pen = at.x();
            open = true;
        }
        const double adjust = (pen - at.x()) * 1000 / size;
        if (std::abs(adjust) >= 0.001)
            ops.num(adjust);
        const EmbeddedFont::Drawn drawn = embedded.draw(raw, glyphs[i], i < texts.size() ? texts[i] : QString(),
                                                        invisible ? std::optional((*invisibleWidths)[std::size_t(i)])
                                                                  : std::nullopt);
        ops.raw('<' + hex4(drawn.code) + "> ");
        pen = at.x() + drawn.width * size / 1000;
    }
    if (open)
        ops.op("] TJ");
    ops.op("ET");
    if (!invisible)
        encoded.width = std::max(encoded.width, pen);
}

// The metric-compatible font under the text of fonts drawn as outlines.
const QRawFont &PdfWriter::Run::standIn()
{
    if (!m_standIn) {
        const QList<QGlyphRun> sample = shapedText(FontSpec{QStringLiteral("Arial"), 9}, QStringLiteral("x"));
        m_standIn = sample.isEmpty() ? QRawFont() : sample.first().rawFont();
    }
    return *m_standIn;
}

// A glyph run in a font that cannot be embedded (it has no TrueType
// outlines) as the glyphs' outlines, filled, under the same characters in
// invisible text of the metric-compatible Liberation Sans at the same
// places, so that the text can still be searched and copied: each glyph
// there stands for what the drawn glyph stands for (a ligature for all its
// letters), drawn as the stand-in's glyph of its first character (or a blank
// where the stand-in has none) with the drawn glyph's advance, so that
// readers find the characters where the outlines are, none overlapping.
void PdfWriter::Run::outlinesOf(const QGlyphRun &run, const QStringList &texts, Ops &ops, EncodedText &encoded)
{
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const auto point = [&ops](const QPointF &dots) -> Ops & {
        return ops.num(dots.x() * kPointsPerDot).num(-dots.y() * kPointsPerDot);
    };
    std::vector<double> advances; // thousandths of the font size
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPainterPath path = raw.pathForGlyph(glyphs[i]).translated(positions[i]);
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            if (element.isMoveTo()) {
                point(element).op("m");
            } else if (element.isLineTo()) {
                point(element).op("l");
            } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                point(element);
                point(path.elementAt(e + 1));
                point(path.elementAt(e + 2)).op("c");
                e += 2;
            }
        }
        QPointF advance;
        const quint32 glyph = glyphs[i];
        raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
        advances.push_back(advance.x() * 1000 / raw.pixelSize());
        encoded.width = std::max(encoded.width, (positions[i].x() + advance.x()) * kPointsPerDot);
    }
    ops.op("f");

    if (standIn().fontTable("glyf").isEmpty())
        return;
    QRawFont text = standIn();
    text.setPixelSize(raw.pixelSize());
    const QList<quint32> blank = text.glyphIndexesForString(QStringLiteral(" "));
    QList<quint32> textGlyphs;
    QList<QPointF> textPositions;
    QStringList textTexts;
    std::vector<double> textWidths;
    for (qsizetype i = 0; i < glyphs.size() && i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        QList<quint32> mapped = text.glyphIndexesForString(texts[i]);
        if (mapped.isEmpty() || mapped.first() == 0)
            mapped = blank;
        if (mapped.isEmpty())
            continue;
        textGlyphs.append(mapped.first());
        textPositions.append(positions[i]);
        textTexts.append(texts[i]);
        textWidths.push_back(advances[std::size_t(i)]);
    }
    QGlyphRun invisible;
    invisible.setRawFont(text);
    invisible.setGlyphIndexes(textGlyphs);
    invisible.setPositions(textPositions);
    glyphsOf(invisible, fontIndex(text), textTexts, ops, encoded, &textWidths);
}

void PdfWriter::Run::drawText(Ops &ops, PageContent &content, const TextRun &run, double pageHeight)
{
    const EncodedText &text = encoded(run.font, run.text);
    content.fonts.insert(text.fonts.begin(), text.fonts.end());
    const QPointF at(run.baseline.x() * kPointsPerMm, pageHeight - run.baseline.y() * kPointsPerMm);
    ops.op("q").num(1).num(0).num(0).num(1).num(at.x()).num(at.y()).op("cm").raw(text.ops).op("Q");
    const QList<QGlyphRun> runs = shapedText(run.font, run.text);
    if (run.font.underline && !runs.isEmpty()) {
        // The font's underline where Qt draws it: half a dot below the
        // whole dot under its position, from and to whole dots.
        const QRawFont raw = runs.first().rawFont();
        const double thickness = raw.lineThickness() * kPointsPerDot;
        const double below = (std::ceil(raw.underlinePosition()) + 0.5) * kPointsPerDot;
        const double left = std::floor(at.x() / kPointsPerDot) * kPointsPerDot;
        const double right = std::floor((at.x() + text.width) / kPointsPerDot) * kPointsPerDot;
        ops.rect(QRectF(left, at.y() - below - thickness / 2, right - left, thickness)).op("f");
    }
}

void PdfWriter::Run::drawImage(Ops &ops, PageContent &content, const ImageRun &run, double pageHeight)
{
    const QImage &image = run.image;
    if (image.isNull())
        return;
    const qint64 key = image.cacheKey();
    if (!m_images.count(key)) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        EncodedImage encoded{int(m_images.size()), rgb.width(), rgb.height(), deflated(pixels), {}};
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            for (int y = 0; y < alpha.height(); ++y)
                mask.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
            encoded.mask = deflated(mask);
        }
        m_images.emplace(key, std::move(encoded));
    }
    content.images.insert(key);
    const QRectF r(run.rect.x() * kPointsPerMm, pageHeight - run.rect.bottom() * kPointsPerMm,
                   run.rect.width() * kPointsPerMm, run.rect.height() * kPointsPerMm);
    ops.op("q").num(r.width()).num(0).num(0).num(r.height()).num(r.x()).num(r.y()).op("cm");
    ops.raw("/Im" + QByteArray::number(m_images.at(key).index)).op(" Do").op("Q");
}

PageContent PdfWriter::Run::paint(const Page &page, std::size_t first, std::size_t end, double pageHeight,
                                  Compression compression)
{
    PageContent content;
    Ops ops;
    const auto toPdf = [&](const QRectF &mm) {
        return QRectF(mm.x() * kPointsPerMm, pageHeight - mm.bottom() * kPointsPerMm, mm.width() * kPointsPerMm,
                      mm.height() * kPointsPerMm);
    };
    // The graphics state the operators so far left, so that unchanged
    // colours and widths are not written again; a clip change restores it.
    struct State {
        QColor fill, stroke;
        double width = -1;
        int cap = -1;
    } state;
    const auto fill = [&](const QColor &c) {
        if (c != state.fill)
            ops.color(state.fill = c, "rg");
    };
    const auto stroke = [&](const QColor &c, double width, int cap) {
        if (c != state.stroke)
            ops.color(state.stroke = c, "RG");
        if (width != state.width)
            ops.num(state.width = width).op("w");
        if (cap != state.cap)
            ops.num(state.cap = cap).op("J");
    };
    ops.op("q").op("2 j"); // Qt's pens join with a bevel
    int clip = -1;
    for (std::size_t i = first; i < end; ++i) {
        const PageItem &item = page.items[i];
        if (item.clip != clip) {
            clip = item.clip;
            ops.op("Q q").op("2 j");
            state = State();
            if (clip >= 0)
                ops.rect(toPdf(page.clips[std::size_t(clip)])).op("W n");
        }
        std::visit(
            [&](const auto &p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, TextRun>) {
                    fill(p.color);
                    drawText(ops, content, p, pageHeight);
                } else if constexpr (std::is_same_v<T, BoxRun>) {
                    const bool filled = p.fill.isValid() && p.fill.alpha() > 0;
                    const bool outlined = p.penWidth > 0 && p.pen.isValid() && p.pen.alpha() > 0;
                    if (!filled && !outlined)
                        return;
                    if (filled)
                        fill(p.fill);
                    if (outlined)
                        stroke(p.pen, p.penWidth * kPointsPerMm, 2);
                    ops.rect(toPdf(p.rect)).op(filled && outlined ? "B" : filled ? "f" : "S");
                } else if constexpr (std::is_same_v<T, LineRun>) {
                    if (p.width <= 0)
                        return;
                    stroke(p.color, p.width * kPointsPerMm, 0);
                    ops.num(p.line.x1() * kPointsPerMm).num(pageHeight - p.line.y1() * kPointsPerMm).op("m");
                    ops.num(p.line.x2() * kPointsPerMm).num(pageHeight - p.line.y2() * kPointsPerMm).op("l S");
                } else if constexpr (std::is_same_v<T, ImageRun>) {
                    drawImage(ops, content, p, pageHeight);
                } else if constexpr (std::is_same_v<T, BarcodeRun>) {
                    if (p.bars.empty())
                        return;
                    fill(p.color);
                    for (const QRectF &bar : p.bars)
                        ops.rect(toPdf(bar));
                    ops.op("f");
                }
            },
            item.primitive);
    }
    ops.op("Q");
    content.stream = deflated(ops.take(), compression);
    return content;
}

std::vector<const PageContent *> PdfWriter::Run::contents(const Page &page, double pageHeight,
                                                          std::deque<PageContent> &scratch)
{
    std::vector<const PageContent *> streams;
    const auto paintAnew = [&](std::size_t first, std::size_t end) {
        if (end > first)
            streams.push_back(&scratch.emplace_back(paint(page, first, end, pageHeight, Compression::OneDocument)));
    };
    std::size_t next = 0;
    for (const Page::ReusedPart &part : page.reusedParts) {
        paintAnew(next, part.first);
        auto found = m_reused.find(part.key);
        if (found == m_reused.end())
            found = m_reused
                        .emplace(part.key,
                                 paint(page, part.first, part.first + part.count, pageHeight, Compression::Kept))
                        .first;
        streams.push_back(&found->second);
        next = part.first + part.count;
    }
    paintAnew(next, page.items.size());
    if (streams.empty())
        streams.push_back(&scratch.emplace_back(paint(page, 0, 0, pageHeight, Compression::OneDocument)));
    return streams;
}

Result<QByteArray> PdfWriter::Run::assemble(const Document &document, const std::vector<PageStreams> &pages)
{
    std::set<int> fonts;
    std::set<qint64> images;
    for (const PageStreams &page : pages) {
        for (const PageContent *stream : page) {
            fonts.insert(stream->fonts.begin(), stream->fonts.end());
            images.insert(stream->images.begin(), stream->images.end());
        }
    }
    // Objects: 1 catalogue, 2 page tree, 3 information, 4 resources, then
    // five per font, one or two per image, and per page the page and its
    // content streams.
    std::vector<QByteArray> objects(4);
    QByteArray fontResources, imageResources;
    for (const int font : fonts) {
        const int first = int(objects.size()) + 1;
        Result<std::vector<QByteArray>> made = m_fonts[std::size_t(font)].objects(first);
        if (!made)
            return Failure{made.error()};
        objects.insert(objects.end(), made->begin(), made->end());
        fontResources += "/F" + QByteArray::number(font) + ' ' + ref(first) + ' ';
    }
    for (const qint64 key : images) {
        const EncodedImage &image = m_images.at(key);
        const int object = int(objects.size()) + 1;
        QByteArray extra = " /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width) + " /Height "
            + QByteArray::number(image.height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (!image.mask.isEmpty())
            extra += " /SMask " + ref(object + 1);
        objects.push_back(stream(image.image, extra));
        if (!image.mask.isEmpty())
            objects.push_back(stream(image.mask,
                                     " /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width)
                                         + " /Height " + QByteArray::number(image.height)
                                         + " /ColorSpace /DeviceGray /BitsPerComponent 8"));
        imageResources += "/Im" + QByteArray::number(image.index) + ' ' + ref(object) + ' ';
    }
    Ops mediaBox;
    mediaBox.raw("[0 0 ").num(document.setup.width * kPointsPerMm).num(document.setup.height * kPointsPerMm);
    const QByteArray box = mediaBox.take() + ']';
    QByteArray kids;
    for (const PageStreams &page : pages) {
        const int object = int(objects.size()) + 1;
        kids += ref(object) + ' ';
        QByteArray contents;
        for (std::size_t i = 0; i < page.size(); ++i)
            contents += ref(object + 1 + int(i)) + ' ';
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources 4 0 R /Contents [" + contents
                          + "] >>");
        for (const PageContent *content : page)
            objects.push_back(stream(content->stream));
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>";
    objects[2] = "<< /Title " + textString(document.title) + " /Creator (Irvalta) /Producer (Irvalta) /CreationDate (D:"
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>";
    objects[3] = "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fontResources + ">> /XObject << " + imageResources
        + ">> >>";

    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    offsets.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(qsizetype(objects.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The file's identifier, as PDF 1.4 readers and archivers expect it:
    // both halves the MD5 of everything before the trailer (a file written
    // once has not been changed since).
    const QByteArray id = '<' + QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex().toUpper() + '>';
    file += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size()) + 1) + " /Root 1 0 R /Info 3 0 R /ID ["
        + id + ' ' + id + "] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

Status PdfWriter::Run::write(const Document &document, const QString &path)
{
    const auto fail = [&](const QString &why) {
        return Failure{QStringLiteral("No se puede escribir el PDF \"%1\": %2").arg(path, why)};
    };
    const double pageHeight = document.setup.height * kPointsPerMm;
    std::deque<PageContent> scratch;
    std::vector<PageStreams> pages;
    for (const Page &page : document.pages)
        pages.push_back(contents(page, pageHeight, scratch));
    if (pages.empty()) // a PDF has at least one page
        pages.push_back(contents(Page(), pageHeight, scratch));
    const Result<QByteArray> bytes = assemble(document, pages);
    if (!bytes)
        return fail(bytes.error());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const qint64 written = file.write(*bytes);
    // A write the disk takes only in part (full disk, file size limit) is
    // not always an error of the file device: compare what reached the file
    // with what was written before putting it in place.
    if (written != bytes->size() || !file.flush() || file.size() != bytes->size())
        return fail(QStringLiteral("solo se pudieron escribir %1 de %2 bytes").arg(file.size()).arg(bytes->size()));
    if (!file.commit())
        return fail(file.errorString());
    return {};
}

PdfWriter::PdfWriter() : m_run(std::make_unique<Run>()) {}

PdfWriter::~PdfWriter() = default;

Status PdfWriter::write(const Document &document, const QString &path)
{
    return m_run->write(document, path);
}

Status writePdf(const Document &document, const QString &path)
{
    PdfWriter writer;
    return writer.write(document, path);
}

} // namespace irvalta::report

#include "report/PdfWriter.h"

#include "report/FontSubset.h"
#include "report/PdfObjects.h"
#include "report/TextMetrics.h"
#include "report/TrueTypeTables.h"
#include "report/Units.h"
#include "util/TextFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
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

using pdf::array;
using pdf::dict;
using pdf::Name;
using pdf::Raw;
using pdf::Ref;

// How hard streams are compressed. What a writer keeps for the whole run
// (shared page parts, fonts, images) is compressed once, so hard; what it
// writes for one document only is compressed fast: at level 1 zlib takes a
// third of the time of its default for a few more bytes.
enum class Compression { Kept = 9, OneDocument = 1 };

QByteArray deflated(const QByteArray &data, Compression compression = Compression::Kept)
{
    return pdf::deflated(data, int(compression));
}

// What an object the run keeps and copies into many files counts by in each
// file's /ID (pdf::File::add): its MD5, made once.
QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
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
          m_embeddable(!font.fontTable("glyf").isEmpty()),
          m_nextCode(truetype::Maxp::read(font.fontTable("maxp")).value_or(truetype::Maxp()).numGlyphs)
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
    Drawn draw(const QRawFont &sized, quint32 glyph, QStringView text, std::optional<double> width = {})
    {
        if (glyph >= m_used.size()) {
            m_used.resize(glyph + 1, false);
            m_advances.resize(glyph + 1, 0);
            m_codesOf.resize(glyph + 1);
        }
        if (!m_used[glyph]) {
            m_used[glyph] = true;
            ++m_usedCount;
            QPointF advance;
            sized.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
            m_advances[glyph] = advance.x() * 1000 / sized.pixelSize();
        }
        const double advance = width.value_or(m_advances[glyph]);
        const long long widthKey = std::llround(advance * 1000);
        std::vector<Variant> &variants = m_codesOf[glyph];
        for (const Variant &variant : variants) {
            if (variant.widthKey == widthKey && variant.text == text)
                return {variant.code, variant.width};
        }
        quint32 code = glyph;
        if (!variants.empty()) {
            if (m_nextCode > 0xFFFF) // no code left: the glyph copies as its first text
                return {quint16(glyph), m_codes.at(glyph).width};
            code = m_nextCode++;
        }
        const QString owned = text.toString();
        m_codes.emplace(code, Code{glyph, owned, advance});
        variants.push_back(Variant{owned, widthKey, advance, quint16(code)});
        return {quint16(code), advance};
    }

    // Adds the font's objects to `file` (the font, its descendant, the
    // descriptor, the font program, the character map and, when some glyph
    // has more than one code, the CIDToGIDMap); returns the font's. The
    // program is made again only when glyphs were drawn since it was last
    // made, the maps when codes were added.
    Result<Ref> addTo(pdf::File &file)
    {
        if (m_programFor != m_usedCount) {
            Result<QByteArray> program = subsetTrueType(m_font, m_used);
            if (!program)
                return Failure{program.error()};
            m_program = pdf::stream(dict().pair("Length1", double(program->size())), deflated(*program));
            m_programDigest = digest(m_program);
            m_subsetName = subsetTag() + '+' + m_name;
            m_programFor = m_usedCount;
        }
        if (m_mapsFor != m_codes.size()) {
            m_toUnicode = pdf::stream(dict(), deflated(toUnicode()));
            m_cidToGid = m_codes.empty() || m_codes.rbegin()->first == m_codes.rbegin()->second.glyph
                ? QByteArray()
                : pdf::stream(dict(), deflated(cidToGid()));
            m_toUnicodeDigest = digest(m_toUnicode);
            m_cidToGidDigest = digest(m_cidToGid);
            m_mapsFor = m_codes.size();
        }
        const Ref font = file.reserve(), descendant = file.reserve(), descriptor = file.reserve();
        const Ref program = file.add(m_program, m_programDigest);
        const Ref toUnicode = file.add(m_toUnicode, m_toUnicodeDigest);
        pdf::Dict cid =
            dict()
                .pair("Type", Name{"Font"})
                .pair("Subtype", Name{"CIDFontType2"})
                .pair("BaseFont", Name{m_subsetName})
                .pair("CIDSystemInfo",
                      dict().pair("Registry", Raw{"(Adobe)"}).pair("Ordering", Raw{"(Identity)"}).pair("Supplement", 0))
                .pair("FontDescriptor", descriptor);
        if (m_cidToGid.isEmpty())
            cid.pair("CIDToGIDMap", Name{"Identity"});
        else
            cid.pair("CIDToGIDMap", file.add(m_cidToGid, m_cidToGidDigest));
        file.set(descendant, cid.pair("W", widthArray()).bytes());
        file.set(descriptor, descriptorOf(program));
        file.set(font,
                 dict()
                     .pair("Type", Name{"Font"})
                     .pair("Subtype", Name{"Type0"})
                     .pair("BaseFont", Name{m_subsetName})
                     .pair("Encoding", Name{"Identity-H"})
                     .pair("DescendantFonts", array().item(descendant))
                     .pair("ToUnicode", toUnicode)
                     .bytes());
        return font;
    }

private:
    struct Code {
        quint32 glyph;
        QString text;
        double width;
    };
    // A code of a glyph: the text it stands for and its width.
    struct Variant {
        QString text;
        long long widthKey; // millionths of the font size
        double width;       // thousandths of the font size
        quint16 code;
    };

    double scaled(double fontUnits) const { return fontUnits * 1000 / m_unitsPerEm; }

    // Consecutive codes share one list: "c [w1 w2 ...]".
    pdf::Array widthArray() const
    {
        pdf::Array widths, run;
        quint32 next = 0;
        for (const auto &[code, drawn] : m_codes) {
            if (run.isEmpty() || code != next) {
                if (!run.isEmpty())
                    widths.item(run);
                widths.item(double(code));
                run = array();
            }
            run.item(drawn.width);
            next = code + 1;
        }
        if (!run.isEmpty())
            widths.item(run);
        return widths;
    }

    QByteArray descriptorOf(Ref program) const
    {
        using namespace truetype;
        const Head head = Head::read(m_font.fontTable("head")).value_or(Head());
        const Hhea hhea = Hhea::read(m_font.fontTable("hhea")).value_or(Hhea());
        const double italicAngle = Post::read(m_font.fontTable("post")).italicAngle;
        const double capHeight = Os2::read(m_font.fontTable("OS/2")).capHeight.value_or(hhea.ascender);
        return dict()
            .pair("Type", Name{"FontDescriptor"})
            .pair("FontName", Name{m_subsetName})
            .pair("Flags", italicAngle != 0 ? 96 : 32)
            .pair(
                "FontBBox",
                array().item(scaled(head.xMin)).item(scaled(head.yMin)).item(scaled(head.xMax)).item(scaled(head.yMax)))
            .pair("ItalicAngle", italicAngle)
            .pair("Ascent", scaled(hhea.ascender))
            .pair("Descent", scaled(hhea.descender))
            .pair("CapHeight", scaled(capHeight))
            .pair("StemV", 80)
            .pair("FontFile2", program)
            .bytes();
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
                map += pdf::code(texts[i].first) + " <";
                for (const QChar c : *texts[i].second)
                    map += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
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
        for (quint32 glyph = 0; glyph < m_used.size(); ++glyph) {
            if (m_used[glyph])
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(&glyph), sizeof glyph));
        }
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
    std::vector<double> m_advances;              // by glyph
    std::vector<std::vector<Variant>> m_codesOf; // by glyph, usually one
    std::map<quint32, Code> m_codes;             // by code
    quint32 m_nextCode;
    int m_programFor = -1;
    std::size_t m_mapsFor = std::size_t(-1);
    QByteArray m_subsetName, m_program, m_programDigest, m_toUnicode, m_toUnicodeDigest, m_cidToGid, m_cidToGidDigest;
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
    QByteArray digest; // the MD5 of a part kept for the run; empty for one document's
    std::set<int> fonts;
    std::set<qint64> images;
};

struct EncodedImage {
    int index; // its resource name is /Im<index>
    int width, height;
    QByteArray image, imageDigest;
    QByteArray mask, maskDigest; // empty for an opaque image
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
    void drawText(pdf::Content &ops, PageContent &content, const TextRun &run, double pageHeight);
    const EncodedText &encoded(const FontSpec &font, const QString &text);
    void glyphsOf(const QGlyphRun &run, int index, const QList<QStringView> &texts, pdf::Content &ops,
                  EncodedText &encoded, const std::vector<double> *invisibleWidths = nullptr);
    void outlinesOf(const QGlyphRun &run, const QList<QStringView> &texts, pdf::Content &ops, EncodedText &encoded);
    const QRawFont &standIn();
    int fontIndex(const QRawFont &font);
    void drawImage(pdf::Content &ops, PageContent &content, const ImageRun &run, double pageHeight);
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
    pdf::Content ops;
    const QList<QGlyphRun> runs = shapedText(font, text);
    const QList<QList<QStringView>> texts = glyphTexts(runs, text);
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
void PdfWriter::Run::glyphsOf(const QGlyphRun &run, int index, const QList<QStringView> &texts, pdf::Content &ops,
                              EncodedText &encoded, const std::vector<double> *invisibleWidths)
{
    const bool invisible = invisibleWidths != nullptr;
    encoded.fonts.push_back(index);
    const QRawFont raw = run.rawFont();
    EmbeddedFont &embedded = m_fonts[std::size_t(index)];
    const double size = raw.pixelSize() * kPointsPerDot;
    ops.beginText().setFont("F" + QByteArray::number(index), size);
    if (invisible)
        ops.setInvisibleText();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPointF start;  // where the current line of the text object starts, in points
    double pen = 0; // where the font's advances put the next glyph
    bool open = false;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF at = positions[i] * kPointsPerDot;
        if (!open || !qFuzzyCompare(1 + at.y(), 1 + start.y())) {
            if (open)
                ops.showGlyphs();
            ops.moveText(at.x() - start.x(), start.y() - at.y()).beginGlyphs();
            start = at;
            pen = at.x();
            open = true;
        }
        ops.adjust((pen - at.x()) * 1000 / size);
        const EmbeddedFont::Drawn drawn = embedded.draw(raw, glyphs[i], i < texts.size() ? texts[i] : QStringView(),
                                                        invisible ? std::optional((*invisibleWidths)[std::size_t(i)])
                                                                  : std::nullopt);
        ops.glyph(drawn.code);
        pen = at.x() + drawn.width * size / 1000;
    }
    if (open)
        ops.showGlyphs();
    ops.endText();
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
void PdfWriter::Run::outlinesOf(const QGlyphRun &run, const QList<QStringView> &texts, pdf::Content &ops,
                                EncodedText &encoded)
{
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const auto x = [](const QPainterPath::Element &dots) { return dots.x * kPointsPerDot; };
    const auto y = [](const QPainterPath::Element &dots) { return -dots.y * kPointsPerDot; };
    std::vector<double> advances; // thousandths of the font size
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPainterPath path = raw.pathForGlyph(glyphs[i]).translated(positions[i]);
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            if (element.isMoveTo()) {
                ops.moveTo(x(element), y(element));
            } else if (element.isLineTo()) {
                ops.lineTo(x(element), y(element));
            } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                const QPainterPath::Element second = path.elementAt(e + 1), third = path.elementAt(e + 2);
                ops.curveTo(x(element), y(element), x(second), y(second), x(third), y(third));
                e += 2;
            }
        }
        QPointF advance;
        const quint32 glyph = glyphs[i];
        raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
        advances.push_back(advance.x() * 1000 / raw.pixelSize());
        encoded.width = std::max(encoded.width, (positions[i].x() + advance.x()) * kPointsPerDot);
    }
    ops.fill();

    if (standIn().fontTable("glyf").isEmpty())
        return;
    QRawFont text = standIn();
    text.setPixelSize(raw.pixelSize());
    const QList<quint32> blank = text.glyphIndexesForString(QStringLiteral(" "));
    QList<quint32> textGlyphs;
    QList<QPointF> textPositions;
    QList<QStringView> textTexts;
    std::vector<double> textWidths;
    for (qsizetype i = 0; i < glyphs.size() && i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        QList<quint32> mapped = text.glyphIndexesForString(texts[i].toString());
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

void PdfWriter::Run::drawText(pdf::Content &ops, PageContent &content, const TextRun &run, double pageHeight)
{
    const EncodedText &text = encoded(run.font, run.text);
    content.fonts.insert(text.fonts.begin(), text.fonts.end());
    const QPointF at(run.baseline.x() * kPointsPerMm, pageHeight - run.baseline.y() * kPointsPerMm);
    ops.save().transform(1, 0, 0, 1, at.x(), at.y()).append(text.ops).restore();
    const QList<QGlyphRun> runs = shapedText(run.font, run.text);
    if (run.font.underline && !runs.isEmpty()) {
        // The font's underline where Qt draws it: half a dot below the
        // whole dot under its position, from and to whole dots.
        const QRawFont raw = runs.first().rawFont();
        const double thickness = raw.lineThickness() * kPointsPerDot;
        const double below = (std::ceil(raw.underlinePosition()) + 0.5) * kPointsPerDot;
        const double left = std::floor(at.x() / kPointsPerDot) * kPointsPerDot;
        const double right = std::floor((at.x() + text.width) / kPointsPerDot) * kPointsPerDot;
        ops.rect(QRectF(left, at.y() - below - thickness / 2, right - left, thickness)).fill();
    }
}

void PdfWriter::Run::drawImage(pdf::Content &ops, PageContent &content, const ImageRun &run, double pageHeight)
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
        EncodedImage encoded{int(m_images.size()), rgb.width(), rgb.height(), deflated(pixels), {}, {}, {}};
        encoded.imageDigest = digest(encoded.image);
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            for (int y = 0; y < alpha.height(); ++y)
                mask.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
            encoded.mask = deflated(mask);
            encoded.maskDigest = digest(encoded.mask);
        }
        m_images.emplace(key, std::move(encoded));
    }
    content.images.insert(key);
    const QRectF r(run.rect.x() * kPointsPerMm, pageHeight - run.rect.bottom() * kPointsPerMm,
                   run.rect.width() * kPointsPerMm, run.rect.height() * kPointsPerMm);
    ops.save().transform(r.width(), 0, 0, r.height(), r.x(), r.y());
    ops.drawXObject("Im" + QByteArray::number(m_images.at(key).index)).restore();
}

PageContent PdfWriter::Run::paint(const Page &page, std::size_t first, std::size_t end, double pageHeight,
                                  Compression compression)
{
    PageContent content;
    pdf::Content ops;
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
            ops.setFillRgb(state.fill = c);
    };
    const auto stroke = [&](const QColor &c, double width, int cap) {
        if (c != state.stroke)
            ops.setStrokeRgb(state.stroke = c);
        if (width != state.width)
            ops.setLineWidth(state.width = width);
        if (cap != state.cap)
            ops.setLineCap(state.cap = cap);
    };
    ops.save().setLineJoin(2); // Qt's pens join with a bevel
    int clip = -1;
    for (std::size_t i = first; i < end; ++i) {
        const PageItem &item = page.items[i];
        if (item.clip != clip) {
            clip = item.clip;
            ops.restore().save().setLineJoin(2);
            state = State();
            if (clip >= 0)
                ops.rect(toPdf(page.clips[std::size_t(clip)])).clipToPath();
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
                    ops.rect(toPdf(p.rect));
                    if (filled && outlined)
                        ops.fillAndStroke();
                    else if (filled)
                        ops.fill();
                    else
                        ops.stroke();
                } else if constexpr (std::is_same_v<T, LineRun>) {
                    if (p.width <= 0)
                        return;
                    stroke(p.color, p.width * kPointsPerMm, 0);
                    ops.moveTo(p.line.x1() * kPointsPerMm, pageHeight - p.line.y1() * kPointsPerMm);
                    ops.lineTo(p.line.x2() * kPointsPerMm, pageHeight - p.line.y2() * kPointsPerMm).stroke();
                } else if constexpr (std::is_same_v<T, ImageRun>) {
                    drawImage(ops, content, p, pageHeight);
                } else if constexpr (std::is_same_v<T, BarcodeRun>) {
                    if (p.bars.empty())
                        return;
                    fill(p.color);
                    for (const QRectF &bar : p.bars)
                        ops.rect(toPdf(bar));
                    ops.fill();
                }
            },
            item.primitive);
    }
    ops.restore();
    content.stream = deflated(ops.take(), compression);
    if (compression == Compression::Kept)
        content.digest = digest(content.stream);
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
    pdf::File file;
    const Ref catalog = file.reserve(), pageTree = file.reserve(), resources = file.reserve();
    pdf::Dict fontResources, imageResources;
    for (const int font : fonts) {
        const Result<Ref> made = m_fonts[std::size_t(font)].addTo(file);
        if (!made)
            return Failure{made.error()};
        fontResources.pair("F" + QByteArray::number(font), *made);
    }
    for (const qint64 key : images) {
        const EncodedImage &image = m_images.at(key);
        const auto imageDict = [&](const char *colourSpace) {
            return dict()
                .pair("Type", Name{"XObject"})
                .pair("Subtype", Name{"Image"})
                .pair("Width", image.width)
                .pair("Height", image.height)
                .pair("ColorSpace", Name{colourSpace})
                .pair("BitsPerComponent", 8);
        };
        pdf::Dict picture = imageDict("DeviceRGB");
        if (!image.mask.isEmpty())
            picture.pair("SMask", file.add(pdf::stream(imageDict("DeviceGray"), image.mask), image.maskDigest));
        imageResources.pair("Im" + QByteArray::number(image.index),
                            file.add(pdf::stream(picture, image.image), image.imageDigest));
    }
    const pdf::Array mediaBox =
        array().item(0).item(0).item(document.setup.width * kPointsPerMm).item(document.setup.height * kPointsPerMm);
    pdf::Array kids;
    for (const PageStreams &page : pages) {
        const Ref object = file.reserve();
        kids.item(object);
        pdf::Array contents;
        for (const PageContent *content : page)
            contents.item(content->digest.isEmpty() ? file.add(pdf::stream(dict(), content->stream))
                                                    : file.add(pdf::stream(dict(), content->stream), content->digest));
        file.set(object,
                 dict()
                     .pair("Type", Name{"Page"})
                     .pair("Parent", pageTree)
                     .pair("MediaBox", mediaBox)
                     .pair("Resources", resources)
                     .pair("Contents", contents)
                     .bytes());
    }
    file.set(catalog, dict().pair("Type", Name{"Catalog"}).pair("Pages", pageTree).bytes());
    file.set(pageTree,
             dict().pair("Type", Name{"Pages"}).pair("Kids", kids).pair("Count", double(pages.size())).bytes());
    pdf::Dict information = dict()
                                .pair("Title", Raw{pdf::textString(document.title)})
                                .pair("Creator", Raw{"(Irvalta)"})
                                .pair("Producer", Raw{"(Irvalta)"});
    const QByteArray undated = information.bytes();
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    const Ref info = file.add(information.pair("CreationDate", Raw{"(D:" + now + "Z)"}).bytes(), undated);
    file.set(resources,
             dict()
                 .pair("ProcSet", array().item(Name{"PDF"}).item(Name{"Text"}).item(Name{"ImageC"}))
                 .pair("Font", fontResources)
                 .pair("XObject", imageResources)
                 .bytes());
    return file.finish(catalog, info);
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

    // A PDF is made again from the tables at will: it need not wait for the disk.
    if (const Status written = textfile::writeWhole(path, *bytes, {.syncToDisk = false}); !written)
        return fail(written.error());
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

#include "report/FontSubset.h"

#include "report/TrueTypeTables.h"

#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <map>

namespace irvalta::report {
namespace {

using truetype::u16;
using truetype::u32;

void put16(QByteArray &data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

void append16(QByteArray &data, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    data.append(bytes, 2);
}

void append32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    data.append(bytes, 4);
}

quint32 tag(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
        | quint32(quint8(name[3]));
}

quint32 checksum(const QByteArray &table)
{
    QByteArray padded = table;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += u32(padded, at);
    return sum;
}

// The outlines of a font: where each glyph's data lies in 'glyf'.
struct Outlines {
    QByteArray glyf;
    std::vector<quint32> offsets; // numGlyphs + 1 entries

    QByteArray glyph(quint32 g) const
    {
        if (g + 1 >= offsets.size() || offsets[g + 1] <= offsets[g] || offsets[g + 1] > quint32(glyf.size()))
            return {};
        return glyf.mid(offsets[g], offsets[g + 1] - offsets[g]);
    }
};

Outlines readOutlines(const QRawFont &font, int numGlyphs, bool longOffsets)
{
    return Outlines{font.fontTable("glyf"), truetype::readLoca(font.fontTable("loca"), numGlyphs, longOffsets)};
}

enum ComponentFlag : quint16 {
    ArgsAreWords = 0x1,
    HasScale = 0x8,
    MoreComponents = 0x20,
    HasXYScale = 0x40,
    Has2x2 = 0x80,
    HasInstructions = 0x100,
};

// Calls `visit(flagsAt, glyph)` for each component of a composite glyph
// (none for a simple glyph); returns where the components end.
template <typename Visit>
qsizetype forEachComponent(const QByteArray &glyph, Visit visit)
{
    if (glyph.size() < 10 || qint16(u16(glyph, 0)) >= 0)
        return glyph.size();
    qsizetype at = 10;
    quint16 flags = MoreComponents;
    while ((flags & MoreComponents) && at + 4 <= glyph.size()) {
        flags = u16(glyph, at);
        visit(at, quint32(u16(glyph, at + 2)));
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HasScale)
            at += 2;
        else if (flags & HasXYScale)
            at += 4;
        else if (flags & Has2x2)
            at += 8;
    }
    return std::min(at, glyph.size());
}

std::vector<quint32> components(const QByteArray &glyph)
{
    std::vector<quint32> parts;
    forEachComponent(glyph, [&](qsizetype, quint32 part) { parts.push_back(part); });
    return parts;
}

// Where a simple glyph's data ends: after its contour ends, instructions,
// flags and coordinates; the glyph's size when they do not fit in it.
qsizetype simpleGlyphEnd(const QByteArray &glyph, qsizetype contours)
{
    const qsizetype endsAt = 10;
    const qsizetype lengthAt = endsAt + 2 * contours;
    if (contours == 0 || lengthAt + 2 > glyph.size())
        return glyph.size();
    const int points = int(u16(glyph, lengthAt - 2)) + 1;
    qsizetype at = lengthAt + 2 + u16(glyph, lengthAt);
    enum : quint8 { XShort = 0x02, YShort = 0x04, Repeat = 0x08, XSameOrPositive = 0x10, YSameOrPositive = 0x20 };
    std::vector<quint8> flags;
    flags.reserve(std::size_t(points));
    while (int(flags.size()) < points && at < glyph.size()) {
        const quint8 flag = quint8(glyph[at++]);
        int times = 1;
        if ((flag & Repeat) && at < glyph.size())
            times += quint8(glyph[at++]);
        for (int i = 0; i < times && int(flags.size()) < points; ++i)
            flags.push_back(flag);
    }
    for (const quint8 flag : flags)
        at += (flag & XShort) ? 1 : (flag & XSameOrPositive) ? 0 : 2;
    for (const quint8 flag : flags)
        at += (flag & YShort) ? 1 : (flag & YSameOrPositive) ? 0 : 2;
    return std::min(at, glyph.size());
}

// The glyph without its hinting instructions, nor the padding the font put
// after it: PDF text is drawn unhinted, as Qt's own PDF engine embeds it,
// and the instructions are a good part of a glyph's bytes. The subset pads
// each glyph again, once.
QByteArray withoutInstructions(QByteArray glyph)
{
    if (glyph.size() < 12)
        return glyph;
    const qint16 contours = qint16(u16(glyph, 0));
    if (contours >= 0) {
        const qsizetype lengthAt = 10 + 2 * qsizetype(contours);
        glyph.truncate(simpleGlyphEnd(glyph, contours));
        if (contours > 0 && lengthAt + 2 <= glyph.size()) {
            glyph.remove(lengthAt + 2, std::min<qsizetype>(u16(glyph, lengthAt), glyph.size() - lengthAt - 2));
            put16(glyph, lengthAt, 0);
        }
        return glyph;
    }
    qsizetype lastFlags = -1;
    const qsizetype end = forEachComponent(glyph, [&](qsizetype flagsAt, quint32) { lastFlags = flagsAt; });
    if (lastFlags >= 0 && (u16(glyph, lastFlags) & HasInstructions))
        put16(glyph, lastFlags, u16(glyph, lastFlags) & ~HasInstructions);
    glyph.truncate(end);
    return glyph;
}

// The tables strict readers require (the OpenType sanitizer that browsers
// use among them) at their smallest. The PDF draws by glyph index and maps
// codes to text itself, so the character map maps no character; the naming
// table names the font; 'post' keeps the original's italic angle and
// underline but no glyph names (version 3).
QByteArray emptyCharacterMap()
{
    QByteArray cmap;
    append16(cmap, 0); // version
    append16(cmap, 1); // one subtable:
    append16(cmap, 3); //   Windows,
    append16(cmap, 1); //   Unicode BMP,
    append32(cmap, 12);
    // Format 4 with the one segment every such table ends with, 0xFFFF to
    // glyph 0.
    for (const quint16 value : {4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0})
        append16(cmap, value);
    return cmap;
}

QByteArray namingTable(const QString &family, const QString &style, const QString &postScript)
{
    const QString full = style.isEmpty() || style == QLatin1String("Regular") ? family : family + u' ' + style;
    const std::pair<quint16, QString> names[] = {
        {1, family}, {2, style.isEmpty() ? QStringLiteral("Regular") : style}, {4, full}, {6, postScript}};
    QByteArray records, strings;
    for (const auto &[id, text] : names) {
        append16(records, 3);      // Windows
        append16(records, 1);      // Unicode BMP
        append16(records, 0x0409); // English (the language naming tables use for these names)
        append16(records, id);
        append16(records, quint16(text.size() * 2));
        append16(records, quint16(strings.size()));
        for (const QChar c : text)
            append16(strings, c.unicode());
    }
    QByteArray name;
    append16(name, 0);
    append16(name, quint16(std::size(names)));
    append16(name, quint16(6 + records.size()));
    return name + records + strings;
}

QByteArray postScriptTable(const QByteArray &original)
{
    QByteArray post = original.left(truetype::Post::kHeaderSize);
    post.append(truetype::Post::kHeaderSize - post.size(), '\0');
    put16(post, 0, 3); // version 3.0: no glyph names
    put16(post, 2, 0);
    return post;
}

// `kept` grown with every glyph a kept composite needs, down to the leaves.
std::vector<bool> withComponents(const Outlines &outlines, std::vector<bool> kept, int numGlyphs)
{
    kept.resize(std::size_t(numGlyphs), false);
    if (!kept.empty())
        kept[0] = true;
    std::vector<quint32> pending;
    for (int g = 0; g < numGlyphs; ++g) {
        if (kept[std::size_t(g)])
            pending.push_back(quint32(g));
    }
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        for (const quint32 part : components(outlines.glyph(g))) {
            if (part < kept.size() && !kept[part]) {
                kept[part] = true;
                pending.push_back(part);
            }
        }
    }
    return kept;
}

// The sfnt file of the given tables, with its directory and checksums;
// head.checkSumAdjustment makes the whole file sum to 0xB1B0AFBA.
QByteArray sfnt(const std::map<quint32, QByteArray> &tables)
{
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    append32(file, 0x00010000);
    append16(file, count);
    append16(file, quint16(power * 16));
    append16(file, log2);
    append16(file, quint16(count * 16 - power * 16));
    const quint32 start = 12 + 16 * quint32(count);
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto &[name, table] : tables) {
        if (name == tag("head"))
            headAt = start + body.size();
        append32(file, name);
        append32(file, checksum(table));
        append32(file, start + quint32(body.size()));
        append32(file, quint32(table.size()));
        body.append(table);
        body.append((4 - table.size() % 4) % 4, '\0');
    }
    file.append(body);
    if (headAt >= 0) {
        char adjustment[4];
        qToBigEndian(quint32(0xB1B0AFBA - checksum(file)), adjustment);
        file.replace(headAt + 8, 4, QByteArray(adjustment, 4));
    }
    return file;
}

} // namespace

Result<QByteArray> subsetTrueType(const QRawFont &font, const std::vector<bool> &kept)
{
    using truetype::Head, truetype::Hhea, truetype::Maxp;
    QByteArray head = font.fontTable("head");
    QByteArray maxp = font.fontTable("maxp");
    QByteArray hhea = font.fontTable("hhea");
    const std::optional<Head> header = Head::read(head);
    const std::optional<Hhea> horizontal = Hhea::read(hhea);
    const std::optional<Maxp> profile = Maxp::read(maxp);
    if (!header || !horizontal || !profile || font.fontTable("glyf").isEmpty())
        return Failure{QStringLiteral("La fuente \"%1\" no tiene contornos TrueType y no se puede incluir en el PDF.")
                           .arg(font.familyName())};
    const int numGlyphs = profile->numGlyphs;
    const Outlines outlines = readOutlines(font, numGlyphs, header->longOffsets);
    const std::vector<bool> glyphs = withComponents(outlines, kept, numGlyphs);
    const auto last = std::find(glyphs.rbegin(), glyphs.rend(), true);
    const int count = int(glyphs.rend() - last); // the highest glyph kept, plus one

    QByteArray glyf, loca;
    for (int g = 0; g < count; ++g) {
        append32(loca, quint32(glyf.size()));
        if (!glyphs[std::size_t(g)])
            continue;
        glyf.append(withoutInstructions(outlines.glyph(quint32(g))));
        glyf.append((4 - glyf.size() % 4) % 4, '\0');
    }
    append32(loca, quint32(glyf.size()));

    // The kept glyphs' metrics; those of the glyphs left out are zeros,
    // which compress to next to nothing.
    const truetype::Hmtx hmtx{font.fontTable("hmtx"), horizontal->numberOfHMetrics};
    const int longMetrics = std::min<int>(hmtx.numberOfHMetrics, count);
    QByteArray metrics;
    for (int g = 0; g < count; ++g) {
        const bool keep = glyphs[std::size_t(g)];
        if (g < longMetrics)
            append16(metrics, keep ? hmtx.advance(quint32(g)) : 0);
        append16(metrics, keep ? quint16(hmtx.leftSideBearing(quint32(g))) : 0);
    }

    put16(head, Head::kIndexToLocFormatAt, 1); // long 'loca' offsets
    head.replace(Head::kCheckSumAdjustmentAt, 4, QByteArray(4, '\0'));
    put16(maxp, Maxp::kNumGlyphsAt, quint16(count));
    put16(hhea, Hhea::kNumberOfHMetricsAt, quint16(longMetrics));

    std::map<quint32, QByteArray> tables{
        {tag("head"), head},
        {tag("hhea"), hhea},
        {tag("maxp"), maxp},
        {tag("hmtx"), metrics},
        {tag("loca"), loca},
        {tag("glyf"), glyf},
        {tag("cmap"), emptyCharacterMap()},
        {tag("name"), namingTable(font.familyName(), font.styleName(), postScriptName(font))},
        {tag("post"), postScriptTable(font.fontTable("post"))},
    };
    // OS/2 carries the weight and metrics some viewers read. Hinting
    // programs and glyph names would only add size: the glyphs are drawn
    // unhinted and the PDF maps them to text itself.
    if (const QByteArray os2 = font.fontTable("OS/2"); !os2.isEmpty())
        tables.emplace(tag("OS/2"), os2);
    return sfnt(tables);
}

QString postScriptName(const QRawFont &font)
{
    // The naming table's records: platform, encoding, language, name id,
    // length and offset, six 16-bit numbers each.
    const QByteArray names = font.fontTable("name");
    const int count = u16(names, 2);
    const qsizetype strings = u16(names, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16(names, record);
        if (u16(names, record + 6) != 6 || (platform != 1 && platform != 3))
            continue;
        const QByteArray text = names.mid(strings + u16(names, record + 10), u16(names, record + 8));
        QString name;
        if (platform == 3) {
            for (qsizetype at = 0; at + 1 < text.size(); at += 2)
                name += QChar(u16(text, at));
        } else {
            name = QString::fromLatin1(text);
        }
        if (!name.isEmpty())
            return name;
    }
    QString name = font.familyName() + font.styleName();
    return name.remove(QLatin1Char(' '));
}

} // namespace irvalta::report

#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// The TrueType tables the PDF writer and the subsetter read, with named
// fields as the font format lays them out ("head", "hhea", "maxp", "post",
// "OS/2", "hmtx", "loca"). Each read takes the table's bytes as QRawFont::fontTable
// gives them; a table too short for its fields reads as nothing. The field
// offsets a subset writes anew are named too.
namespace irvalta::report::truetype {

// Big-endian numbers within a table; 0 past its end.
inline quint16 u16(const QByteArray &table, qsizetype at)
{
    if (at < 0 || at + 2 > table.size())
        return 0;
    return quint16(quint8(table.at(at)) << 8 | quint8(table.at(at + 1)));
}

inline qint16 s16(const QByteArray &table, qsizetype at)
{
    return qint16(u16(table, at));
}

inline quint32 u32(const QByteArray &table, qsizetype at)
{
    return quint32(u16(table, at)) << 16 | u16(table, at + 2);
}

// The font header.
struct Head {
    static constexpr qsizetype kCheckSumAdjustmentAt = 8;
    static constexpr qsizetype kIndexToLocFormatAt = 50;
    static constexpr qsizetype kSize = 54;

    quint16 unitsPerEm = 0;
    qint16 xMin = 0, yMin = 0, xMax = 0, yMax = 0; // the bounding box of all glyphs
    bool longOffsets = false;                      // indexToLocFormat 1: 'loca' holds 32-bit offsets

    static std::optional<Head> read(const QByteArray &table)
    {
        if (table.size() < kSize)
            return std::nullopt;
        return Head{u16(table, 18), s16(table, 36), s16(table, 38),
                    s16(table, 40), s16(table, 42), s16(table, kIndexToLocFormatAt) == 1};
    }
};

// The horizontal header.
struct Hhea {
    static constexpr qsizetype kNumberOfHMetricsAt = 34;
    static constexpr qsizetype kSize = 36;

    qint16 ascender = 0, descender = 0;
    quint16 numberOfHMetrics = 0; // glyphs with an advance of their own in 'hmtx'

    static std::optional<Hhea> read(const QByteArray &table)
    {
        if (table.size() < kSize)
            return std::nullopt;
        return Hhea{s16(table, 4), s16(table, 6), u16(table, kNumberOfHMetricsAt)};
    }
};

// The maximum profile: how many glyphs the font has.
struct Maxp {
    static constexpr qsizetype kNumGlyphsAt = 4;
    static constexpr qsizetype kSize = 6;

    quint16 numGlyphs = 0;

    static std::optional<Maxp> read(const QByteArray &table)
    {
        if (table.size() < kSize)
            return std::nullopt;
        return Maxp{u16(table, kNumGlyphsAt)};
    }
};

// The PostScript table's header (its first 32 bytes, version 3 without
// glyph names).
struct Post {
    static constexpr qsizetype kHeaderSize = 32;

    double italicAngle = 0; // degrees, counter-clockwise from the vertical

    static Post read(const QByteArray &table) { return Post{s16(table, 4) + u16(table, 6) / 65536.0}; }
};

// The OS/2 table's capital height (version 2 on).
struct Os2 {
    std::optional<qint16> capHeight;

    static Os2 read(const QByteArray &table)
    {
        return Os2{table.size() >= 90 ? std::optional<qint16>(s16(table, 88)) : std::nullopt};
    }
};

// The horizontal metrics: an advance and a left side bearing per glyph; the
// glyphs past numberOfHMetrics share the last advance.
struct Hmtx {
    QByteArray table;
    quint16 numberOfHMetrics = 0;

    quint16 advance(quint32 glyph) const
    {
        if (numberOfHMetrics == 0)
            return 0;
        return u16(table, qsizetype(std::min<quint32>(glyph, numberOfHMetrics - 1u)) * 4);
    }
    qint16 leftSideBearing(quint32 glyph) const
    {
        return glyph < numberOfHMetrics
            ? s16(table, qsizetype(glyph) * 4 + 2)
            : s16(table, qsizetype(numberOfHMetrics) * 4 + qsizetype(glyph - numberOfHMetrics) * 2);
    }
};

// Where each glyph's outline lies in 'glyf': numGlyphs + 1 offsets.
inline std::vector<quint32> readLoca(const QByteArray &table, int numGlyphs, bool longOffsets)
{
    std::vector<quint32> offsets;
    offsets.reserve(std::size_t(numGlyphs) + 1);
    for (int g = 0; g <= numGlyphs; ++g)
        offsets.push_back(longOffsets ? u32(table, qsizetype(g) * 4) : quint32(u16(table, qsizetype(g) * 2)) * 2);
    return offsets;
}

} // namespace irvalta::report::truetype

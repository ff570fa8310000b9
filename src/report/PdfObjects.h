#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QRectF>
#include <cmath>
#include <vector>

// The PDF file format at the level of its objects, for PdfWriter: typed
// references, dictionaries and arrays written through named pairs, streams,
// content operators with one function each, and the file (header, objects,
// cross-reference table, trailer). Numbers are written with a point and at
// most three decimals whatever the C library's locale; a number no page can
// hold (not finite, or beyond a billion) is written as 0, so that the file
// stays readable.
namespace irvalta::report::pdf {

// An indirect object of a file, as a dictionary or an array refers to it
// ("12 0 R"). Made by File::add(); 0 is no object.
struct Ref {
    int id = 0;
    bool operator==(const Ref &) const = default;
};

// A name ("/FlateDecode"), its characters as written.
struct Name {
    QByteArrayView name;
};

// Bytes already in PDF syntax (a text string, a width array), written as
// they are.
struct Raw {
    QByteArrayView bytes;
};

void appendNumber(QByteArray &out, double value);
QByteArray number(double value);

class Array;

// A dictionary, written pair by pair: dict().pair("Type", Name{"Page"}).
class Dict {
public:
    Dict &pair(QByteArrayView key, Ref value);
    Dict &pair(QByteArrayView key, double value);
    Dict &pair(QByteArrayView key, Name value);
    Dict &pair(QByteArrayView key, Raw value);
    Dict &pair(QByteArrayView key, const Dict &value);
    Dict &pair(QByteArrayView key, const Array &value);
    QByteArray bytes() const { return m_bytes + ">>"; }

private:
    QByteArray &key(QByteArrayView key);
    QByteArray m_bytes = "<< ";
};

inline Dict dict()
{
    return Dict();
}

class Array {
public:
    Array &item(Ref value);
    Array &item(double value);
    Array &item(Name value);
    Array &item(Raw value);
    Array &item(const Dict &value);
    Array &item(const Array &value);
    bool isEmpty() const { return m_bytes.size() == 1; }
    QByteArray bytes() const { return m_bytes + ']'; }

private:
    QByteArray m_bytes = "[";
};

inline Array array()
{
    return Array();
}

// A stream object: `dictionary` with the data's /Length (and /Filter
// /FlateDecode when `compressed`), then the data.
QByteArray stream(Dict dictionary, const QByteArray &data, bool compressed = true);

// Data compressed as a zlib stream (/FlateDecode), at zlib's `level`.
QByteArray deflated(const QByteArray &data, int level);

// A text string: UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text);

// A code of a Type 0 font with 2-byte codes, in hex: "<00A3>".
QByteArray code(quint32 code);

// The operators of a content stream, one function each, in the order the
// page draws. Coordinates are in points from the page's bottom-left corner.
class Content {
public:
    // Graphics state.
    Content &save();                                                                // q
    Content &restore();                                                             // Q
    Content &transform(double a, double b, double c, double d, double e, double f); // cm
    Content &setLineWidth(double width);                                            // w
    Content &setLineCap(int cap);                                                   // J
    Content &setLineJoin(int join);                                                 // j
    Content &setFillRgb(const QColor &color);                                       // rg
    Content &setStrokeRgb(const QColor &color);                                     // RG

    // Paths.
    Content &moveTo(double x, double y);                                                // m
    Content &lineTo(double x, double y);                                                // l
    Content &curveTo(double x1, double y1, double x2, double y2, double x3, double y3); // c
    Content &rect(const QRectF &rect);                                                  // re
    Content &fill();                                                                    // f
    Content &stroke();                                                                  // S
    Content &fillAndStroke();                                                           // B
    Content &clipToPath();                                                              // W n

    // Text.
    Content &beginText();                                   // BT
    Content &endText();                                     // ET
    Content &setFont(QByteArrayView resource, double size); // Tf
    Content &setInvisibleText();                            // 3 Tr
    Content &moveText(double dx, double dy);                // Td
    // A TJ array: glyph codes, each preceded by an adjustment in thousandths
    // of the font size (written when not 0) that moves it back.
    Content &beginGlyphs(); // [
    Content &adjust(double thousandths);
    Content &glyph(quint32 code);
    Content &showGlyphs(); // ] TJ

    // Images.
    Content &drawXObject(QByteArrayView resource); // Do

    // Operators made by another Content, as they are.
    Content &append(const QByteArray &operators);

    const QByteArray &bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    Content &num(double value);
    Content &op(const char *op);
    QByteArray m_bytes;
};

// A PDF file being made: objects are added in any order and written by
// number; finish() writes the cross-reference table and the trailer.
class File {
public:
    // A number for an object written later with set().
    Ref reserve();
    // The object's bytes (a dictionary, an array, a stream).
    void set(Ref ref, QByteArray object);
    Ref add(QByteArray object);
    // An object that counts in the file's /ID by `identity` rather than its
    // bytes: an object a writer keeps for a whole run and copies into many
    // files (a font program, a part of a page the owners share) by the MD5
    // of its bytes, made once; the information dictionary by its entries
    // but the creation time.
    Ref add(QByteArray object, QByteArray identity);

    // The whole file, PDF 1.4: header, objects, cross-reference table and
    // trailer. The trailer's /ID is twice the MD5 of everything before it,
    // each object with an identity counted by it: a document made again the
    // same has the same /ID.
    QByteArray finish(Ref root, Ref info) const;

private:
    struct Object {
        QByteArray bytes;
        QByteArray identity; // empty: the bytes count
    };
    std::vector<Object> m_objects;
};

// The content operators are defined here so that the writer's loops over
// glyphs and rules inline them.
inline Content &Content::num(double value)
{
    appendNumber(m_bytes, value);
    m_bytes.append(' ');
    return *this;
}

inline Content &Content::op(const char *op)
{
    m_bytes.append(op).append('\n');
    return *this;
}

inline Content &Content::rect(const QRectF &r)
{
    return num(r.x()).num(r.y()).num(r.width()).num(r.height()).op("re");
}

inline Content &Content::transform(double a, double b, double c, double d, double e, double f)
{
    return num(a).num(b).num(c).num(d).num(e).num(f).op("cm");
}

inline Content &Content::glyph(quint32 value)
{
    m_bytes.append(code(value)).append(' ');
    return *this;
}

inline Content &Content::adjust(double thousandths)
{
    if (std::abs(thousandths) >= 0.001)
        num(thousandths);
    return *this;
}

inline Content &Content::moveTo(double x, double y)
{
    return num(x).num(y).op("m");
}

inline Content &Content::lineTo(double x, double y)
{
    return num(x).num(y).op("l");
}

inline Content &Content::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return num(x1).num(y1).num(x2).num(y2).num(x3).num(y3).op("c");
}

inline Content &Content::fill()
{
    return op("f");
}

inline Content &Content::save()
{
    return op("q");
}

inline Content &Content::restore()
{
    return op("Q");
}

inline Content &Content::setFillRgb(const QColor &color)
{
    return num(color.redF()).num(color.greenF()).num(color.blueF()).op("rg");
}

inline Content &Content::setStrokeRgb(const QColor &color)
{
    return num(color.redF()).num(color.greenF()).num(color.blueF()).op("RG");
}

inline Content &Content::setLineWidth(double width)
{
    return num(width).op("w");
}

inline Content &Content::setLineCap(int cap)
{
    return num(cap).op("J");
}

inline Content &Content::setLineJoin(int join)
{
    return num(join).op("j");
}

inline Content &Content::beginText()
{
    return op("BT");
}

inline Content &Content::endText()
{
    return op("ET");
}

inline Content &Content::setFont(QByteArrayView resource, double size)
{
    m_bytes.append('/').append(resource).append(' ');
    return num(size).op("Tf");
}

inline Content &Content::moveText(double dx, double dy)
{
    return num(dx).num(dy).op("Td");
}

inline Content &Content::beginGlyphs()
{
    m_bytes.append('[');
    return *this;
}

inline Content &Content::showGlyphs()
{
    return op("] TJ");
}

inline Content &Content::stroke()
{
    return op("S");
}

inline Content &Content::fillAndStroke()
{
    return op("B");
}

inline Content &Content::clipToPath()
{
    return op("W n");
}

inline Content &Content::setInvisibleText()
{
    return op("3 Tr");
}

inline Content &Content::drawXObject(QByteArrayView resource)
{
    m_bytes.append('/').append(resource).append(' ');
    return op("Do");
}

inline Content &Content::append(const QByteArray &operators)
{
    m_bytes.append(operators);
    return *this;
}

} // namespace irvalta::report::pdf

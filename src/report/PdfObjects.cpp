#include "report/PdfObjects.h"

#include <QCryptographicHash>
#include <QString>
#include <charconv>
#include <cmath>

namespace irvalta::report::pdf {
namespace {

QByteArray hex4(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

QByteArray refBytes(Ref ref)
{
    return QByteArray::number(ref.id) + " 0 R";
}

} // namespace

void appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        value = 0;
    char buffer[40];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        buffer[0] = '0', end = buffer + 1;
    out.append(buffer, end - buffer);
}

QByteArray number(double value)
{
    QByteArray out;
    appendNumber(out, value);
    return out;
}

QByteArray &Dict::key(QByteArrayView key)
{
    return m_bytes.append('/').append(key).append(' ');
}

Dict &Dict::pair(QByteArrayView k, Ref value)
{
    key(k).append(refBytes(value)).append(' ');
    return *this;
}

Dict &Dict::pair(QByteArrayView k, double value)
{
    appendNumber(key(k), value);
    m_bytes.append(' ');
    return *this;
}

Dict &Dict::pair(QByteArrayView k, Name value)
{
    key(k).append('/').append(value.name).append(' ');
    return *this;
}

Dict &Dict::pair(QByteArrayView k, Raw value)
{
    key(k).append(value.bytes).append(' ');
    return *this;
}

Dict &Dict::pair(QByteArrayView k, const Dict &value)
{
    key(k).append(value.bytes()).append(' ');
    return *this;
}

Dict &Dict::pair(QByteArrayView k, const Array &value)
{
    key(k).append(value.bytes()).append(' ');
    return *this;
}

namespace {

QByteArray &separated(QByteArray &bytes)
{
    if (bytes.size() > 1)
        bytes.append(' ');
    return bytes;
}

} // namespace

Array &Array::item(Ref value)
{
    separated(m_bytes).append(refBytes(value));
    return *this;
}

Array &Array::item(double value)
{
    appendNumber(separated(m_bytes), value);
    return *this;
}

Array &Array::item(Name value)
{
    separated(m_bytes).append('/').append(value.name);
    return *this;
}

Array &Array::item(Raw value)
{
    separated(m_bytes).append(value.bytes);
    return *this;
}

Array &Array::item(const Dict &value)
{
    separated(m_bytes).append(value.bytes());
    return *this;
}

Array &Array::item(const Array &value)
{
    separated(m_bytes).append(value.bytes());
    return *this;
}

QByteArray stream(Dict dictionary, const QByteArray &data, bool compressed)
{
    dictionary.pair("Length", double(data.size()));
    if (compressed)
        dictionary.pair("Filter", Name{"FlateDecode"});
    return dictionary.bytes() + "\nstream\n" + data + "\nendstream";
}

QByteArray deflated(const QByteArray &data, int level)
{
    // Without qCompress's length prefix: a zlib stream.
    return qCompress(data, level).mid(4);
}

QByteArray textString(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += hex4(c.unicode());
    return hex + '>';
}

QByteArray code(quint32 value)
{
    return '<' + hex4(value) + '>';
}

Content &Content::num(double value)
{
    appendNumber(m_bytes, value);
    m_bytes.append(' ');
    return *this;
}

Content &Content::op(const char *op)
{
    m_bytes.append(op).append('\n');
    return *this;
}

Content &Content::save()
{
    return op("q");
}

Content &Content::restore()
{
    return op("Q");
}

Content &Content::transform(double a, double b, double c, double d, double e, double f)
{
    return num(a).num(b).num(c).num(d).num(e).num(f).op("cm");
}

Content &Content::setLineWidth(double width)
{
    return num(width).op("w");
}

Content &Content::setLineCap(int cap)
{
    return num(cap).op("J");
}

Content &Content::setLineJoin(int join)
{
    return num(join).op("j");
}

Content &Content::setFillRgb(const QColor &color)
{
    return num(color.redF()).num(color.greenF()).num(color.blueF()).op("rg");
}

Content &Content::setStrokeRgb(const QColor &color)
{
    return num(color.redF()).num(color.greenF()).num(color.blueF()).op("RG");
}

Content &Content::moveTo(double x, double y)
{
    return num(x).num(y).op("m");
}

Content &Content::lineTo(double x, double y)
{
    return num(x).num(y).op("l");
}

Content &Content::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return num(x1).num(y1).num(x2).num(y2).num(x3).num(y3).op("c");
}

Content &Content::rect(const QRectF &r)
{
    return num(r.x()).num(r.y()).num(r.width()).num(r.height()).op("re");
}

Content &Content::fill()
{
    return op("f");
}

Content &Content::stroke()
{
    return op("S");
}

Content &Content::fillAndStroke()
{
    return op("B");
}

Content &Content::clipToPath()
{
    return op("W n");
}

Content &Content::beginText()
{
    return op("BT");
}

Content &Content::endText()
{
    return op("ET");
}

Content &Content::setFont(QByteArrayView resource, double size)
{
    m_bytes.append('/').append(resource).append(' ');
    return num(size).op("Tf");
}

Content &Content::setInvisibleText()
{
    return op("3 Tr");
}

Content &Content::moveText(double dx, double dy)
{
    return num(dx).num(dy).op("Td");
}

Content &Content::beginGlyphs()
{
    m_bytes.append('[');
    return *this;
}

Content &Content::adjust(double thousandths)
{
    if (std::abs(thousandths) >= 0.001)
        num(thousandths);
    return *this;
}

Content &Content::glyph(quint32 value)
{
    m_bytes.append(code(value)).append(' ');
    return *this;
}

Content &Content::showGlyphs()
{
    return op("] TJ");
}

Content &Content::drawXObject(QByteArrayView resource)
{
    m_bytes.append('/').append(resource).append(' ');
    return op("Do");
}

Content &Content::append(const QByteArray &operators)
{
    m_bytes.append(operators);
    return *this;
}

Ref File::reserve()
{
    m_objects.emplace_back();
    return Ref{int(m_objects.size())};
}

void File::set(Ref ref, QByteArray object)
{
    m_objects[std::size_t(ref.id - 1)] = std::move(object);
}

Ref File::add(QByteArray object)
{
    const Ref ref = reserve();
    set(ref, std::move(object));
    return ref;
}

QByteArray File::finish(Ref root, Ref info) const
{
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    offsets.reserve(m_objects.size());
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        offsets.push_back(file.size());
        file += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + m_objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    const qsizetype size = qsizetype(m_objects.size()) + 1;
    file += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The file's identifier, as PDF 1.4 readers and archivers expect it:
    // both halves the MD5 of everything before the trailer (a file written
    // once has not been changed since).
    const QByteArray id = '<' + QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex().toUpper() + '>';
    file += "trailer\n"
        + dict()
              .pair("Size", double(size))
              .pair("Root", root)
              .pair("Info", info)
              .pair("ID", array().item(Raw{id}).item(Raw{id}))
              .bytes()
        + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

} // namespace irvalta::report::pdf

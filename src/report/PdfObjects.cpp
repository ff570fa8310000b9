/*
 * Builds PDF syntax as bytes. Numbers go through appendNumber, and Dict and Array append one entry
 * at a time, closing only in bytes(). File numbers objects from 1 in reservation order. finish()
 * writes the objects with their byte offsets, the cross-reference table, and an MD5-based
 * identifier.
 */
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

// to_chars ignores the locale. Trailing zeros and a bare point are stripped: 12.5 gives "12.500",
// then "12.5"; 100 stays "100" because the point stops the strip; -0.0004 gives "-0.000", then
// "-0", rewritten as "0".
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
    // Returns the buffer so each pair() appends its value directly; every entry ends in a space,
    // which bytes() relies on before ">>".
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
    // The buffer holds only "[" until the first item, so a size above 1 means a preceding item
    // needs a separating space.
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
    // Length is data's size as passed, so the compressed size when the caller deflated it.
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
    // Each UTF-16 code unit, each half of a surrogate pair included, becomes four hex digits: "A"
    // gives <FEFF0041>.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += hex4(c.unicode());
    return hex + '>';
}

QByteArray code(quint32 value)
{
    return '<' + hex4(value) + '>';
}

Ref File::reserve()
{
    // Ids start at 1, since object 0 is the free head of the cross-reference table; the slot stays
    // empty until set().
    m_objects.emplace_back();
    return Ref{int(m_objects.size())};
}

void File::set(Ref ref, QByteArray object)
{
    m_objects[std::size_t(ref.id - 1)] = Object{std::move(object), {}};
}

Ref File::add(QByteArray object)
{
    const Ref ref = reserve();
    set(ref, std::move(object));
    return ref;
}

Ref File::add(QByteArray object, QByteArray identity)
{
    const Ref ref = reserve();
    m_objects[std::size_t(ref.id - 1)] = Object{std::move(object), std::move(identity)};
    return ref;
}

QByteArray File::finish(Ref root, Ref info) const
{
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QCryptographicHash hash(QCryptographicHash::Md5);
    qsizetype hashed = 0; // the bytes of the file fed to the hash so far
    std::vector<qsizetype> offsets;
    offsets.reserve(m_objects.size());
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // Each offset is taken where the object's "n 0 obj" header starts, which is where its
        // cross-reference entry points.
        offsets.push_back(file.size());
        file += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n";
        if (!m_objects[i].identity.isEmpty()) {
            // Hashes everything since the last identified object, this header included, then the
            // identity instead of the object's bytes; moving `hashed` past them keeps those bytes
            // out of the hash.
            hash.addData(QByteArrayView(file).sliced(hashed));
            hash.addData(m_objects[i].identity);
            file += m_objects[i].bytes;
            hashed = file.size();
        } else {
            file += m_objects[i].bytes;
        }
        file += "\nendobj\n";
    }
    const qsizetype xref = file.size();
    const qsizetype size = qsizetype(m_objects.size()) + 1;
    // Entry 0 is the free head with generation 65535; every entry is 20 bytes with its space and
    // newline.
    file += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The file's identifier, as PDF 1.4 readers and archivers expect it:
    // both halves the same (a file written once has not been changed since).
    hash.addData(QByteArrayView(file).sliced(hashed));
    const QByteArray id = '<' + hash.result().toHex().toUpper() + '>';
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

/*
 * Converts slip templates to and from JSON and reads them from disk. parseTemplate screens the raw
 * bytes and the format marker, then walks the tree with one Reader per object. Each Reader records
 * the keys it took, refuses leftovers, and throws a Refusal with a located Spanish reason that
 * parseTemplate turns into a Failure; the result must pass SlipTemplate::check. serializeTemplate
 * writes the text by hand, one line per component, leaving out values the reader restores as
 * defaults. TemplateFiles::load reuses a parse while the bytes stay the same.
 */
#include "templates/SlipTemplateFile.h"

#include "util/Messages.h"
#include "util/TextFile.h"
#include "util/FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <cerrno>

namespace irvalta::templates {
namespace {

// ---------------------------------------------------------------- names

template <typename E>
struct Choice {
    // The exact, case-sensitive spelling used in the file.
    const char16_t *text;
    E value;
};

// Each table serves both directions: choose reads text into the enum, and textOf writes the enum
// as text.
constexpr Choice<BandKind> kBandKinds[] = {
    {u"title", BandKind::Title},     {u"columnHeader", BandKind::ColumnHeader}, {u"detail", BandKind::Detail},
    {u"summary", BandKind::Summary}, {u"pageFooter", BandKind::PageFooter},
};
constexpr Choice<ComponentKind> kComponentKinds[] = {
    {u"label", ComponentKind::Label},         {u"memo", ComponentKind::Memo}, {u"dataField", ComponentKind::DataField},
    {u"rectangle", ComponentKind::Rectangle}, {u"line", ComponentKind::Line}, {u"image", ComponentKind::Image},
};
constexpr Choice<Alignment> kAlignments[] = {
    {u"left", Alignment::Left}, {u"center", Alignment::Center}, {u"right", Alignment::Right}};
constexpr Choice<LineDirection> kDirections[] = {{u"horizontal", LineDirection::Horizontal},
                                                 {u"vertical", LineDirection::Vertical},
                                                 {u"down", LineDirection::Down},
                                                 {u"up", LineDirection::Up}};
constexpr Choice<PaperSize> kPaperSizes[] = {{u"A4", PaperSize::A4}, {u"custom", PaperSize::Custom}};
constexpr Choice<Orientation> kOrientations[] = {{u"portrait", Orientation::Portrait},
                                                 {u"landscape", Orientation::Landscape}};

// Linear search; a value missing from the table gives an empty text.
template <typename E, size_t N>
QString textOf(const Choice<E> (&choices)[N], E value)
{
    for (const auto &c : choices)
        if (c.value == value)
            return QString::fromUtf16(c.text);
    return {};
}

// Used only in messages; JSON output goes through str, which escapes.
QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// ---------------------------------------------------------------- reading

// Thrown inside the parser only; parseTemplate turns it into `reason`.
struct Refusal {
    // Already carries the location prefix that Reader::fail adds.
    QString reason;
};

// One JSON object being read: knows where it stands for messages and which
// keys were taken, so that a misspelt key is reported instead of ignored.
class Reader {
public:
    // where is the message prefix, such as the band and its kind. It is empty at the top level, so
    // failures there carry no prefix.
    Reader(QJsonObject object, QString where) : m_object(std::move(object)), m_where(std::move(where)) {}

    const QString &where() const { return m_where; }
    void setWhere(const QString &where) { m_where = where; }

    // Throws and never returns, so the code after a failed test may go on as if the value were
    // valid.
    [[noreturn]] void fail(const QString &problem) const
    {
        throw Refusal{m_where.isEmpty() ? problem : m_where + QStringLiteral(": ") + problem};
    }

    // Only tests whether the key is present; it does not mark the key as taken.
    bool has(const char16_t *key) const { return m_object.contains(QString::fromUtf16(key)); }

    // Marks the key as taken even when it is absent; an absent key gives an undefined value.
    QJsonValue take(const char16_t *key)
    {
        const QString k = QString::fromUtf16(key);
        m_taken.insert(k);
        return m_object.value(k);
    }

    // A JSON null counts as present here; the caller's type test refuses it afterwards.
    QJsonValue required(const char16_t *key)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            fail(QStringLiteral("falta ") + quoted(QString::fromUtf16(key)));
        return v;
    }

    // The fallback is used only when the key is absent. A present key must hold a number, so
    // "size": null fails instead of falling back to the default.
    double number(const char16_t *key, std::optional<double> fallback = std::nullopt)
    {
        const QJsonValue v = fallback && !has(key) ? QJsonValue(*fallback) : required(key);
        if (!v.isDouble())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser un número"));
        return v.toDouble();
    }

    // Fractions and magnitudes above 1e9 are refused before the conversion to int: 2 gives 2,
    // while 2.5 and 1e10 both fail.
    int integer(const char16_t *key, std::optional<int> fallback = std::nullopt)
    {
        const double d = number(key, fallback ? std::optional<double>(*fallback) : std::nullopt);
        if (d != std::floor(d) || std::fabs(d) > 1e9)
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser un número entero"));
        return int(d);
    }

    // An absent key gives the fallback; a present one must be JSON true or false, and 0 or 1 is
    // refused.
    bool boolean(const char16_t *key, bool fallback)
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = take(key);
        if (!v.isBool())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser true o false"));
        return v.toBool();
    }

    // Without a fallback the key is required. Every text read here passes through wholeText.
    QString text(const char16_t *key, std::optional<QString> fallback = std::nullopt)
    {
        if (fallback && !has(key))
            return *fallback;
        const QJsonValue v = required(key);
        if (!v.isString())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser un texto"));
        return wholeText(key, v.toString());
    }

    // JSON's "\ud800" escapes let half of a surrogate pair in, which UTF-8
    // cannot hold: saving would write "?" and change the template.
    QString wholeText(const char16_t *key, const QString &value) const
    {
        // Walks the UTF-16 units. A high surrogate followed by a low one is a pair, and both are
        // skipped; any other surrogate fails with its code shown as four hex digits.
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            const bool paired = c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
            if (paired)
                ++i;
            else if (c.isSurrogate())
                fail(QStringLiteral("%1 contiene un carácter incompleto (\\u%2 sin su pareja)")
                         .arg(quoted(QString::fromUtf16(key)))
                         .arg(uint(c.unicode()), 4, 16, QLatin1Char('0')));
        }
        return value;
    }

    // An absent key gives an empty list; each item must be a string and passes wholeText.
    QStringList texts(const char16_t *key)
    {
        if (!has(key))
            return {};
        const QJsonValue v = take(key);
        if (!v.isArray())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser una lista de textos"));
        QStringList list;
        for (const QJsonValue item : v.toArray()) {
            if (!item.isString())
                fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser una lista de textos"));
            list.append(wholeText(key, item.toString()));
        }
        return list;
    }

    // An absent object gives nothing, which the callers turn into defaults.
    std::optional<QJsonObject> object(const char16_t *key)
    {
        if (!has(key))
            return std::nullopt;
        const QJsonValue v = take(key);
        if (!v.isObject())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser un objeto"));
        return v.toObject();
    }

    // The key is required and must hold an array.
    QJsonArray array(const char16_t *key)
    {
        const QJsonValue v = required(key);
        if (!v.isArray())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" debe ser una lista"));
        return v.toArray();
    }

    // The key is required unless a fallback is given. The match is exact, so "Left" is refused
    // where "left" is expected, and the message lists every accepted spelling.
    template <typename E, size_t N>
    E choose(const char16_t *key, const Choice<E> (&choices)[N], std::optional<E> fallback = std::nullopt)
    {
        if (fallback && !has(key))
            return *fallback;
        const QString value = text(key);
        QStringList known;
        for (const auto &c : choices) {
            if (value == QString::fromUtf16(c.text))
                return c.value;
            known.append(quoted(QString::fromUtf16(c.text)));
        }
        fail(QStringLiteral("%1 vale %2; se esperaba %3")
                 .arg(quoted(QString::fromUtf16(key)), quoted(value), known.join(QStringLiteral(", "))));
    }

    // "#RRGGBB" or "#AARRGGBB"; absent: the invalid colour (none).
    QColor color(const char16_t *key, QColor fallback = QColor())
    {
        // The text must be 7 or 9 characters: a "#" followed by hex digits. "#408080" gives the
        // opaque colour 0x408080; "#80FF0000" gives red with alpha 0x80, which is 128, taken from
        // the top byte.
        if (!has(key))
            return fallback;
        const QString value = text(key);
        bool ok = value.startsWith(u'#') && (value.size() == 7 || value.size() == 9);
        const uint hex = ok ? value.mid(1).toUInt(&ok, 16) : 0;
        if (!ok)
            fail(QStringLiteral("%1 vale %2; se esperaba un color como \"#408080\"")
                     .arg(quoted(QString::fromUtf16(key)), quoted(value)));
        QColor c = QColor::fromRgb(hex & 0xFFFFFF);
        if (value.size() == 9)
            c.setAlpha(int(hex >> 24));
        return c;
    }

    QByteArray base64(const char16_t *key)
    {
        const QString value = text(key);
        // Decoding aborts on any invalid character. An empty text is refused separately, since it
        // decodes without error to no bytes.
        auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || value.isEmpty())
            fail(quoted(QString::fromUtf16(key)) + QStringLiteral(" no es un contenido base64 válido"));
        return decoded.decoded;
    }

    // Every key must have been taken by now.
    void done() const
    {
        // Reports the first key, in the object's iteration order, that no read has taken; it is
        // called after every read of the object.
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!m_taken.contains(it.key()))
                fail(QStringLiteral("propiedad desconocida ") + quoted(it.key()));
    }

private:
    QJsonObject m_object;
    QString m_where;
    QSet<QString> m_taken;
};

// An absent "font" gives the default Font, and each absent member takes the default's value.
// addFont leaves out exactly these values, so writing and reading agree.
Font readFont(Reader &parent)
{
    const auto object = parent.object(u"font");
    if (!object)
        return {};
    Reader r(*object, parent.where() + QStringLiteral(", \"font\""));
    const Font d;
    Font f;
    f.family = r.text(u"name", d.family);
    f.pointSize = r.number(u"size", d.pointSize);
    f.bold = r.boolean(u"bold", d.bold);
    f.italic = r.boolean(u"italic", d.italic);
    f.underline = r.boolean(u"underline", d.underline);
    f.charset = r.integer(u"charset", d.charset);
    f.color = r.color(u"color", d.color);
    r.done();
    return f;
}

// Style keys sit flat in the component's own object, so this uses the caller's Reader and leaves
// done to the caller. The background has no default: absent means transparent.
TextStyle readStyle(Reader &r)
{
    const TextStyle d;
    TextStyle s;
    s.font = readFont(r);
    s.alignment = r.choose(u"alignment", kAlignments, std::optional(d.alignment));
    s.wordWrap = r.boolean(u"wordWrap", d.wordWrap);
    s.autoSize = r.boolean(u"autoSize", d.autoSize);
    s.background = r.color(u"background");
    return s;
}

// Follows the same pattern as readFont: an absent object or member takes the Pen defaults.
Pen readPen(Reader &parent)
{
    const auto object = parent.object(u"pen");
    if (!object)
        return {};
    Reader r(*object, parent.where() + QStringLiteral(", \"pen\""));
    const Pen d;
    Pen p;
    p.width = r.number(u"width", d.width);
    p.color = r.color(u"color", d.color);
    r.done();
    return p;
}

// The Reader is built before the type test so that even that failure carries the location. The
// location is refined as facts arrive: first the index, then the quoted name, or the index and
// kind when there is no name.
Component readComponent(const QJsonValue &value, const QString &bandWhere, int index)
{
    Reader r(value.toObject(), QStringLiteral("el componente %1 de %2").arg(index + 1).arg(bandWhere));
    if (!value.isObject())
        r.fail(QStringLiteral("debe ser un objeto"));
    Component c;
    c.name = r.text(u"name", QString());
    if (!c.name.isEmpty())
        r.setWhere(QStringLiteral("el componente %1 de %2").arg(quoted(c.name), bandWhere));
    // The kind is required; its value decides which content keys are read below.
    const ComponentKind kind = r.choose(u"kind", kComponentKinds);
    if (c.name.isEmpty())
        r.setWhere(
            QStringLiteral("el componente %1 (%2) de %3").arg(index + 1).arg(componentKindName(kind), bandWhere));
    // All four box values are required; none has a default.
    c.box = {r.number(u"left"), r.number(u"top"), r.number(u"width"), r.number(u"height")};
    // Each case takes only its own kind's keys. A key of another kind, such as "caption" on a
    // rectangle, stays untaken and done refuses it.
    switch (kind) {
    case ComponentKind::Label: {
        Label l;
        l.caption = r.text(u"caption", QString());
        l.style = readStyle(r);
        c.content = l;
        break;
    }
    case ComponentKind::Memo: {
        Memo m;
        m.lines = r.texts(u"lines");
        m.style = readStyle(r);
        c.content = m;
        break;
    }
    case ComponentKind::DataField: {
        DataField f;
        // The field key is required. The mask is optional here and is checked against
        // pictureMasks() later by check.
        f.field = r.text(u"field");
        f.mask = r.text(u"mask", QString());
        f.style = readStyle(r);
        c.content = f;
        break;
    }
    case ComponentKind::Rectangle: {
        Rectangle rect;
        rect.pen = readPen(r);
        rect.fill = r.color(u"fill");
        c.content = rect;
        break;
    }
    case ComponentKind::Line: {
        Line line;
        line.pen = readPen(r);
        line.direction = r.choose(u"direction", kDirections, std::optional(LineDirection::Horizontal));
        c.content = line;
        break;
    }
    case ComponentKind::Image: {
        Image image;
        // The data key is required; whether it holds PNG or JPEG is left to check.
        image.data = r.base64(u"data");
        image.keepAspect = r.boolean(u"keepAspect", true);
        c.content = image;
        break;
    }
    }
    r.done();
    return c;
}

// The kind is read first so that every later message names it.
Band readBand(const QJsonValue &value, int index)
{
    Reader r(value.toObject(), QStringLiteral("la banda %1").arg(index + 1));
    if (!value.isObject())
        r.fail(QStringLiteral("debe ser un objeto"));
    Band band;
    band.kind = r.choose(u"kind", kBandKinds);
    r.setWhere(QStringLiteral("la banda %1 (%2)").arg(index + 1).arg(bandKindName(band.kind)));
    band.height = r.number(u"height");
    band.background = r.color(u"background");
    // The components key is optional; when it is absent the band is empty.
    if (r.has(u"components")) {
        const QJsonArray components = r.array(u"components");
        band.components.reserve(components.size());
        for (int i = 0; i < components.size(); ++i)
            band.components.push_back(readComponent(components[i], r.where(), i));
    }
    r.done();
    return band;
}

// The location is fixed as the page's own name rather than built from the parent's, which is empty
// at the top level.
Page readPage(Reader &parent)
{
    const auto object = parent.object(u"page");
    if (!object)
        return {};
    Reader r(*object, QStringLiteral("la página"));
    Page p;
    // An A4 sheet's width and height default to 210 and 297 and may be left out; a custom sheet
    // must give both.
    p.paper = r.choose(u"size", kPaperSizes, std::optional(PaperSize::A4));
    const bool a4 = p.paper == PaperSize::A4;
    p.paperWidth = r.number(u"width", a4 ? std::optional(210.0) : std::nullopt);
    p.paperHeight = r.number(u"height", a4 ? std::optional(297.0) : std::nullopt);
    p.orientation = r.choose(u"orientation", kOrientations, std::optional(Orientation::Portrait));
    // Each margin defaults to 10 mm, the same as Page's own default, whether the margins object is
    // absent or only partly written.
    if (const auto margins = r.object(u"margins")) {
        Reader m(*margins, QStringLiteral("la página, \"margins\""));
        p.marginLeft = m.number(u"left", 10.0);
        p.marginTop = m.number(u"top", 10.0);
        p.marginRight = m.number(u"right", 10.0);
        p.marginBottom = m.number(u"bottom", 10.0);
        m.done();
    }
    r.done();
    return p;
}

// When the object is present both name and table are required; check tests their values later.
std::optional<Dataset> readDataset(Reader &parent)
{
    const auto object = parent.object(u"dataset");
    if (!object)
        return std::nullopt;
    Reader r(*object, QStringLiteral("la tabla de datos"));
    Dataset d;
    d.name = r.text(u"name");
    d.table = r.text(u"table");
    r.done();
    return d;
}

// Maps Qt's parse errors to Spanish texts; the final return covers values the switch does not
// list.
QString parseErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::NoError:
        return {};
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("un objeto no está cerrado con \"}\"");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("falta \":\" después de un nombre");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("una lista no está cerrada con \"]\"");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("falta \",\" entre dos valores");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("valor no permitido");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("el documento termina dentro de un número");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("número no válido");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("secuencia de escape no válida");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("texto que no es UTF-8 válido");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("un texto no está cerrado con comillas");
    case QJsonParseError::MissingObject:
        return QStringLiteral("se esperaba un objeto");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("demasiados niveles anidados");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("documento demasiado grande");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("hay algo más después del final del documento");
    }
    return QStringLiteral("error desconocido");
}

// ---------------------------------------------------------------- writing

QString str(const QString &text)
{
    // Writes a JSON string literal by hand. The quote and the backslash are escaped, newline,
    // return and tab take their short escapes, and all other units are copied as they are, to be
    // encoded by toUtf8 at the end.
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Control characters, C1 included, are written escaped so that
            // the file stays readable in any editor.
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += u'"';
    return out;
}

// QString::number ignores the system locale, so the decimal sign is always a dot.
QString num(double value)
{
    // The shortest text that reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// An opaque colour is written as "#rrggbb", any other as "#aarrggbb"; these are the two forms
// Reader::color accepts.
QString colorText(const QColor &c)
{
    return str(c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb));
}

using Members = QList<std::pair<QString, QString>>; // key, encoded value

// Puts the whole object on one line, such as {"a": 1, "b": 2}; the values are already encoded
// JSON.
QString inlineObject(const Members &members)
{
    QStringList parts;
    for (const auto &[key, value] : members)
        parts.append(str(key) + QStringLiteral(": ") + value);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Puts one member per line, indented two spaces deeper than the braces; the closing brace returns
// to indent.
QString blockObject(const Members &members, int indent)
{
    const QString inner(indent + 2, u' ');
    QStringList parts;
    for (const auto &[key, value] : members)
        parts.append(inner + str(key) + QStringLiteral(": ") + value);
    return QStringLiteral("{\n") + parts.join(QStringLiteral(",\n")) + u'\n' + QString(indent, u' ') + u'}';
}

// An empty list stays "[]" on one line; otherwise each item gets its own line at indent + 2.
QString blockArray(const QStringList &items, int indent)
{
    if (items.isEmpty())
        return QStringLiteral("[]");
    const QString inner(indent + 2, u' ');
    return QStringLiteral("[\n") + inner + items.join(QStringLiteral(",\n") + inner) + u'\n' + QString(indent, u' ')
        + u']';
}

// A default font is left out entirely, and a non-default one writes only the members that differ;
// the booleans can differ only by being true.
void addFont(Members &m, const Font &f)
{
    const Font d;
    if (f == d)
        return;
    Members font;
    if (f.family != d.family)
        font.append({QStringLiteral("name"), str(f.family)});
    if (f.pointSize != d.pointSize)
        font.append({QStringLiteral("size"), num(f.pointSize)});
    if (f.bold)
        font.append({QStringLiteral("bold"), boolean(true)});
    if (f.italic)
        font.append({QStringLiteral("italic"), boolean(true)});
    if (f.underline)
        font.append({QStringLiteral("underline"), boolean(true)});
    if (f.charset != d.charset)
        font.append({QStringLiteral("charset"), QString::number(f.charset)});
    if (f.color != d.color)
        font.append({QStringLiteral("color"), colorText(f.color)});
    m.append({QStringLiteral("font"), inlineObject(font)});
}

// Writes the style flat into the component's members, matching readStyle; left alignment, false
// flags and an invalid background are omitted.
void addStyle(Members &m, const TextStyle &s)
{
    addFont(m, s.font);
    if (s.alignment != Alignment::Left)
        m.append({QStringLiteral("alignment"), str(textOf(kAlignments, s.alignment))});
    if (s.wordWrap)
        m.append({QStringLiteral("wordWrap"), boolean(true)});
    if (s.autoSize)
        m.append({QStringLiteral("autoSize"), boolean(true)});
    if (s.background.isValid())
        m.append({QStringLiteral("background"), colorText(s.background)});
}

// The pen is omitted when it equals the default; otherwise only the members that differ are
// written.
void addPen(Members &m, const Pen &p)
{
    const Pen d;
    if (p == d)
        return;
    Members pen;
    if (p.width != d.width)
        pen.append({QStringLiteral("width"), num(p.width)});
    if (p.color != d.color)
        pen.append({QStringLiteral("color"), colorText(p.color)});
    m.append({QStringLiteral("pen"), inlineObject(pen)});
}

// One line per component: easy to read, to write by hand and to compare.
QString componentJson(const Component &c)
{
    Members m;
    // The kind comes first; the box is always written because the reader requires all four values.
    m.append({QStringLiteral("kind"), str(textOf(kComponentKinds, c.kind()))});
    if (!c.name.isEmpty())
        m.append({QStringLiteral("name"), str(c.name)});
    m.append({QStringLiteral("left"), num(c.box.left)});
    m.append({QStringLiteral("top"), num(c.box.top)});
    m.append({QStringLiteral("width"), num(c.box.width)});
    m.append({QStringLiteral("height"), num(c.box.height)});
    switch (c.kind()) {
    case ComponentKind::Label: {
        const auto &l = std::get<Label>(c.content);
        m.append({QStringLiteral("caption"), str(l.caption)});
        addStyle(m, l.style);
        break;
    }
    case ComponentKind::Memo: {
        const auto &memo = std::get<Memo>(c.content);
        QStringList lines;
        for (const QString &line : memo.lines)
            lines.append(str(line));
        // The lines are always written inline, as "[]" when empty, although the reader also
        // accepts the key absent.
        m.append({QStringLiteral("lines"), u'[' + lines.join(QStringLiteral(", ")) + u']'});
        addStyle(m, memo.style);
        break;
    }
    case ComponentKind::DataField: {
        const auto &f = std::get<DataField>(c.content);
        m.append({QStringLiteral("field"), str(f.field)});
        if (!f.mask.isEmpty())
            m.append({QStringLiteral("mask"), str(f.mask)});
        addStyle(m, f.style);
        break;
    }
    case ComponentKind::Rectangle: {
        const auto &r = std::get<Rectangle>(c.content);
        addPen(m, r.pen);
        if (r.fill.isValid())
            m.append({QStringLiteral("fill"), colorText(r.fill)});
        break;
    }
    case ComponentKind::Line: {
        const auto &l = std::get<Line>(c.content);
        addPen(m, l.pen);
        if (l.direction != LineDirection::Horizontal)
            m.append({QStringLiteral("direction"), str(textOf(kDirections, l.direction))});
        break;
    }
    case ComponentKind::Image: {
        const auto &image = std::get<Image>(c.content);
        if (!image.keepAspect)
            m.append({QStringLiteral("keepAspect"), boolean(false)});
        // The Base64 text of the raw bytes is always written, since the reader requires it.
        m.append({QStringLiteral("data"), str(QString::fromLatin1(image.data.toBase64()))});
        break;
    }
    }
    return inlineObject(m);
}

// The components key is always written, as "[]" for an empty band; component lines sit two spaces
// deeper than the band's members.
QString bandJson(const Band &band, int indent)
{
    Members m;
    m.append({QStringLiteral("kind"), str(textOf(kBandKinds, band.kind))});
    m.append({QStringLiteral("height"), num(band.height)});
    if (band.background.isValid())
        m.append({QStringLiteral("background"), colorText(band.background)});
    QStringList components;
    for (const Component &c : band.components)
        components.append(componentJson(c));
    m.append({QStringLiteral("components"), blockArray(components, indent + 2)});
    return blockObject(m, indent);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence; -1 when there is none.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length: below 0x80 one byte, 0xC2..0xDF two, 0xE0..0xEF three,
        // 0xF0..0xF4 four. Any other lead gives 0 and fails. A lone Latin-1 "é" (0xE9) reads as a
        // three-byte lead and fails when the next byte is not a continuation.
        const int length = lead < 0x80     ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        // A sequence cut off by the end of the data fails at its lead byte.
        if (length == 0 || i + length > bytes.size())
            return i;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return -1;
}

} // namespace

Result<SlipTemplate> parseTemplate(const QByteArray &bytes)
{
    // Works on a copy so the BOM can be dropped; offsets in messages count from after the BOM.
    QByteArray json = bytes;
    if (json.startsWith("\xEF\xBB\xBF")) // a BOM, as some Windows editors write
        json.remove(0, 3);
    // Whitespace alone counts as empty.
    if (json.trimmed().isEmpty())
        return Failure{QStringLiteral("está vacío")};
    const auto malformed = [&](qsizetype at, const QString &what) {
        const QByteArray before = json.left(at);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        return Failure{QStringLiteral("no es un documento JSON correcto (línea %1, columna %2: %3)")
                           .arg(before.count('\n') + 1)
                           .arg(before.size() - lineStart + 1)
                           .arg(what)};
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The parser's offset is just past the character it stopped at.
    if (error.error != QJsonParseError::NoError)
        return malformed(std::max<qsizetype>(error.offset - 1, 0), parseErrorText(error.error));
    // JSON allows no control characters other than blanks; Qt's parser lets
    // them through inside texts, where they can only come from damage.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return malformed(i, QStringLiteral("carácter de control %1 no permitido").arg(byte));
    }
    // Nor does it refuse bytes that are no UTF-8 inside texts; they too come
    // from damage, and would print as a stray sign.
    if (const qsizetype bad = firstInvalidUtf8(json); bad >= 0)
        return malformed(bad, QStringLiteral("bytes que no son texto UTF-8"));
    // A document that is not an object gives an empty object here, so its format reads as empty
    // and the same refusal covers it.
    const QString format = document.object().value(QStringLiteral("format")).toString();
    if (!document.isObject() || format != QString::fromUtf16(kFormatName))
        return Failure{QStringLiteral("no es un modelo de boleta de este programa (no tiene \"format\": \"%1\")")
                           .arg(QString::fromUtf16(kFormatName))};
    try {
        // The top-level Reader has no location, so its failures, and those from check, read
        // without a prefix.
        Reader r(document.object(), QString());
        // The format was checked above; taking it keeps done from calling it unknown.
        r.take(u"format");
        // The version key is required and must be an integer; only versions 1 through
        // kFormatVersion are read.
        const int version = r.integer(u"version");
        if (version > kFormatVersion)
            r.fail(QStringLiteral("la guardó una versión más nueva del programa (formato %1; esta versión "
                                  "lee hasta el formato %2)")
                       .arg(version)
                       .arg(kFormatVersion));
        if (version < 1)
            r.fail(QStringLiteral("la versión del formato (%1) no existe").arg(version));
        SlipTemplate t;
        t.page = readPage(r);
        t.dataset = readDataset(r);
        // The bands key is required but may be empty; each band gets its 1-based place for
        // messages.
        const QJsonArray bands = r.array(u"bands");
        t.bands.reserve(bands.size());
        for (int i = 0; i < bands.size(); ++i)
            t.bands.push_back(readBand(bands[i], i));
        // Unknown top-level keys are reported only after every known key is read, so a missing or
        // mistyped key is reported first.
        r.done();
        // The tree is read in full before it is checked as a whole, so errors in single keys come
        // before rules that span bands, such as unique names.
        if (const Status sound = t.check(); !sound)
            r.fail(sound.error());
        return t;
    } catch (const Refusal &refusal) {
        return Failure{refusal.reason};
    }
}

namespace {

// Prefix for reasons about a file that exists; the caller appends the reason.
QString refusedFile(const QString &path)
{
    return QStringLiteral("El archivo %1 no es una boleta válida: ").arg(nativePath(path));
}

// The bytes of the template file in `path`, or why they cannot be had.
Result<QByteArray> readTemplateFile(const QString &path)
{
    // Failures are tested in this order: missing, not a regular file, not readable, too large.
    const QFileInfo info(path);
    // The program's own text for a template that is not there.
    if (!info.exists())
        return Failure{messages::fileNotFound(nativePath(path))};
    if (!info.isFile())
        return Failure{refusedFile(path) + QStringLiteral("no es un archivo.")};
    QFile file(path);
    // Both a failed open and a failed read give this same text.
    const auto unreadable = [&] {
        return Failure{
            QStringLiteral("No se puede leer el archivo %1 (%2).").arg(nativePath(path), readProblem(path, errno))};
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    // Read one byte past the limit: the size on disk may lie (special files,
    // a file still growing).
    QByteArray bytes = file.read(kMaxTemplateFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    // More than kMaxTemplateFileSize bytes means the limit was passed; the message gives the limit
    // in whole megabytes, rounded down.
    if (bytes.size() > kMaxTemplateFileSize)
        return Failure{refusedFile(path) + QStringLiteral("pasa de %1 MB.").arg(kMaxTemplateFileSize / (1024 * 1024))};
    return bytes;
}

// Puts the file prefix before the parser's reason and ends the text with a period.
Result<SlipTemplate> parseTemplateFile(const QString &path, const QByteArray &bytes)
{
    Result<SlipTemplate> t = parseTemplate(bytes);
    if (!t)
        return Failure{refusedFile(path) + t.error() + u'.'};
    return t;
}

} // namespace

// Reads and parses the file on every call; nothing is cached.
Result<SlipTemplate> loadTemplate(const QString &path)
{
    const Result<QByteArray> bytes = readTemplateFile(path);
    if (!bytes)
        return Failure{bytes.error()};
    return parseTemplateFile(path, *bytes);
}

Result<SlipTemplate> TemplateFiles::load(const QString &path)
{
    const Result<QByteArray> bytes = readTemplateFile(path);
    if (!bytes)
        return Failure{bytes.error()};
    // Reuses the last parse for this path when the bytes are identical. The file is still read on
    // every call, so a changed file is always parsed again.
    if (const auto last = m_parsed.constFind(path); last != m_parsed.cend() && last->first == *bytes)
        return last->second;
    Result<SlipTemplate> parsed = parseTemplateFile(path, *bytes);
    // Only successful parses are stored, so a broken file is parsed and reported again on each
    // call; a later successful parse replaces the stored entry.
    if (parsed)
        m_parsed.insert(path, {*bytes, *parsed});
    return parsed;
}

QByteArray serializeTemplate(const SlipTemplate &t)
{
    Members page;
    page.append({QStringLiteral("size"), str(textOf(kPaperSizes, t.page.paper))});
    // A4 writes only its size, since check fixes it at 210 × 297 and the reader fills those values
    // back in.
    if (t.page.paper == PaperSize::Custom) {
        page.append({QStringLiteral("width"), num(t.page.paperWidth)});
        page.append({QStringLiteral("height"), num(t.page.paperHeight)});
    }
    page.append({QStringLiteral("orientation"), str(textOf(kOrientations, t.page.orientation))});
    // All four margins are always written.
    page.append({QStringLiteral("margins"),
                 inlineObject({
                     {QStringLiteral("left"), num(t.page.marginLeft)},
                     {QStringLiteral("top"), num(t.page.marginTop)},
                     {QStringLiteral("right"), num(t.page.marginRight)},
                     {QStringLiteral("bottom"), num(t.page.marginBottom)},
                 })});

    Members top;
    top.append({QStringLiteral("format"), str(QString::fromUtf16(kFormatName))});
    // Always the newest version this program writes.
    top.append({QStringLiteral("version"), QString::number(kFormatVersion)});
    top.append({QStringLiteral("page"), blockObject(page, 2)});
    // A missing dataset is left out, and the reader reads its absence back as no dataset.
    if (t.dataset)
        top.append({QStringLiteral("dataset"),
                    inlineObject({{QStringLiteral("name"), str(t.dataset->name)},
                                  {QStringLiteral("table"), str(t.dataset->table)}})});
    QStringList bands;
    for (const Band &band : t.bands)
        bands.append(bandJson(band, 4));
    // The bands array sits at indent 2, and each band object at indent 4.
    top.append({QStringLiteral("bands"), blockArray(bands, 2)});
    // Ends with a newline and is encoded as UTF-8 without a BOM.
    return (blockObject(top, 0) + u'\n').toUtf8();
}

Status saveTemplate(const SlipTemplate &t, const QString &path)
{
    // Runs check before writing, so a template that check refuses is never saved; loading runs the
    // same check again.
    if (const Status sound = t.check(); !sound)
        return Failure{QStringLiteral("No se guardó la boleta en %1: %2.").arg(nativePath(path), sound.error())};
    // The reason from writeWhole is shown inside parentheses.
    if (const Status written = textfile::writeWhole(path, serializeTemplate(t)); !written)
        return Failure{QStringLiteral("No se pudo guardar el archivo %1 (%2).").arg(nativePath(path), written.error())};
    return {};
}

// Only tests that a path is set and that it names an existing regular file; the contents are
// neither read nor parsed.
Status checkAssignedTemplate(const QString &path)
{
    if (path.isEmpty())
        return Failure{messages::noSlipTemplate()};
    if (!QFileInfo(path).isFile())
        return Failure{messages::fileNotFound(QDir::toNativeSeparators(path))};
    return {};
}

} // namespace irvalta::templates

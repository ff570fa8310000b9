/*
 * Validates and edits slip templates held as plain values. check applies the page rules, then the
 * dataset rules, then band order, band height and each component's rules, and stops at the first
 * broken one with a Spanish reason that names the place through bandText and componentText. Most
 * edits go through apply: it changes a copy, runs check on the copy and only then replaces the
 * template, so a refused edit changes nothing. remove and removeBand erase in place without that
 * copy. Lookups by name ignore case, matching the uniqueness rule check enforces.
 */
#include "templates/SlipTemplate.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace irvalta::templates {
namespace {

// Bounds that keep a hand-written or damaged file from asking the engine for
// absurd work; no real slip comes near them.
constexpr double kMaxLength = 2000; // mm, any position or size
// Smallest side of the sheet; checkPage applies it to paperWidth and paperHeight alike.
constexpr double kMinPaper = 20;    // mm
// Pen widths run from 0, which draws no stroke, up to this many millimetres.
constexpr double kMaxPenWidth = 20; // mm
// Font sizes in points; checkFont accepts both ends of the range.
constexpr double kMinPointSize = 1;
constexpr double kMaxPointSize = 400;

// Wraps a text in double quotes for messages only; nothing inside is escaped.
QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Message text for a band, numbered from 1 for the reader, so index 0 shows as band 1 followed by
// the engine's name of its kind.
QString bandText(const SlipTemplate &t, int band)
{
    return QStringLiteral("la banda %1 (%2)").arg(band + 1).arg(bandKindName(t.bands[band].kind));
}

// Names a component by its quoted name when it has one, otherwise by its 1-based place and its
// kind, and then adds its band. The reference must be valid, because it is used to index without
// any bounds test.
QString componentText(const SlipTemplate &t, ComponentRef ref)
{
    const Component &c = t.bands[ref.band].components[ref.index];
    const QString who = c.name.isEmpty()
        ? QStringLiteral("el componente %1 (%2)").arg(ref.index + 1).arg(componentKindName(c.kind()))
        : QStringLiteral("el componente ") + quoted(c.name);
    return who + QStringLiteral(" de ") + bandText(t, ref.band);
}

// Inclusive range test that also refuses NaN and infinities, so a non-finite length from a file
// fails every range rule below.
bool inRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// Up to six significant digits and then the unit, so 210 shows as "210 mm" and 12.3 as "12.3 mm".
QString lengthText(double value)
{
    return QString::number(value, 'g', 6) + QStringLiteral(" mm");
}

// Rounds to the nearest hundredth: 12.3456 becomes 1234.56, then 1235, then 12.35. Non-finite
// values pass through unchanged, so that check can refuse them.
double snap(double mm)
{
    // Kept to 0.01 mm so that repeated arrow-key steps do not collect
    // binary fractions such as 12.300000000000001 in the file.
    return std::isfinite(mm) ? std::round(mm * 100) / 100 : mm;
}

// Only ASCII letters, digits and underscores, not starting with a digit: "Total_2" passes, while
// "2Total" and "Año" fail. The pattern is compiled once and reused.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Compares the leading bytes with the PNG and JPEG file signatures; the rest of the image is not
// decoded.
bool isPngOrJpeg(const QByteArray &data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n") || data.startsWith("\xff\xd8\xff");
}

// Tests run in this order: a non-blank family, a size within kMinPointSize..kMaxPointSize, a
// charset that fits in a byte, and a valid colour. The first failure is returned.
Status checkFont(const Font &f)
{
    if (f.family.trimmed().isEmpty())
        return Failure{QStringLiteral("la fuente no tiene nombre")};
    if (!inRange(f.pointSize, kMinPointSize, kMaxPointSize))
        return Failure{QStringLiteral("el tamaño de la fuente (%1) no está entre %2 y %3 puntos")
                           .arg(f.pointSize)
                           .arg(kMinPointSize)
                           .arg(kMaxPointSize)};
    if (f.charset < 0 || f.charset > 255)
        return Failure{QStringLiteral("el juego de caracteres %1 no está entre 0 y 255").arg(f.charset)};
    if (!f.color.isValid())
        return Failure{QStringLiteral("la fuente no tiene color")};
    return {};
}

// A width of 0 is accepted; the colour must be valid even then.
Status checkPen(const Pen &p)
{
    if (!inRange(p.width, 0, kMaxPenWidth))
        return Failure{
            QStringLiteral("el grosor del trazo (%1) no está entre 0 y %2 mm").arg(p.width).arg(kMaxPenWidth)};
    if (!p.color.isValid())
        return Failure{QStringLiteral("el trazo no tiene color")};
    return {};
}

// The component on its own: box and content.
Status checkComponent(const Component &c, bool hasDataset)
{
    // Position and size must each lie in 0..kMaxLength. check never compares a box with its band's
    // or the page's size, only with these bounds.
    const Box &b = c.box;
    if (!inRange(b.left, 0, kMaxLength) || !inRange(b.top, 0, kMaxLength))
        return Failure{QStringLiteral("la posición (%1, %2) no está entre 0 y %3")
                           .arg(lengthText(b.left), lengthText(b.top), lengthText(kMaxLength))};
    if (!inRange(b.width, 0, kMaxLength) || !inRange(b.height, 0, kMaxLength))
        return Failure{QStringLiteral("el tamaño (%1 × %2) no está entre 0 y %3")
                           .arg(lengthText(b.width), lengthText(b.height), lengthText(kMaxLength))};

    // Labels, memos and data fields must be named, and a name given to any kind must be an
    // identifier. Uniqueness is tested later in SlipTemplate::check, which sees every band.
    const bool needsName = c.kind() == ComponentKind::Label || c.kind() == ComponentKind::Memo
        || c.kind() == ComponentKind::DataField;
    if (c.name.isEmpty() && needsName)
        return Failure{QStringLiteral("no tiene nombre (las etiquetas, los memos y los campos de datos lo necesitan)")};
    if (!c.name.isEmpty() && !isIdentifier(c.name))
        return Failure{QStringLiteral("el nombre %1 no es válido: empieza con una letra o \"_\" y sigue con "
                                      "letras sin acentos, dígitos o \"_\", sin espacios")
                           .arg(quoted(c.name))};

    // Only the three text kinds have a style, so only their font is checked.
    if (const TextStyle *style = c.textStyle())
        if (Status font = checkFont(style->font); !font)
            return font;

    // A data field needs a non-blank field name, a mask from pictureMasks() or no mask at all, and
    // a dataset on the template; the dataset test comes last.
    if (const auto *field = std::get_if<DataField>(&c.content)) {
        if (field->field.trimmed().isEmpty())
            return Failure{QStringLiteral("no dice qué campo muestra")};
        if (!field->mask.isEmpty() && !pictureMasks().contains(field->mask))
            return Failure{QStringLiteral("la máscara %1 no es una de las admitidas (%2)")
                               .arg(quoted(field->mask), pictureMasks().join(QStringLiteral(", ")))};
        if (!hasDataset)
            return Failure{
                QStringLiteral("muestra el campo %1 pero la boleta no tiene tabla de datos").arg(quoted(field->field))};
    } else if (const auto *rect = std::get_if<Rectangle>(&c.content)) {
        return checkPen(rect->pen);
    } else if (const auto *line = std::get_if<Line>(&c.content)) {
        return checkPen(line->pen);
    } else if (const auto *image = std::get_if<Image>(&c.content)) {
        // Only the signature is tested here; the picture itself is not decoded.
        if (!isPngOrJpeg(image->data))
            return Failure{QStringLiteral("la imagen no es PNG ni JPEG")};
    }
    return {};
}

Status checkPage(const Page &p)
{
    // Both sides of the sheet, as held in portrait, must lie within kMinPaper..kMaxLength.
    if (!inRange(p.paperWidth, kMinPaper, kMaxLength) || !inRange(p.paperHeight, kMinPaper, kMaxLength))
        return Failure{QStringLiteral("la hoja (%1 × %2) no está entre %3 y %4 de lado")
                           .arg(lengthText(p.paperWidth), lengthText(p.paperHeight), lengthText(kMinPaper),
                                lengthText(kMaxLength))};
    // An A4 sheet must carry its exact size; a custom sheet may take any size in range.
    if (p.paper == PaperSize::A4 && (p.paperWidth != 210 || p.paperHeight != 297))
        return Failure{QStringLiteral("la hoja A4 mide 210 × 297 mm, no %1 × %2")
                           .arg(lengthText(p.paperWidth), lengthText(p.paperHeight))};
    // Each margin must be in range on its own; the next test checks the four of them together
    // against the sheet.
    for (const double m : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (!inRange(m, 0, kMaxLength))
            return Failure{
                QStringLiteral("el margen de %1 no está entre 0 y %2").arg(lengthText(m), lengthText(kMaxLength))};
    // The printable size takes orientation into account. A 210 × 297 portrait sheet with 10 mm
    // margins leaves 190 × 277. Margins of 100 left and 110 right leave 0 and are refused.
    if (p.printableWidth() <= 0 || p.printableHeight() <= 0)
        return Failure{QStringLiteral("los márgenes no dejan lugar para imprimir en la hoja")};
    return {};
}

} // namespace

// checkComponent matches masks exactly, case and spacing included.
const QStringList &pictureMasks()
{
    static const QStringList masks{QStringLiteral("#0.00"), QStringLiteral("#,##0.00"), QStringLiteral("$ #,##0.00"),
                                   QStringLiteral("0.00%"), QStringLiteral("0.000%")};
    return masks;
}

// Each kind maps one to one; the final return is reached only for a value outside the enumeration.
report::BandKind engineBandKind(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return report::BandKind::Title;
    case BandKind::ColumnHeader:
        return report::BandKind::ColumnHeader;
    case BandKind::Detail:
        return report::BandKind::Detail;
    case BandKind::Summary:
        return report::BandKind::Summary;
    case BandKind::PageFooter:
        return report::BandKind::PageFooter;
    }
    return report::BandKind::Detail;
}

QString bandKindName(BandKind kind)
{
    return report::bandKindName(engineBandKind(kind));
}

// Uppercases only the first character and leaves the rest as the engine names it.
QString bandKindTitle(BandKind kind)
{
    QString text = bandKindName(kind);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Lower-case Spanish names; a value outside the enumeration gives an empty text.
QString componentKindName(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Label:
        return QStringLiteral("etiqueta");
    case ComponentKind::Memo:
        return QStringLiteral("memo");
    case ComponentKind::DataField:
        return QStringLiteral("campo de datos");
    case ComponentKind::Rectangle:
        return QStringLiteral("rectángulo");
    case ComponentKind::Line:
        return QStringLiteral("línea");
    case ComponentKind::Image:
        return QStringLiteral("imagen");
    }
    return {};
}

// Reuses the non-const overload and hands its pointer back as const, so nothing is written through
// it here.
const TextStyle *Component::textStyle() const
{
    return const_cast<Component *>(this)->textStyle();
}

// Points into the variant's active alternative, so writing through the pointer changes the
// component itself.
TextStyle *Component::textStyle()
{
    if (auto *l = std::get_if<Label>(&content))
        return &l->style;
    if (auto *m = std::get_if<Memo>(&content))
        return &m->style;
    if (auto *f = std::get_if<DataField>(&content))
        return &f->style;
    return nullptr;
}

// Landscape swaps the sides of the sheet: A4 in landscape is 297 wide and 210 high.
double Page::width() const
{
    return orientation == Orientation::Portrait ? paperWidth : paperHeight;
}

double Page::height() const
{
    return orientation == Orientation::Portrait ? paperHeight : paperWidth;
}

Status SlipTemplate::check() const
{
    // The page is checked first, because band heights below are measured against its printable
    // height.
    if (const Status pageSound = checkPage(page); !pageSound)
        return Failure{QStringLiteral("la página: ") + pageSound.error()};
    // A dataset needs an identifier as its name and must stand on kSettlementTable; the table name
    // is compared without regard to case.
    if (dataset) {
        if (!isIdentifier(dataset->name))
            return Failure{QStringLiteral("la tabla de datos tiene un nombre no válido: ") + quoted(dataset->name)};
        if (dataset->table.compare(QString::fromUtf16(kSettlementTable), Qt::CaseInsensitive) != 0)
            return Failure{QStringLiteral("la tabla de datos está sobre %1; solo puede estar sobre %2")
                               .arg(quoted(dataset->table), quoted(QString::fromUtf16(kSettlementTable)))};
    }

    // Case-folded names map to the message text of the component that holds them, so "Total"
    // followed by "TOTAL" is reported with both places.
    QHash<QString, QString> seen; // folded name -> who has it
    for (int b = 0; b < int(bands.size()); ++b) {
        const Band &band = bands[b];
        // Band kinds must strictly increase from one band to the next. Equal neighbours mean a
        // duplicate, a smaller kind means wrong order: Title then Detail passes, while Detail then
        // Title fails at band 2.
        if (b > 0 && int(band.kind) <= int(bands[b - 1].kind))
            return Failure{band.kind == bands[b - 1].kind
                               ? QStringLiteral("hay dos bandas de tipo %1").arg(bandKindName(band.kind))
                               : QStringLiteral("%1 debe ir antes que la banda de tipo %2")
                                     .arg(bandText(*this, b), bandKindName(bands[b - 1].kind))};
        // Each band alone must be taller than 0 and no taller than the printable height; for A4
        // portrait with 10 mm margins that is at most 277 mm. The bands' heights are not added up.
        if (!inRange(band.height, 0, page.printableHeight()) || band.height == 0)
            return Failure{QStringLiteral("%1 mide %2 de alto; debe medir más de 0 y no más que el alto "
                                          "imprimible de la página (%3)")
                               .arg(bandText(*this, b), lengthText(band.height), lengthText(page.printableHeight()))};
        for (int i = 0; i < int(band.components.size()); ++i) {
            const Component &c = band.components[i];
            const QString who = componentText(*this, {b, i});
            // Component rules come first, then name uniqueness; unnamed components skip the
            // uniqueness test.
            if (const Status sound = checkComponent(c, dataset.has_value()); !sound)
                return Failure{who + QStringLiteral(": ") + sound.error()};
            if (c.name.isEmpty())
                continue;
            const QString key = c.name.toCaseFolded();
            if (const auto it = seen.constFind(key); it != seen.constEnd())
                return Failure{QStringLiteral("el nombre %1 está repetido (%2 y %3); los nombres no distinguen "
                                              "mayúsculas de minúsculas")
                                   .arg(quoted(c.name), it.value(), who)};
            seen.insert(key, who);
        }
    }
    return {};
}

// Scans the bands, and the components within each, in order and returns the first match. check
// keeps names unique, so a sound template has at most one match.
std::optional<ComponentRef> SlipTemplate::locate(QStringView name) const
{
    if (name.isEmpty())
        return std::nullopt;
    for (int b = 0; b < int(bands.size()); ++b)
        for (int i = 0; i < int(bands[b].components.size()); ++i)
            if (name.compare(bands[b].components[i].name, Qt::CaseInsensitive) == 0)
                return ComponentRef{b, i};
    return std::nullopt;
}

const Component *SlipTemplate::find(QStringView name) const
{
    const auto ref = locate(name);
    return ref ? &bands[ref->band].components[ref->index] : nullptr;
}

Component *SlipTemplate::find(QStringView name)
{
    const auto ref = locate(name);
    return ref ? &bands[ref->band].components[ref->index] : nullptr;
}

// Returns the first band of the kind; check allows at most one.
std::optional<int> SlipTemplate::bandOf(BandKind kind) const
{
    for (int b = 0; b < int(bands.size()); ++b)
        if (bands[b].kind == kind)
            return b;
    return std::nullopt;
}

// True only when both indices fall inside the current vectors; every edit that takes a reference
// tests this first.
bool SlipTemplate::holds(ComponentRef ref) const
{
    return ref.band >= 0 && ref.band < int(bands.size()) && ref.index >= 0
        && ref.index < int(bands[ref.band].components.size());
}

// Edits a copy and keeps it only when the copy is sound: one rule set for
// loading, saving and editing, and no half-applied edit. Copies are cheap:
// texts and image bytes are shared until written.
template <typename Edit>
Status SlipTemplate::apply(Edit edit)
{
    // The edit changes only the copy; *this is touched only by the final move.
    SlipTemplate copy = *this;
    // An edit's own failure is returned without running check, as addBand does for a duplicate
    // kind.
    if (Status edited = edit(copy); !edited)
        return edited;
    // The whole template is checked, not just the edited part, so any edit on a template that is
    // already unsound is refused as well.
    if (Status sound = copy.check(); !sound)
        return sound;
    *this = std::move(copy);
    return {};
}

namespace {
// Shared reasons for a reference that holds refuses and for a band index out of bounds.
const QString kNoComponent = QStringLiteral("no hay tal componente");
const QString kNoBand = QStringLiteral("no hay tal banda");
} // namespace

// Both coordinates are snapped before the check; a negative position or one beyond kMaxLength is
// refused by checkComponent.
Status SlipTemplate::moveTo(ComponentRef ref, double left, double top)
{
    if (!holds(ref))
        return Failure{kNoComponent};
    return apply([&](SlipTemplate &t) {
        Box &box = t.bands[ref.band].components[ref.index].box;
        box.left = snap(left);
        box.top = snap(top);
        return Status();
    });
}

// A width or height of zero passes; only negative, non-finite or over-kMaxLength sizes are
// refused.
Status SlipTemplate::resize(ComponentRef ref, double width, double height)
{
    if (!holds(ref))
        return Failure{kNoComponent};
    return apply([&](SlipTemplate &t) {
        Box &box = t.bands[ref.band].components[ref.index].box;
        box.width = snap(width);
        box.height = snap(height);
        return Status();
    });
}

// The new name must pass the identifier rule and the case-free uniqueness rule; an empty name is
// refused only for the text kinds.
Status SlipTemplate::rename(ComponentRef ref, const QString &name)
{
    if (!holds(ref))
        return Failure{kNoComponent};
    return apply([&](SlipTemplate &t) {
        t.bands[ref.band].components[ref.index].name = name;
        return Status();
    });
}

// Replaces the whole component, so the kind may change too: turning a label into a data field then
// requires a dataset.
Status SlipTemplate::replace(ComponentRef ref, const Component &component)
{
    if (!holds(ref))
        return Failure{kNoComponent};
    return apply([&](SlipTemplate &t) {
        t.bands[ref.band].components[ref.index] = component;
        return Status();
    });
}

// The new component goes last in its band, so it draws over the others. After a successful apply
// its reference is the band's last index.
Result<ComponentRef> SlipTemplate::add(int band, const Component &component)
{
    if (band < 0 || band >= int(bands.size()))
        return Failure{kNoBand};
    Status added = apply([&](SlipTemplate &t) {
        t.bands[band].components.push_back(component);
        return Status();
    });
    if (!added)
        return Failure{added.error()};
    return ComponentRef{band, int(bands[band].components.size()) - 1};
}

// Erases in place without apply. The components after it in the band shift down by one, so a
// reference to one of them now names its successor.
Status SlipTemplate::remove(ComponentRef ref)
{
    if (!holds(ref))
        return Failure{kNoComponent};
    auto &list = bands[ref.band].components;
    list.erase(list.begin() + ref.index);
    return {};
}

// The height is snapped and then checked against the page's printable height.
Status SlipTemplate::setBandHeight(int band, double height)
{
    if (band < 0 || band >= int(bands.size()))
        return Failure{kNoBand};
    return apply([&](SlipTemplate &t) {
        t.bands[band].height = snap(height);
        return Status();
    });
}

// Refuses a kind that is already present, then inserts before the first band of a later kind so
// the order check passes: adding Detail to Title, Summary puts it between them.
Status SlipTemplate::addBand(BandKind kind, double height)
{
    return apply([&](SlipTemplate &t) -> Status {
        if (t.bandOf(kind))
            return Failure{QStringLiteral("ya hay una banda de tipo %1").arg(bandKindName(kind))};
        auto at = t.bands.begin();
        while (at != t.bands.end() && int(at->kind) < int(kind))
            ++at;
        Band band;
        band.kind = kind;
        band.height = snap(height);
        t.bands.insert(at, band);
        return {};
    });
}

// Erases in place; the indices of the bands after it shift down by one.
Status SlipTemplate::removeBand(int band)
{
    if (band < 0 || band >= int(bands.size()))
        return Failure{kNoBand};
    bands.erase(bands.begin() + band);
    return {};
}

// A new page can break band heights: a smaller sheet or wider margins that leave less than a
// band's height are refused.
Status SlipTemplate::setPage(const Page &newPage)
{
    return apply([&](SlipTemplate &t) {
        t.page = newPage;
        return Status();
    });
}

// Removing the dataset is refused while any data field remains, since checkComponent requires one
// for each data field.
Status SlipTemplate::setDataset(const std::optional<Dataset> &newDataset)
{
    return apply([&](SlipTemplate &t) {
        t.dataset = newDataset;
        return Status();
    });
}

} // namespace irvalta::templates

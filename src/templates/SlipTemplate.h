#pragma once

#include "report/Band.h"

#include "util/Result.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <variant>
#include <vector>

namespace irvalta::templates {

// The office's slip template as a plain value: the page, the bands from top
// to bottom and, in each band, its components in drawing order (a later one
// is drawn over an earlier one). docs/slip-template.md describes the file.
//
// Units: every length is in millimetres; a component's box is relative to
// the top-left corner of its band, whose left edge is the page's left
// margin. Font sizes are in points.

// How the file names itself, and the newest version this program reads and
// writes. A change of meaning of any key needs a new version.
inline constexpr char16_t kFormatName[] = u"irvalta-boleta";
inline constexpr int kFormatVersion = 1;
// The only table a template's dataset may stand on.
inline constexpr char16_t kSettlementTable[] = u"Liquidacion.DB";
inline constexpr char16_t kSettlementDataset[] = u"Liquidacion";

struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Box &) const = default;
};

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Windows character set number: 0 ANSI, 1 default, 2 symbol (the
    // bar-code font is used with 2).
    int charset = 1;
    QColor color = QColor(0, 0, 0);
    bool operator==(const Font &) const = default;
};

enum class Alignment { Left, Center, Right };

// What the three text components share.
struct TextStyle {
    Font font;
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
    // The box lengthens downwards to hold all its lines (wrapped ones too)
    // and the band grows with it; otherwise lines below the box are dropped.
    bool autoSize = false;
    QColor background; // invalid: transparent
    bool operator==(const TextStyle &) const = default;
};

struct Pen {
    double width = 0.2; // mm; 0 draws no line (a rectangle without outline)
    QColor color = QColor(0, 0, 0);
    bool operator==(const Pen &) const = default;
};

struct Label {
    QString caption;
    TextStyle style;
    bool operator==(const Label &) const = default;
};

struct Memo {
    QStringList lines;
    TextStyle style;
    bool operator==(const Memo &) const = default;
};

// Shows a field of the current row of the template's dataset.
struct DataField {
    QString field;
    // One of pictureMasks(), such as "#,##0.00"; empty: the value as it is.
    QString mask;
    TextStyle style;
    bool operator==(const DataField &) const = default;
};

struct Rectangle {
    Pen pen;
    QColor fill; // invalid: not filled
    bool operator==(const Rectangle &) const = default;
};

// A line is drawn inside its box: along its middle (horizontal, vertical) or
// along a diagonal, so that it is moved and resized like any other box.
enum class LineDirection { Horizontal, Vertical, Down, Up };

struct Line {
    Pen pen;
    LineDirection direction = LineDirection::Horizontal;
    bool operator==(const Line &) const = default;
};

// An image kept inside the template, as the PNG or JPEG file's bytes.
struct Image {
    QByteArray data;
    bool keepAspect = true; // false: stretched to fill the box
    bool operator==(const Image &) const = default;
};

// The kinds in the order of the alternatives of Component::content.
enum class ComponentKind { Label, Memo, DataField, Rectangle, Line, Image };

struct Component {
    // A name is needed by labels, memos and data fields (the slip filling
    // and the editor address them by it) and optional for the rest. It is an
    // identifier (a letter or "_", then letters, digits or "_") unique in the
    // template without regard to case.
    QString name;
    Box box;
    std::variant<Label, Memo, DataField, Rectangle, Line, Image> content;

    ComponentKind kind() const { return ComponentKind(content.index()); }
    // Null for rectangles, lines and images.
    const TextStyle *textStyle() const;
    TextStyle *textStyle();
    bool operator==(const Component &) const = default;
};

// The band kinds a template may use, each at most once, printed in this
// order whatever their order in the file.
enum class BandKind { Title, ColumnHeader, Detail, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    QColor background; // invalid: transparent
    std::vector<Component> components;
    bool operator==(const Band &) const = default;
};

enum class PaperSize { A4, Custom };
enum class Orientation { Portrait, Landscape };

struct Page {
    PaperSize paper = PaperSize::A4;
    // The sheet as held in portrait; A4 is 210 x 297.
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    double width() const; // as printed, orientation applied
    double height() const;
    double printableWidth() const { return width() - marginLeft - marginRight; }
    double printableHeight() const { return height() - marginTop - marginBottom; }
    bool operator==(const Page &) const = default;
};

// The template's own table, whose filter the document run sets per owner.
struct Dataset {
    QString name = QString::fromUtf16(kSettlementDataset);
    QString table = QString::fromUtf16(kSettlementTable);
    bool operator==(const Dataset &) const = default;
};

// Where a component stands: its band and its place in the band's list.
struct ComponentRef {
    int band = -1;
    int index = -1;
    bool operator==(const ComponentRef &) const = default;
};

struct SlipTemplate {
    Page page;
    std::optional<Dataset> dataset;
    std::vector<Band> bands;

    bool operator==(const SlipTemplate &) const = default;

    // Fails with the first rule the template breaks, as a Spanish reason
    // naming the band and component ("el componente \"X\" de la banda 2
    // (detalle): ..."). Loading and saving refuse what this refuses.
    Status check() const;

    // Look-up by name without regard to case; nothing for an empty or
    // unknown name.
    std::optional<ComponentRef> locate(QStringView name) const;
    const Component *find(QStringView name) const;
    Component *find(QStringView name);
    // The band of the kind, if the template has one.
    std::optional<int> bandOf(BandKind kind) const;

    // Edits for the editor. Each one either applies whole, or fails with the
    // Spanish reason and leaves the template as it was (a sound template
    // thus stays sound). A reference that does not name a component is
    // refused. moveTo, resize and setBandHeight keep lengths to 0.01 mm.
    Status moveTo(ComponentRef ref, double left, double top);
    Status resize(ComponentRef ref, double width, double height);
    Status rename(ComponentRef ref, const QString &name);
    // Sets every property at once (name, box and content).
    Status replace(ComponentRef ref, const Component &component);
    // Appends to the band, drawn over what is there; gives where it went.
    Result<ComponentRef> add(int band, const Component &component);
    Status remove(ComponentRef ref);
    Status setBandHeight(int band, double height);
    Status addBand(BandKind kind, double height);
    Status removeBand(int band);
    Status setPage(const Page &page);
    Status setDataset(const std::optional<Dataset> &dataset);

private:
    template <typename Edit>
    Status apply(Edit edit);
    bool holds(ComponentRef ref) const;
};

// The picture masks a data field may use.
const QStringList &pictureMasks();

// The report engine's band kind a slip band is laid out as.
report::BandKind engineBandKind(BandKind kind);

// Spanish names used in messages: the engine's name of the band kind.
QString bandKindName(BandKind kind);
// The same with a capital, for a menu entry or a band's tag.
QString bandKindTitle(BandKind kind);
QString componentKindName(ComponentKind kind);

} // namespace irvalta::templates

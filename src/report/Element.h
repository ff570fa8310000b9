#pragma once

#include "util/Formats.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

namespace irvalta::report {

class RowSource;

enum class ElementKind {
    Label,      // fixed text: `text`
    DataField,  // the field named `text` of the band's rows (or of `source`), through `mask`
    Expression, // the expression `text` over the band's rows, through `mask` (see Expression.h)
    Memo,       // the lines of `lines`
    Rectangle,  // `rect` filled with `fill`, outlined with `pen` when penWidth > 0
    Line,       // from rect.topLeft() to rect.bottomRight() (rect may have a negative size)
    Image,      // `image` scaled into `rect`
};

enum class Align { Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

// A text element in this font is drawn as the interleaved 2 of 5 bar code
// of the digit pairs its text carries (see Barcode.h), not as text.
QString barcodeFontFamily();
bool isBarcodeFont(const FontSpec &font);

// One positioned element of a band. A plain aggregate, so that page layouts
// can be written as tables; the factories below fill the usual fields.
// Geometry is in millimetres from the band's top-left corner.
struct Element {
    ElementKind kind = ElementKind::Label;
    QString name{}; // for hooks: Section::element(name)
    QRectF rect{};  // the element's box
    bool visible = true;

    // Text elements (Label, DataField, Expression, Memo).
    QString text{};
    QStringList lines{}; // Memo only
    FontSpec font{};
    QColor color = Qt::black;
    Align align = Align::Left; // of each line within the box
    bool alignToBand = false;  // the box spans the band's whole width
    bool wordWrap = false;     // wrap lines at the box width
    bool grows = false;        // the band stretches to hold all lines; otherwise lines below the box are dropped
    bool shrinkToFit = false;  // a line wider than the box is drawn in a smaller size that fits it, never cut
    bool transparent = true;   // false: the box is first filled with `background`
    QColor background = Qt::white;
    std::optional<formats::Mask> mask{}; // DataField and Expression values
    const RowSource *source = nullptr;   // DataField: null reads the band's rows

    // Shapes.
    QColor fill{};          // Rectangle: invalid means no fill
    QColor pen = Qt::black; // outline of a Rectangle, colour of a Line
    double penWidth = 0.2;  // mm; 0 draws no outline

    QImage image{};

    static Element label(const QRectF &rect, const QString &text, const FontSpec &font = {});
    static Element field(const QRectF &rect, const QString &field, const FontSpec &font = {},
                         std::optional<formats::Mask> mask = std::nullopt);
    static Element expression(const QRectF &rect, const QString &expression, const FontSpec &font = {},
                              std::optional<formats::Mask> mask = std::nullopt);
    static Element memo(const QRectF &rect, const QStringList &lines, const FontSpec &font = {});
    static Element rectangle(const QRectF &rect, const QColor &fill, const QColor &pen = {}, double penWidth = 0);
    static Element line(const QPointF &from, const QPointF &to, const QColor &color = Qt::black, double width = 0.2);
    static Element picture(const QRectF &rect, const QImage &image);
};

} // namespace irvalta::report

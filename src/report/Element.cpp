/*
 * Builds Element values of each kind by filling its kind, box and the fields that kind uses. The
 * field, expression and memo factories start from label, so they inherit its box and font and
 * change only their own fields. A separate case-insensitive check decides whether a font family is
 * the barcode font.
 */
#include "report/Element.h"

namespace irvalta::report {

QString barcodeFontFamily()
{
    return QStringLiteral("I25HRd");
}

bool isBarcodeFont(const FontSpec &font)
{
    // The comparison ignores case, so a family written in any case counts as the barcode font.
    return font.family.compare(barcodeFontFamily(), Qt::CaseInsensitive) == 0;
}

Element Element::label(const QRectF &rect, const QString &text, const FontSpec &font)
{
    Element e;
    e.kind = ElementKind::Label;
    e.rect = rect;
    e.text = text;
    e.font = font;
    return e;
}

Element Element::field(const QRectF &rect, const QString &field, const FontSpec &font,
                       std::optional<formats::Mask> mask)
{
    // Starting from label sets the box, the font and the field name in `text` in one place; only
    // the kind and the mask differ.
    Element e = label(rect, field, font);
    e.kind = ElementKind::DataField;
    e.mask = mask;
    return e;
}

Element Element::expression(const QRectF &rect, const QString &expression, const FontSpec &font,
                            std::optional<formats::Mask> mask)
{
    Element e = label(rect, expression, font);
    e.kind = ElementKind::Expression;
    e.mask = mask;
    return e;
}

Element Element::memo(const QRectF &rect, const QStringList &lines, const FontSpec &font)
{
    // A memo leaves `text` empty because its content lives in `lines`, and it wraps at the box
    // width by default.
    Element e = label(rect, QString(), font);
    e.kind = ElementKind::Memo;
    e.lines = lines;
    e.wordWrap = true;
    return e;
}

Element Element::rectangle(const QRectF &rect, const QColor &fill, const QColor &pen, double penWidth)
{
    Element e;
    e.kind = ElementKind::Rectangle;
    e.rect = rect;
    e.fill = fill;
    e.pen = pen;
    // An invalid pen colour forces the width to 0, so no outline is drawn whatever width was
    // passed.
    e.penWidth = pen.isValid() ? penWidth : 0;
    return e;
}

Element Element::line(const QPointF &from, const QPointF &to, const QColor &color, double width)
{
    Element e;
    e.kind = ElementKind::Line;
    // QRectF(from, to) keeps the points as its corners without normalising. For example, from
    // (10,5) to (2,8) gives x=10, y=5, width -8 and height 3, so topLeft() and bottomRight()
    // return the two end points.
    e.rect = QRectF(from, to);
    e.pen = color;
    e.penWidth = width;
    return e;
}

Element Element::picture(const QRectF &rect, const QImage &image)
{
    Element e;
    e.kind = ElementKind::Image;
    e.rect = rect;
    e.image = image;
    return e;
}

} // namespace irvalta::report

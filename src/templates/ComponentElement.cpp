/*
 * Converts one template component into a report engine element. The component's kind picks the
 * element factory, and the geometry is adjusted for lines and for images that keep their aspect.
 * When the component has a text style, that style then overrides the font, colour, alignment,
 * growth and background. The helpers in the anonymous namespace serve only toElement.
 */
#include "templates/ComponentElement.h"

#include <QImage>

namespace irvalta::templates {
namespace {

report::Align engineAlign(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return report::Align::Left;
    case Alignment::Center:
        return report::Align::Center;
    case Alignment::Right:
        return report::Align::Right;
    }
    // Fallback for a value outside the listed alignments.
    return report::Align::Left;
}

std::optional<formats::Mask> engineMask(const QString &mask)
{
    // The same order as pictureMasks().
    static const formats::Mask masks[] = {formats::Mask::Plain, formats::Mask::Grouped, formats::Mask::DollarGrouped,
                                          formats::Mask::Percent2, formats::Mask::Percent3};
    // The string's position in pictureMasks() selects the engine mask at the same position in the
    // array above; a string not in that list gives no engine mask.
    const qsizetype i = pictureMasks().indexOf(mask);
    if (i < 0)
        return std::nullopt;
    return masks[i];
}

void applyStyle(report::Element &e, const TextStyle &style)
{
    e.font.family = style.font.family;
    e.font.pointSize = style.font.pointSize;
    e.font.bold = style.font.bold;
    e.font.italic = style.font.italic;
    e.font.underline = style.font.underline;
    e.color = style.font.color;
    e.align = engineAlign(style.alignment);
    e.wordWrap = style.wordWrap;
    e.grows = style.autoSize;
    // An invalid background colour means no fill, and the element then keeps whatever background
    // its factory gave it.
    e.transparent = !style.background.isValid();
    if (style.background.isValid())
        e.background = style.background;
}

// The line through the box: its middle for horizontal and vertical lines,
// a diagonal otherwise. The engine draws from the top-left to the
// bottom-right corner of the element's rect, which may be negative.
QRectF lineRect(const Box &b, LineDirection direction)
{
    switch (direction) {
    case LineDirection::Horizontal:
        return QRectF(b.left, b.top + b.height / 2, b.width, 0);
    case LineDirection::Vertical:
        return QRectF(b.left + b.width / 2, b.top, 0, b.height);
    case LineDirection::Down:
        return QRectF(b.left, b.top, b.width, b.height);
    case LineDirection::Up:
        // Built from two points, so the rect runs from the bottom-left corner to the top-right one
        // with a negative height. For example, top 10 and height 20 give a rect with top 30 and
        // height -20, and the engine's top-left to bottom-right stroke then rises.
        return QRectF(QPointF(b.left, b.top + b.height), QPointF(b.left + b.width, b.top));
    }
    return {};
}

// The largest rect of the image's proportions centred in the box.
QRectF fittedRect(const QRectF &box, const QSize &imageSize)
{
    if (imageSize.isEmpty() || box.isEmpty())
        return box;
    // Scaling by the smaller ratio keeps both sides inside the box. For example, a 200x100 image
    // in a 50x50 box scales by 0.25 to 50x25, centred with 12.5 above and below.
    const double scale = std::min(box.width() / imageSize.width(), box.height() / imageSize.height());
    QRectF r(0, 0, imageSize.width() * scale, imageSize.height() * scale);
    r.moveCenter(box.center());
    return r;
}

} // namespace

report::Element toElement(const Component &c)
{
    const QRectF rect(c.box.left, c.box.top, c.box.width, c.box.height);
    report::Element e;
    switch (c.kind()) {
    case ComponentKind::Label:
        e = report::Element::label(rect, std::get<Label>(c.content).caption);
        break;
    case ComponentKind::Memo:
        e = report::Element::memo(rect, std::get<Memo>(c.content).lines);
        break;
    case ComponentKind::DataField: {
        const auto &field = std::get<DataField>(c.content);
        e = report::Element::field(rect, field.field, {}, engineMask(field.mask));
        break;
    }
    case ComponentKind::Rectangle: {
        const auto &r = std::get<Rectangle>(c.content);
        e = report::Element::rectangle(rect, r.fill, r.pen.color, r.pen.width);
        break;
    }
    case ComponentKind::Line: {
        const auto &line = std::get<Line>(c.content);
        // Created without points and then given the rect from lineRect, so the stroke follows the
        // template's direction; a zero pen width hides the line.
        e = report::Element::line({}, {}, line.pen.color, line.pen.width);
        e.rect = lineRect(c.box, line.direction);
        e.visible = line.pen.width > 0;
        break;
    }
    case ComponentKind::Image: {
        const auto &image = std::get<Image>(c.content);
        // Undecodable data yields a null image, whose empty size makes fittedRect return the whole
        // box.
        const QImage picture = QImage::fromData(image.data);
        e = report::Element::picture(image.keepAspect ? fittedRect(rect, picture.size()) : rect, picture);
        break;
    }
    }
    // Applied after the factory, so the style's values replace the factory's defaults; components
    // without a text style keep those defaults.
    if (const TextStyle *style = c.textStyle())
        applyStyle(e, *style);
    e.name = c.name;
    return e;
}

} // namespace irvalta::templates

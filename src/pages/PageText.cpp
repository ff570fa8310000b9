#include "pages/PageText.h"

#include "report/Units.h"

namespace irvalta::pages {

double lineBox(double points)
{
    return report::units::pointsToMm(points) * 1.3;
}

report::FontSpec font(double points, bool bold)
{
    report::FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

report::Element text(const QString &name, double x, double top, double width, double points, bool bold,
                     const QString &caption, report::Align align, const QColor &color)
{
    report::Element e = report::Element::label(QRectF(x, top, width, lineBox(points)), caption, font(points, bold));
    e.name = name;
    e.align = align;
    e.color = color;
    e.shrinkToFit = true;
    return e;
}

report::Element lineColumn(const QString &name, const QRectF &box, report::Align align)
{
    report::Element e = report::Element::memo(box, {}, font(9));
    e.name = name;
    e.align = align;
    e.grows = true;
    e.shrinkToFit = true;
    return e;
}

QString legalLine()
{
    return QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941)");
}

} // namespace irvalta::pages

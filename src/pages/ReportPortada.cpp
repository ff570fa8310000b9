/*
 * Builds the cover header as a single title band with no rows. The constructor places a teal
 * banner and pairs of named labels: the administration office on the left and the building on the
 * right, most of them still empty. At print time beforePrint fills each label by name through
 * setText from the current rows of Admin, Edificios and CtaEdificio. The element names are the
 * only link between the two steps, and setText ignores a name that has no element. beforePrint
 * never clears print.
 */
#include "pages/ReportPortada.h"

#include "data/DataModule.h"
#include "pages/Palette.h"

namespace irvalta::pages {
namespace {

using report::Align;
using report::Element;
using report::FontSpec;

// The right column: boxes 79.4 mm wide ending at the band's right edge.
constexpr double kRightLeft = 190.0 - 79.4;
// The right column therefore starts at 190 − 79.4 = 110.6 mm.
constexpr double kRightWidth = 79.4;
// Room for one 9 pt line.
constexpr double kLine = 4.2;

FontSpec font(double points, bool bold = false)
{
    FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

// Every label is kLine (4.2 mm) tall unless the caller changes its rect, as banner does.
Element text(const char *name, double left, double top, double width, const QString &caption, const FontSpec &f,
             Align align = Align::Left, const QColor &color = Qt::black)
{
    Element e = Element::label(QRectF(left, top, width, kLine), caption, f);
    e.name = QLatin1String(name);
    e.align = align;
    e.color = color;
    return e;
}

Element left(const char *name, double x, double top, double width, const QString &caption = {})
{
    return text(name, x, top, width, caption, font(9));
}

Element right(const char *name, double top, const QString &caption = {})
{
    // Right-hand values are right-aligned so that they all end at the band's right edge.
    return text(name, kRightLeft, top, kRightWidth, caption, font(9), Align::Right);
}

// A label across the whole band, centred: the banner's two lines.
Element banner(const char *name, double top, double height, double points, const QString &caption = {})
{
    // The height replaces the 4.2 mm line. The two banner lines end at 1.9 + 5.2 = 7.1 mm and 7.9
    // + 4.6 = 12.5 mm, both inside the 14.3 mm banner.
    Element e = text(name, 0, top, 190, caption, font(points, true), Align::Center, Qt::white);
    e.rect.setHeight(height);
    e.alignToBand = true;
    return e;
}

} // namespace

TFormReportPortada::TFormReportPortada(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportPortada")), m_context(context)
{
    report::Band &band = addBand(report::BandKind::Title, kHeight, QStringLiteral("TitleBand1"));
    band.background = Qt::white;
    const QColor teal = palette::teal();
    Element rect = Element::rectangle(QRectF(0, 0, 190, kBannerHeight), teal);
    rect.name = QStringLiteral("ShapeBanner");
    band.add(rect);
    band.add(banner("LabelTitulo", 1.9, 5.2, 12, QStringLiteral("IRVALTA")));
    band.add(banner("LabelLiquidacion", 7.9, 4.6, 10));

    band.add(
        text("LabelAdministracion", 0, 16.1, 60, QStringLiteral("ADMINISTRACIÓN"), font(9, true), Align::Left, teal));
    band.add(text("LabelConsorcio", kRightLeft, 16.1, kRightWidth, QStringLiteral("CONSORCIO"), font(9, true),
                  Align::Right, teal));

    band.add(left("AdminNombre", 0, 21.2, 105));
    band.add(right("EdificioNombre", 21.2));

    band.add(left("AdminDireccion", 0, 25.9, 105));
    band.add(right("EdificioDireccion", 25.9));

    band.add(left("AdminComentario", 0, 30.7, 52));
    // The caption runs from 42.7 to 62.7 mm and is right-aligned, so it ends just before the phone
    // number at 63.5 mm. "Situación Fiscal:" below it uses the same right edge.
    band.add(text("LabelTelefono", 62.7 - 20, 30.7, 20, QStringLiteral("Te.:"), font(9), Align::Right));
    band.add(left("AdminTelefono", 63.5, 30.7, 45));
    band.add(right("EdificioCuit", 30.7));

    band.add(left("LabelCuit", 0, 35.5, 9.5, QStringLiteral("CUIT:")));
    band.add(left("AdminCuit", 9.5, 35.5, 28));
    band.add(text("LabelSitFiscal", 62.7 - 26, 35.5, 26, QStringLiteral("Situación Fiscal:"), font(9), Align::Right));
    band.add(left("AdminSitFiscal", 63.8, 35.5, 45));
    band.add(right("EdificioClaveSuterh", 35.5));

    band.add(left("LabelMatricula", 0, 40.2, 27.8, QStringLiteral("Inscripción R.P.A.:")));
    band.add(left("AdminMatricula", 27.8, 40.2, 40));
}

void TFormReportPortada::setText(const char *name, const QString &text)
{
    if (report::Element *e = element(QLatin1String(name)))
        e->text = text;
}

void TFormReportPortada::beforePrint(bool &)
{
    const data::Table &admin = m_context.dm.Admin;
    const data::Table &building = m_context.dm.Edificios;
    const data::Table &settlement = m_context.dm.CtaEdificio;
    // Both helpers read the table's current row, so whatever positioned Admin, Edificios and
    // CtaEdificio decides which texts print.
    const auto a = [&](const char *field) { return fieldText(admin, QLatin1String(field)); };
    const auto b = [&](const char *field) { return fieldText(building, QLatin1String(field)); };

    setText("LabelLiquidacion",
            QStringLiteral("Liquidación del mes: ") + fieldText(settlement, QStringLiteral("DESCRIPCIO")));
    setText("AdminNombre", a("NOMBRE"));
    setText("AdminDireccion", a("DIRECCION") + QStringLiteral(", ") + a("LOCALIDAD"));
    setText("AdminComentario", a("COMENTARIO"));
    setText("AdminTelefono", a("TELEFONO"));
    setText("AdminCuit", a("CUIT"));
    // The administrator shows as registered only when Admin is open, non-empty, has SitFiscal and
    // it is nonzero. A closed or empty table, or a zero value, prints "Monotributista".
    const bool registered = admin.isOpen() && !admin.isEmpty() && admin.hasField(QStringLiteral("SitFiscal"))
        && admin.asInteger(QStringLiteral("SitFiscal")) != 0;
    setText("AdminSitFiscal",
            registered ? QStringLiteral("Responsable Inscripto en IVA") : QStringLiteral("Monotributista"));
    setText("AdminMatricula", a("MATRICULA"));

    setText("EdificioNombre", b("NOMBRE"));
    setText("EdificioDireccion", b("DIRECCION"));
    // The prefixes print even when the field is empty.
    setText("EdificioCuit", QStringLiteral("CUIT: ") + b("CUIT"));
    setText("EdificioClaveSuterh", QStringLiteral("Clave SUTERH: ") + b("CLAVE_SUTERYH"));
}

} // namespace irvalta::pages

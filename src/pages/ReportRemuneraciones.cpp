/*
 * Builds and fills the payroll sheet for one salary row: a teal title bar, a beige header naming
 * the staff member, task, building category and period, one line per concept with three amount
 * columns, and a footer with the column totals and net pay. The constructor makes the salary rows
 * the section's rows and adds the four bands in order; the concept line and the footer both run
 * over the concept rows. While printing, beforePrint copies the building's category into the
 * header, the header band looks up staff and task for the current salary row, and fieldPrint
 * blanks zero concept amounts.
 */
#include "pages/ReportRemuneraciones.h"

#include "data/DataModule.h"
#include "pages/Palette.h"
#include "report/Units.h"
#include "util/Formats.h"

#include <initializer_list>
#include <optional>

namespace irvalta::pages {
namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::FontSpec;

// Band heights in the same millimetre units that lineBox converts point sizes into.
constexpr double kTitleHeight = 6.3;
constexpr double kHeaderHeight = 29.9;
constexpr double kLineHeight = 4.2;
constexpr double kFooterHeight = 13.5;
// The three amount columns of the concept lines and the footer's totals.
constexpr double kAmountX[] = {128.3, 149.5, 170.7};
constexpr double kAmountWidth = 18.0;
// Element names of the concept amounts, used both to create them and by fieldPrint to pick the
// ones it blanks; the two uses must stay in step.
const char *const kConceptAmounts[] = {"QRDBText10", "QRDBText11", "QRDBText12"};

// Height of one text line: the point size in mm with 20% leading, e.g. 10 pt is about 3.53 mm,
// giving a 4.23 mm box.
double lineBox(double points)
{
    return report::units::pointsToMm(points) * 1.2;
}

FontSpec font(double points, bool bold)
{
    FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

// A fixed label whose box is exactly one line of its font tall.
Element text(const char *name, double x, double y, double width, double points, bool bold, const QString &caption = {},
             Align align = Align::Left)
{
    Element e = Element::label(QRectF(x, y, width, lineBox(points)), caption, font(points, bold));
    e.name = QLatin1String(name);
    e.align = align;
    return e;
}

// A data field; money fields take `mask`, text fields none.
Element field(const char *name, double x, double y, double width, double points, bool bold, const char *fieldName,
              std::optional<formats::Mask> mask, Align align = Align::Right)
{
    Element e = Element::field(QRectF(x, y, width, lineBox(points)), QLatin1String(fieldName), font(points, bold),
                               mask);
    e.name = QLatin1String(name);
    e.align = align;
    // Long values shrink into the box instead of spilling past the column.
    e.shrinkToFit = true;
    return e;
}

// The fields of the row of `table` whose key is the `codeField` of
// `record`; blank texts when the code is empty or not found. The table is
// left on the row it stood on.
QStringList lookUp(data::Table &table, const data::Table &record, const QString &codeField,
                   std::initializer_list<const char *> fields)
{
    QStringList values;
    // A lookup needs an open, non-empty record with a non-null code field and an open target
    // table; otherwise every value is blank.
    const bool hasCode = record.isOpen() && !record.isEmpty() && record.hasField(codeField) && !record.isNull(codeField)
        && table.isOpen();
    // findKey moves the table, so its position is saved first and put back after the values are
    // read.
    const data::Bookmark current = hasCode ? table.bookmark() : data::Bookmark();
    const bool found = hasCode && table.findKey({record.asInteger(codeField)});
    for (const char *f : fields)
        values.append(found ? fieldText(table, QLatin1String(f)) : QString());
    if (found)
        table.gotoBookmark(current);
    return values;
}

} // namespace

// m_records follows Sueldos and m_concepts follows SueldosD; bands must be added in this order,
// title first.
TFormReportRemuneraciones::TFormReportRemuneraciones(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportRemuneraciones")), m_context(context), m_records(context.dm.Sueldos),
      m_concepts(context.dm.SueldosD)
{
    setRows(&m_records);
    addTitle();
    addHeader();
    addConceptLine();
    addFooter();
}

void TFormReportRemuneraciones::addTitle()
{
    Band &band = addBand(BandKind::Title, kTitleHeight, QStringLiteral("TitleBand1"));
    band.add(Element::rectangle(QRectF(0, 0.3, 190, kTitleHeight), palette::teal()));
    // Centred in the bar both ways.
    Element title = text("QRLabelTitulo", 0, 0.3 + (kTitleHeight - lineBox(10)) / 2, 190, 10, true,
                         QStringLiteral("REMUNERACIONES AL PERSONAL Y CARGAS SOCIALES"), Align::Center);
    title.color = Qt::white;
    band.add(title);
}

void TFormReportRemuneraciones::addHeader()
{
    Band &band = addBand(BandKind::Detail, kHeaderHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    band.rules.bottom = true;
    band.rules.color = palette::ruleGrey();
    band.add(text("QRLabelLey", 0, 1.3, 100, 9, false, QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941)")));
    band.add(text("QRLabelNombre", 0, 6.9, 29.9, 9, true, QStringLiteral("Nombre y apellido:")));
    band.add(text("EncargadoNombre", 29.9, 6.9, 111.4, 9, true));
    band.add(text("QRLabelCuil", 141.3, 6.9, 10.0, 9, true, QStringLiteral("CUIL:")));
    band.add(text("EncargadoCuil", 151.3, 6.9, 38.7, 9, false));
    band.add(text("QRLabelCargo", 0, 12.4, 12.2, 9, true, QStringLiteral("Cargo:")));
    band.add(text("TareaDescripcion", 12.2, 12.4, 104.5, 9, false));
    band.add(text("QRLabelCategoriaEdificio", 116.7, 12.4, 34.6, 9, true, QStringLiteral("Categoría del edificio:")));
    band.add(text("EdificioCategoria", 151.3, 12.4, 38.7, 9, false));
    band.add(text("QRLabelPeriodo", 0, 18.0, 14.8, 9, true, QStringLiteral("Período:")));
    band.add(field("SueldoPeriodo", 14.8, 18.0, 96.6, 9, false, "PERIODO", std::nullopt, Align::Left));
    band.add(text("QRLabelCategoriaEncargado", 111.4, 18.0, 39.9, 9, true, QStringLiteral("Categoría del encargado:")));
    band.add(text("EncargadoCategoria", 151.3, 18.0, 38.7, 9, false));
    band.add(text("QRLabelRubro", 2.9, 24.9, 5.0, 9, true, QStringLiteral("1")));
    band.add(text("QRLabelDetalle", 8.5, 24.9, 64.0, 9, true, QStringLiteral("DETALLE DE SUELDO Y CARGAS SOCIALES"),
                  Align::Center));
    // Headings over the amount columns, each as wide as the room it has.
    band.add(text("QRLabelRemConRet", 128.9, 24.9, 20.0, 8, true, QStringLiteral("REM.C/RET."), Align::Center));
    band.add(text("QRLabelRemExc", 151.6, 24.9, 18.0, 8, true, QStringLiteral("REM.EXC."), Align::Center));
    band.add(text("QRLabelDescuentos", 170.4, 24.9, 19.6, 8, true, QStringLiteral("DESCUENTOS"), Align::Center));
    // Every header element, labels included, shrinks to fit its box.
    for (Element &e : band.elements)
        e.shrinkToFit = true;
}

void TFormReportRemuneraciones::addConceptLine()
{
    Band &band = addBand(BandKind::SubDetail, kLineHeight, QStringLiteral("SubDetailBand1"));
    band.rows = &m_concepts;
    band.background = palette::beige();
    // Vertically centred: (4.2 − about 3.39 for 8 pt) / 2 puts the text about 0.41 mm down.
    const double top = (kLineHeight - lineBox(8)) / 2;
    band.add(field("QRDBTextConcepto", 8.2, top, 116.9, 8, false, "CONCEPTO", std::nullopt, Align::Left));
    const char *const fields[] = {"REM_CON_RET", "REM_EXENTAS", "DESCUENTOS"};
    for (int i = 0; i < 3; ++i)
        band.add(field(kConceptAmounts[i], kAmountX[i], top, kAmountWidth, 8, false, fields[i], formats::Mask::Plain));
}

void TFormReportRemuneraciones::addFooter()
{
    Band &band = addBand(BandKind::SubDetailFooter, kFooterHeight, QStringLiteral("GroupFooterBand1"));
    // Bound to the concept rows, so the totals print after the last concept line.
    band.rows = &m_concepts;
    band.background = palette::beige();
    band.rules.top = true;
    band.rules.color = palette::ruleGrey();
    // Grey box from 127.0 to 189.7 mm, wide enough to cover all three total columns starting at
    // 128.3 mm.
    band.add(Element::rectangle(QRectF(127.0, 0, 62.7, 5.3), palette::summaryGrey(), palette::summaryGrey(), 0.2));
    const char *const totals[] = {"TOTAL_CON_RET", "TOTAL_EXENTAS", "TOTAL_DESCUENTOS"};
    const char *const names[] = {"QRDBTextTotalConRet", "QRDBTextTotalExentas", "QRDBTextTotalDescuentos"};
    for (int i = 0; i < 3; ++i)
        band.add(field(names[i], kAmountX[i], 0.8, kAmountWidth, 8, false, totals[i], formats::Mask::Plain));
    // The net pay box sits under the third column, framing the value drawn at 170.7 mm.
    band.add(Element::rectangle(QRectF(169.3, 5.3, 20.4, 6.1), palette::summaryGrey(), palette::ruleGrey(), 0.2));
    band.add(text("QRLabelNeto", 144.2, 6.3, 21.4, 8, true, QStringLiteral("SUELDO NETO"), Align::Right));
    band.add(field("QRDBTextNeto", 170.7, 6.3, kAmountWidth, 8, true, "TOTAL_NETO", formats::Mask::DollarGrouped));
}

// Unknown names are ignored rather than failing.
void TFormReportRemuneraciones::setText(const char *name, const QString &text)
{
    if (Element *e = element(QLatin1String(name)))
        e->text = text;
}

void TFormReportRemuneraciones::beforePrint(bool &)
{
    // The building's category shows twice: the building's and its staff's.
    const QString category = fieldText(m_context.dm.Edificios, QStringLiteral("CATEGORIA"));
    setText("EdificioCategoria", category);
    setText("EncargadoCategoria", category);
}

// The Detail band is the header, so staff and task are looked up once per salary row, just before
// that header prints.
void TFormReportRemuneraciones::beforeBandPrint(Band &band, report::BandPrint &)
{
    if (band.kind == BandKind::Detail)
        showStaffAndTask();
}

void TFormReportRemuneraciones::showStaffAndTask()
{
    data::TDM1 &dm = m_context.dm;
    // lookUp returns one entry per requested field even when nothing is found, so the indexes
    // below are always valid.
    const QStringList staff = lookUp(dm.Encargados, dm.Sueldos, QStringLiteral("ENCARGADO"), {"NOMBRE", "CUIL"});
    const QStringList task = lookUp(dm.Tareas, dm.Sueldos, QStringLiteral("TAREA"), {"DESCRIPCION"});
    setText("EncargadoNombre", staff[0]);
    setText("EncargadoCuil", staff[1]);
    setText("TareaDescripcion", task[0]);
}

void TFormReportRemuneraciones::fieldPrint(Element &element, QString &text)
{
    // A concept's zero amounts print blank; the footer's zero totals print.
    for (const char *name : kConceptAmounts) {
        // Matches by element name and tests the already formatted text, so only the three concept
        // amounts, never the footer totals, are cleared.
        if (element.name == QLatin1String(name) && formats::isZeroText(text))
            text.clear();
    }
}

} // namespace irvalta::pages

/*
 * Builds the paid-expenses pages. One class serves five layouts that differ by column count, from
 * one to five. The constructor lays out three bands: a title band with the column captions, a
 * detail band filled once per Planillas line, and a summary band with the column totals and grand
 * total. beforePrint names the captions, selects the lines without salary rubros and restarts the
 * numbering. beforeBandPrint then sends each detail band to fillLine and the summary to
 * fillSummary. The column geometry comes from the layout the page holds by reference.
 */
#include "pages/ReportGastosPagados.h"

#include "data/DataModule.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "util/Formats.h"
#include "util/Utilidades.h"

namespace irvalta::pages {
namespace {

using document::PageClass;
using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using rubrosheet::LineKind;

// Columns: count, text width, amount x and width, caption x and width, row
// total, percentage, rubro total label, shaded box (mm).
const PaidExpensesLayout kLayouts[] = {
    {PageClass(PageClass::GastosPagados, 1),
     {1, 159.3, {169.3}, 19.6, {169.3}, 19.3, 0, 0, 154.8, 127.0, 127.0, 62.7},
     168.8,
     19.8,
     150.5,
     5.3,
     0xEAE1D8},
    {PageClass(PageClass::GastosPagados, 2),
     {2, 116.9, {135.7, 154.5}, 16.4, {135.7, 155.6}, 16.4, 172.5, 16.4, 156.9, 129.1, 127.0, 62.7},
     172.5,
     16.7,
     108.0,
     5.3,
     0xEAE1D8},
    {PageClass(PageClass::GastosPagados, 3),
     {3, 114.3, {123.0, 139.7, 156.4}, 15.9, {123.0, 139.7, 156.4}, 15.9, 173.0, 15.9, 125.1, 97.4, 95.2, 94.5},
     173.0,
     15.9,
     97.4,
     5.8,
     0xFFFFFF},
    {PageClass(PageClass::GastosPagados, 4),
     {4,
      99.0,
      {108.0, 124.4, 141.0, 157.7},
      15.9,
      {107.7, 124.4, 141.0, 157.7},
      15.9,
      174.1,
      14.8,
      111.1,
      82.6,
      80.4,
      109.3},
     173.8,
     15.6,
     82.6,
     5.3,
     0xEAE1D8},
    {PageClass(PageClass::GastosPagados, 5),
     {5,
      83.1,
      {91.0, 107.4, 124.1, 140.8, 157.7},
      15.9,
      {91.3, 108.0, 124.6, 141.3, 158.2},
      15.9,
      174.4,
      14.8,
      94.2,
      63.5,
      61.4,
      128.3},
     173.6,
     15.6,
     65.6,
     5.3,
     0xEAE1D8},
};

// Common top of every value in a detail line.
constexpr double kValueTop = 0.8;

// A right-aligned amount. Amount boxes sit side by side: the box gives up
// 1 mm on its left, so that an amount that fills it (shrunk if needed) never
// runs into the one before.
Element amountText(const QString &name, double x, double top, double width, bool bold, const QColor &color = Qt::black)
{
    // For example, x 169.3 and width 19.6 become a box at 170.3 that is 18.6 wide.
    constexpr double kGap = 1.0;
    return text(name, x + kGap, top, width - kGap, 8, bold, {}, Align::Right, color);
}

// addSummary creates these names and fillSummary finds elements by them, from 1 up to the column
// count.
QString columnTotalName(int column)
{
    return QStringLiteral("QRLabelTotalCol%1").arg(column);
}

} // namespace

// The page stores a reference to its layout, so the layout must outlive the page. Entries of this
// static table do.
std::span<const PaidExpensesLayout> paidExpensesLayouts()
{
    return kLayouts;
}

PaidExpensesPage::PaidExpensesPage(const PageContext &context, const PaidExpensesLayout &layout)
    : rubrosheet::SheetPage(context, layout.page, layout.columns), m_layout(layout)
{
    addTitle();
    addDetail();
    addSummary();
}

void PaidExpensesPage::addTitle()
{
    Band &band = addBand(BandKind::Title, 18.8, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 6.3), palette::teal()));
    band.add(text(QStringLiteral("QRLabelTitulo"), 2.1, 1.3, 184.4, 10, true,
                  QStringLiteral("PAGOS DEL PERIODO POR SUMINISTROS, SERVICIOS, ABONOS Y SEGUROS"), Align::Center,
                  Qt::white));
    band.add(text({}, 0, 8.2, 90, 9, false, legalLine()));
    const rubrosheet::Columns &columns = m_layout.columns;
    // The heading stops 0.5 mm before the first caption. In the one-column layout that is 169.3 -
    // 0.5 = 168.8 mm.
    band.add(text({}, 0, 13.8, columns.captionX[0] - 0.5, 9, true,
                  QStringLiteral("RUBROS - CONCEPTOS - DETALLE DE PROVEEDORES")));
    addCaptions(band, 13.8, 18.8, 13.5);
}

void PaidExpensesPage::addDetail()
{
    const rubrosheet::Columns &columns = m_layout.columns;
    Band &band = addBand(BandKind::Detail, m_layout.detailHeight, QStringLiteral("DetailBand1"));
    band.rules.color = palette::ruleGrey();
    Element box = Element::rectangle(QRectF(columns.boxX, 0.3, columns.boxWidth, 4.8), Qt::white);
    box.name = QStringLiteral("QRShapeFondo");
    band.add(box);
    // Rubro number, centred in a 6.3 mm box at the left edge.
    band.add(text(QStringLiteral("QRLabelRubroCnt"), 0.8, kValueTop, 6.3, 8, true, {}, Align::Center));
    Element detail = text(QStringLiteral("QRDBTextDetalle"), rubrosheet::kTextX, kValueTop, columns.textWidth, 8,
                          false);
    // A long text wraps within its column and makes the row taller.
    detail.shrinkToFit = false;
    detail.wordWrap = true;
    detail.grows = true;
    band.add(detail);
    band.add(text(QStringLiteral("QRLabelPorcentual"), columns.percentX, kValueTop, rubrosheet::kPercentWidth, 8, false,
                  {}, Align::Right));
    band.add(text(QStringLiteral("QRLabelTotalRubro"), columns.rubroLabelX, kValueTop, rubrosheet::kRubroLabelWidth, 8,
                  true));
    // One amount per column, named by rubrosheet::amountName from 1.
    for (int n = 1; n <= columns.count; ++n)
        band.add(amountText(rubrosheet::amountName(n), columns.amountX[n - 1], kValueTop, columns.amountWidth, false));
    // The row-total sum appears only with two or more columns. The one-column layout leaves
    // rowTotalX at 0.
    if (!singleColumn())
        band.add(amountText(QStringLiteral("QRExprSuma"), columns.rowTotalX, kValueTop, columns.rowTotalWidth, false));
}

void PaidExpensesPage::addSummary()
{
    const rubrosheet::Columns &columns = m_layout.columns;
    Band &band = addBand(BandKind::Summary, 8.2, QStringLiteral("SummaryBand1"));
    band.background = QColor(m_layout.summaryBackground);
    band.add(Element::rectangle(QRectF(0, 1.6, 190, 6.3), palette::teal()));
    band.add(text({}, 2.1, 2.6, 60, 10, true, QStringLiteral("TOTAL DE GASTOS"), Align::Left, Qt::white));
    band.add(text({}, m_layout.hundredX, 2.6, 16.4, 8, true, QStringLiteral("100.00 %"), Align::Right, Qt::white));
    // Column totals appear only with two or more columns. In the one-column layout the grand
    // total, at 168.8 and 19.8 wide, already covers the column's place at 169.3.
    if (!singleColumn()) {
        for (int n = 1; n <= columns.count; ++n)
            band.add(amountText(columnTotalName(n), columns.amountX[n - 1], 2.6, columns.amountWidth, true, Qt::white));
    }
    band.add(amountText(QStringLiteral("QRLabelTotal"), m_layout.grandTotalX, 2.6, m_layout.grandTotalWidth, true,
                        Qt::white));
}

// Runs at the start of every print, so numbering restarts with each print.
void PaidExpensesPage::beforePrint(bool &)
{
    nameCaptions();
    selectLines(m_context.dm.SalaryRubroExclusionFilter());
    m_numbering.start();
}

void PaidExpensesPage::beforeBandPrint(Band &band, report::BandPrint &)
{
    // Title and other bands need nothing filled.
    if (band.kind == BandKind::Detail)
        fillLine(band);
    else if (band.kind == BandKind::Summary)
        fillSummary();
}

// m_numbering.count is called exactly once per line, before item() and rubro() are read, so the
// counters match this line.
void PaidExpensesPage::fillLine(Band &detail)
{
    const data::Table &line = m_context.dm.Planillas;
    const rubrosheet::Columns &columns = m_layout.columns;
    const LineKind kind = rubrosheet::lineKind(line);
    // Adds the line's amounts over the layout's column count.
    const Money sum = rubrosheet::lineSum(line, columns.count);
    const bool numbered = m_numbering.count(kind, sum);

    const rubrosheet::LineStyle style = rubrosheet::lineStyle(kind);
    styleLine(detail, style);

    // A line marked both title and subtotal is counted and styled as a title,
    // but its fields follow the subtotal: rubro label, no text.
    const bool title = kind == LineKind::Title;
    const bool subtotal = rubrosheet::isSubtotal(line);
    fillText(detail, line, kind, style, numbered, m_numbering.item());
    // The rubro number is shown only on title lines.
    detail.element(QStringLiteral("QRLabelRubroCnt"))->text = title ? QString::number(m_numbering.rubro()) : QString();
    // A subtotal line shows, for example, "TOTAL RUBRO 3". Other lines leave it empty.
    detail.element(QStringLiteral("QRLabelTotalRubro"))->text = subtotal
        ? QStringLiteral("TOTAL RUBRO ") + QString::number(m_numbering.rubro())
        : QString();
    fillPercent(detail, line, kind, style);
    // Title lines show no row sum. Other lines show lineSum as text.
    fillAmounts(detail, line, kind, style, title ? QString() : rubrosheet::amountText(sum));
}

// The totals come from the settlement row's TOTAL_COLn and TOTAL fields, formatted with grouping,
// not from the printed lines.
void PaidExpensesPage::fillSummary()
{
    const data::Table &settlement = m_context.dm.CtaEdificio;
    const auto grouped = [](Money m) { return formats::mask(m, formats::Mask::Grouped); };
    if (!singleColumn()) {
        for (int n = 1; n <= m_layout.columns.count; ++n)
            element(columnTotalName(n))->text = grouped(
                rubrosheet::settlementMoney(settlement, QStringLiteral("TOTAL_COL%1").arg(n)));
    }
    element(QStringLiteral("QRLabelTotal"))->text = grouped(
        rubrosheet::settlementMoney(settlement, QStringLiteral("TOTAL")));
}

} // namespace irvalta::pages

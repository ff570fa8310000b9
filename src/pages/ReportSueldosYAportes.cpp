/*
 * Builds the salaries and contributions page in five column-count variants and fills each of its
 * detail rows from the current Planillas line. The constructor lays out a title band with the
 * column captions, a detail band whose elements are looked up later by name, and a beige summary
 * band. beforePrint names the captions, narrows Planillas to the settlement's salary-rubro lines
 * and restarts the numbering. It leaves the page out when there are no salary rubros or no line is
 * selected. For each detail band, fillLine counts the line, styles the band and fills the text,
 * rubro label, percentage and amounts through the shared SheetPage helpers.
 */
#include "pages/ReportSueldosYAportes.h"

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
const SalariesLayout kLayouts[] = {
    {PageClass(PageClass::SueldosYAportes, 1),
     {1, 159.3, {169.3}, 19.6, {169.3}, 19.3, 0, 0, 154.8, 127.0, 127.0, 62.7},
     false},
    {PageClass(PageClass::SueldosYAportes, 2),
     {2, 116.9, {135.7, 154.5}, 16.4, {135.7, 154.8}, 16.4, 172.5, 16.4, 156.9, 129.1, 127.0, 62.7},
     false},
    {PageClass(PageClass::SueldosYAportes, 3),
     {3, 114.3, {123.0, 139.7, 156.4}, 15.9, {123.0, 139.7, 156.4}, 15.9, 173.0, 15.9, 125.1, 97.4, 95.2, 94.5},
     false},
    {PageClass(PageClass::SueldosYAportes, 4),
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
     true},
    {PageClass(PageClass::SueldosYAportes, 5),
     {5,
      83.1,
      {91.8, 108.2, 124.9, 141.6, 158.0},
      15.9,
      {91.5, 108.2, 124.9, 141.6, 158.0},
      15.9,
      174.1,
      14.8,
      95.0,
      67.7,
      65.6,
      124.1},
     true},
};

constexpr double kValueTop = 0.8;

} // namespace

std::span<const SalariesLayout> salariesLayouts()
{
    // The span covers the five entries of the array, one for each column count from 1 to 5.
    return kLayouts;
}

SalariesPage::SalariesPage(const PageContext &context, const SalariesLayout &layout)
    : rubrosheet::SheetPage(context, layout.page, layout.columns), m_layout(layout)
{
    // The names given to the detail elements here are the ones styleLine and the fill methods look
    // up, so renaming one breaks those lookups.
    addTitle();
    addDetail();
    Band &summary = addBand(BandKind::Summary, 2.6, QStringLiteral("SummaryBand1"));
    summary.background = palette::beige();
}

void SalariesPage::addTitle()
{
    Band &band = addBand(BandKind::Title, 7.9, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.add(text({}, 0, 2.1, 60, 9, true, QStringLiteral("REMUNERACIONES")));
    addCaptions(band, 2.1, 7.9, 2.1);
}

void SalariesPage::addDetail()
{
    const rubrosheet::Columns &columns = m_layout.columns;
    Band &band = addBand(BandKind::Detail, 5.3, QStringLiteral("DetailBand1"));
    band.rules.color = palette::ruleGrey();
    // The box sits behind the amounts; its place comes from the variant. In the single-column
    // variant it runs from 127.0 mm to 189.7 mm.
    Element box = Element::rectangle(QRectF(columns.boxX, 0.3, columns.boxWidth, 4.8), Qt::white);
    box.name = QStringLiteral("QRShapeFondo");
    band.add(box);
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
    // amountX is indexed from 0, so column n uses amountX[n - 1] and is named QRDBTextCOLn by
    // amountName.
    for (int n = 1; n <= columns.count; ++n)
        band.add(text(rubrosheet::amountName(n), columns.amountX[n - 1], kValueTop, columns.amountWidth, 8, false, {},
                      Align::Right));
    // Only the multi-column variants get a row total element. The single-column variant
    // (rowTotalWidth 0) writes its total into its one amount element.
    if (!singleColumn())
        band.add(text(QStringLiteral("QRExprSuma"), columns.rowTotalX, kValueTop, columns.rowTotalWidth, 8, false, {},
                      Align::Right));
}

void SalariesPage::beforePrint(bool &print)
{
    nameCaptions();
    // Without salary rubros there is nothing to select.
    const QString salaryRubros = m_context.dm.SalaryRubroInclusionFilter();
    if (salaryRubros.isEmpty()) {
        print = false;
        return;
    }
    // The salary filter is appended to the settlement filter that selectLines builds, which is why
    // it starts with its own " and (" connector.
    selectLines(QStringLiteral(" and (") + salaryRubros + QLatin1Char(')'));
    // selectLines has moved to the first line, so an empty filtered table means no salary line for
    // this settlement.
    print = !m_context.dm.Planillas.isEmpty();
    // With a first rubro of 1, this resets the rubro counter to 0 and the item counter to 0 before
    // the first row.
    m_numbering.start();
}

void SalariesPage::beforeBandPrint(Band &band, report::BandPrint &)
{
    // Only detail rows change from line to line; the title and summary bands keep what the
    // constructor gave them.
    if (band.kind == BandKind::Detail)
        fillLine(band);
}

QString SalariesPage::rowTotalText(LineKind kind, Money sum) const
{
    if (kind == LineKind::Title)
        return {};
    // The 4- and 5-column variants print a zero total through the plain mask, while the others
    // blank it through amountText.
    return m_layout.rowTotalShowsZero ? formats::mask(sum, formats::Mask::Plain) : rubrosheet::amountText(sum);
}

void SalariesPage::fillLine(Band &detail)
{
    const data::Table &line = m_context.dm.Planillas;
    const rubrosheet::Columns &columns = m_layout.columns;
    const LineKind kind = rubrosheet::lineKind(line);
    // Only the variant's own columns are added; the 3-column variant, for example, sums COL1 to
    // COL3.
    const Money sum = rubrosheet::lineSum(line, columns.count);
    m_numbering.count(kind, sum); // every item counts: the page numbers zero items too

    const rubrosheet::LineStyle style = rubrosheet::lineStyle(kind);
    styleLine(detail, style);

    // A line marked both title and subtotal is styled as a title, but its
    // fields follow the subtotal: rubro label, no text.
    fillText(detail, line, kind, style, true, m_numbering.item());
    // Every salary rubro is rubro 1 of the document.
    detail.element(QStringLiteral("QRLabelTotalRubro"))->text = rubrosheet::isSubtotal(line)
        ? QStringLiteral("TOTAL RUBRO 1")
        : QString();
    fillPercent(detail, line, kind, style);
    // rowTotalText blanks the total on titles only, so subtotals and items both show it.
    fillAmounts(detail, line, kind, style, rowTotalText(kind, sum));
}

} // namespace irvalta::pages

/*
 * Lays out and fills the movement summary of a building's accounts over the Resumen table, in one
 * of two layouts: other accounts or bank accounts. The constructor builds the title, a group
 * header keyed on Cuenta, the detail line and an empty summary strip. beforePrint filters Resumen
 * to the settled period and the layout's account range, and skips the page when no line is left.
 * beforeBandPrint restyles each detail line through lineLook. afterPrint removes the filter and,
 * for other accounts only, adds the collected closing balances to the document's closing funds
 * total.
 */
#include "pages/ReportMovimientos.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/SettlementPeriod.h"
#include "util/Formats.h"
#include "util/Utilidades.h"

namespace irvalta::pages {
namespace {

using document::PageClass;
using report::Align;
using report::Band;
using report::BandKind;
using report::Element;

// Index 0 is the other-accounts layout and index 1 the bank layout, as movementsLayout picks them.
// The ranges keep accounts 1 to 999 on the first page and 1000 upward on the second, so no account
// is listed on both.
const MovementsLayout kLayouts[] = {
    {PageClass::EstadoFinancieroOC, QStringLiteral("RESUMEN DE MOVIMIENTOS DE OTRAS CUENTAS"), 7.1, 2.6, false,
     QStringLiteral(") and (Cuenta > 0) and (CUENTA < 1000)"), false},
    {PageClass::MovimientosBancarios, QStringLiteral("RESUMEN DE MOVIMIENTOS BANCARIOS"), 9.8, 2.4, true,
     QStringLiteral(") and (CUENTA > 999)"), true},
};

constexpr double kLineHeight = 5.3;
// The amount box spans 142.6 to 187.6 mm. The label box starts at 8.2 mm and is 187.6 − 45 − 9.2 =
// 133.4 mm wide, so it ends at 141.6 mm, 1 mm short of the amounts.
constexpr double kAmountRight = 187.6;
constexpr double kAmountWidth = 45.0;

} // namespace

const MovementsLayout &movementsLayout(PageClass page)
{
    // Every page class other than MovimientosBancarios gets the other-accounts layout.
    return page == PageClass::MovimientosBancarios ? kLayouts[1] : kLayouts[0];
}

AccountMovementsPage::AccountMovementsPage(const PageContext &context, const MovementsLayout &layout)
    : report::Section(document::pageClassName(layout.page)), m_context(context), m_layout(layout),
      m_rows(context.dm.Resumen)
{
    setRows(&m_rows);
    addTitle();
    addGroupHeader();
    addDetail();
    // The summary band holds no element; it only leaves one blank white line after the last
    // account.
    Band &summary = addBand(BandKind::Summary, kLineHeight, QStringLiteral("SummaryBand1"));
    summary.background = Qt::white;
}

void AccountMovementsPage::addTitle()
{
    Band &band = addBand(BandKind::Title, m_layout.titleHeight, QStringLiteral("TitleBand1"));
    // The heading stays with the first account's name and line.
    band.keepWithNext = 2 * kLineHeight;
    band.background = palette::beige();
    band.rules.bottom = true;
    band.rules.color = palette::ruleGrey();
    if (m_layout.legalLine)
        band.add(text({}, 0, m_layout.headingTop, 60, 9, false, legalLine()));
    // Centred on the page, clear of the legal line at its left.
    band.add(text({}, 52.5, m_layout.headingTop, 85, 9, true, m_layout.title, Align::Center));
}

void AccountMovementsPage::addGroupHeader()
{
    Band &band = addBand(BandKind::GroupHeader, kLineHeight, QStringLiteral("GroupHeaderBand1"));
    band.background = palette::beige();
    band.groupField = QStringLiteral("Cuenta");
    band.keepWithNext = kLineHeight;
    Element name = Element::field(QRectF(0, 0.8, 190, lineBox(9)), QStringLiteral("CuentaNombre"), font(9, true));
    name.color = palette::teal();
    name.shrinkToFit = true;
    band.add(name);
}

void AccountMovementsPage::addDetail()
{
    Band &band = addBand(BandKind::Detail, kLineHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    // beforeBandPrint finds the box and the two texts by their names (QRShape1, QRDBText1,
    // QRDBTextTotal), so a name changed here must change there too.
    Element box = Element::rectangle(QRectF(0, 0, 190, kLineHeight), palette::beige(), palette::beige(), 0.2);
    box.name = QStringLiteral("QRShape1");
    band.add(box);
    band.add(text(QStringLiteral("QRDBText1"), 8.2, 0.5, kAmountRight - kAmountWidth - 9.2, 9, false));
    band.add(text(QStringLiteral("QRDBTextTotal"), kAmountRight - kAmountWidth, 0.5, kAmountWidth, 9, false, {},
                  Align::Right));
}

// Exact, case-sensitive names are tested before the bank words, which are compared upper-cased.
// The default branches leave labelBold empty, so the label keeps the bold state of the line
// printed before it. For example, an Ingresos line after SALDO ANTERIOR prints bold, while after a
// capitalized plain line it prints plain. On the other-accounts page DEPOSITOS falls through to
// the capitalized, non-bold branch.
AccountMovementsPage::LineLook AccountMovementsPage::lineLook(const QString &subaccount, bool bank)
{
    LineLook look;
    if (subaccount == QLatin1String("TOTAL EDIFICIO")) {
        look.printed = false;
    } else if (subaccount == QLatin1String("TRANSPORTE")) {
        look = {true, false, QStringLiteral("SALDO ANTERIOR"), 0, true, false, false};
    } else if (subaccount == QLatin1String("SALDO INICIAL")) {
        look = {true, false, capitalizedAscii(subaccount), 0, false, false, false};
    } else if (subaccount == QLatin1String("TOTAL CUENTA")) {
        // This is the only shaded case and the only one counted: bold label and amount, with its
        // total added to m_pageTotal.
        look = {true, true, QStringLiteral("SALDO AL CIERRE"), 0, true, true, true};
    } else if (bank && upperCaseAscii(subaccount) == QLatin1String("DEPOSITOS")) {
        look.label = QStringLiteral("Ingresos");
    } else if (bank && upperCaseAscii(subaccount) == QLatin1String("EXTRACCIONES")) {
        look.label = QStringLiteral("Egresos");
    } else if (!subaccount.isEmpty()) {
        look.label = capitalizedAscii(subaccount);
        look.labelBold = false;
    }
    return look;
}

void AccountMovementsPage::beforePrint(bool &print)
{
    data::TDM1 &dm = m_context.dm;
    const SettlementPeriod period = LookupSettlementPeriod(dm);
    // Only the other-accounts page logs a missing period; both pages still apply the selection the
    // period yields.
    if (!period.found() && !m_layout.bank)
        appendLog(m_context,
                  QStringLiteral("Estado Fnanciero Otras Cuentas: No se encontró el período ") + period.description);
    data::Table &lines = dm.Resumen;
    lines.setFilter(period.selection(m_layout.accountRange));
    lines.setFiltered(true);
    lines.first();
    m_pageTotal = Money();
    // The label's bold state is reset on every run because each line can inherit it from the line
    // before.
    element(QStringLiteral("QRDBText1"))->font.bold = false;
    print = !lines.isEmpty();
}

void AccountMovementsPage::beforeBandPrint(Band &band, report::BandPrint &control)
{
    if (band.kind != BandKind::Detail)
        return;
    const data::Table &line = m_context.dm.Resumen;
    const LineLook look = lineLook(fieldText(line, QStringLiteral("SubCuentaNombre")), m_layout.bank);
    control.print = look.printed;
    if (!look.printed)
        return;
    // Fill and pen take the same colour, so the box shows no outline.
    const QColor shade = look.shaded ? palette::summaryGrey() : palette::beige();
    Element *box = band.element(QStringLiteral("QRShape1"));
    box->fill = shade;
    box->pen = shade;
    Element *label = band.element(QStringLiteral("QRDBText1"));
    label->text = look.label;
    // moveLeft keeps the 133.4 mm width, so a label moved to 0 ends at 133.4 mm.
    label->rect.moveLeft(look.labelX);
    if (look.labelBold)
        label->font.bold = *look.labelBold;
    const Money total = fieldMoney(line, QStringLiteral("Total"));
    Element *amount = band.element(QStringLiteral("QRDBTextTotal"));
    amount->font.bold = look.amountBold;
    // Bank amounts print negated: a stored total of 1500 is masked as -1500.
    amount->text = formats::mask(m_layout.bank ? -total : total, formats::Mask::DollarGrouped);
    if (look.closing)
        m_pageTotal += total;
}

void AccountMovementsPage::afterPrint()
{
    data::TDM1 &dm = m_context.dm;
    // Both the period selection and Resumen's filter are cleared, so the sections after this one
    // read Resumen unfiltered.
    clearPeriodSelection(dm);
    dm.Resumen.setFiltered(false);
    dm.Resumen.setFilter(QString());
    if (!m_layout.bank)
        m_context.document.closingFundsTotal += m_pageTotal;
}

} // namespace irvalta::pages

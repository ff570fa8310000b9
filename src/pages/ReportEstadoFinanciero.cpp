/*
 * Builds the financial statement page from the cash box table Caja_Ed. It has a title band, a
 * detail band with the opening balance and two parallel columns of concepts and amounts, and a
 * summary strip with the closing balance. beforePrint filters Caja_Ed to the settlement's period,
 * fills both columns from cashBoxLines and adds the closing balance to the document's
 * closingFundsTotal. beforeBandPrint then writes the opening and closing amounts from that same
 * filtered row. afterPrint removes the filter and the period selection.
 */
#include "pages/ReportEstadoFinanciero.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/SettlementPeriod.h"
#include "util/Formats.h"

#include <algorithm>

namespace irvalta::pages {
namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;

// The amount column spans 142.1 to 187.1 mm, and the concepts run from 8.5 mm to 1 mm short of it
// (141.1 mm).
constexpr double kAmountRight = 187.1;
constexpr double kAmountWidth = 45.0;
constexpr double kConceptX = 8.5;

// Room left under the last line, so it does not touch the summary strip.
constexpr double kBottomGap = 1.0;
constexpr double kDetailHeight = 19.1;
constexpr double kListTop = 5.6;
constexpr double kSummaryHeight = 10.6;

// The opening and closing balances use the grouped dollar mask, while the list amounts use
// formats::regionalCurrency.
QString dollars(Money amount)
{
    return formats::mask(amount, formats::Mask::DollarGrouped);
}

} // namespace

TFormReportEstadoFinanciero::TFormReportEstadoFinanciero(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportEstadoFinanciero")), m_context(context), m_rows(context.dm.Caja_Ed)
{
    setRows(&m_rows);
    addTitle();
    addDetail();
    addSummary();
}

void TFormReportEstadoFinanciero::addTitle()
{
    Band &band = addBand(BandKind::Title, 22.2, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.rules.bottom = true;
    band.rules.color = palette::ruleGrey();
    // A white strip sits above a teal strip, and the title is centred over the teal strip in
    // white.
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 4.2), Qt::white, Qt::white, 0.2));
    band.add(Element::rectangle(QRectF(0, 4.5, 190, 6.3), palette::teal()));
    band.add(text({}, 0, 5.1, 190, 10, true, QStringLiteral("ESTADO FINANCIERO"), Align::Center, Qt::white));
    band.add(text({}, 0, 11.9, 90, 9, false, legalLine()));
    band.add(text({}, 0, 16.9, 60, 9, true, QStringLiteral("CONCEPTO:")));
}

void TFormReportEstadoFinanciero::addDetail()
{
    Band &band = addBand(BandKind::Detail, kDetailHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    band.add(text({}, 0, 0.8, 60, 9, true, QStringLiteral("SALDO ANTERIOR")));
    band.add(text(QStringLiteral("QRDBTextSaldoIn"), kAmountRight - kAmountWidth, 0.8, kAmountWidth, 9, false, {},
                  Align::Right));
    // The lists reach down to near the band's bottom, so it grows only by what their lines need.
    const double listHeight = kDetailHeight - kListTop - kBottomGap;
    // Both lists are 19.1 − 5.6 − 1.0 = 12.5 mm high, room for three 9 pt lines of about 4.13 mm
    // before the band grows.
    band.add(lineColumn(QStringLiteral("QRMemoConceptos"),
                        QRectF(kConceptX, kListTop, kAmountRight - kAmountWidth - 1 - kConceptX, listHeight),
                        Align::Left));
    band.add(lineColumn(QStringLiteral("QRMemoImportes"),
                        QRectF(kAmountRight - kAmountWidth, kListTop, kAmountWidth, listHeight), Align::Right));
}

void TFormReportEstadoFinanciero::addSummary()
{
    Band &band = addBand(BandKind::Summary, kSummaryHeight, QStringLiteral("SummaryBand1"));
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 5.3), palette::summaryGrey(), palette::summaryGrey(), 0.2));
    band.add(text({}, 0, 0.5, 60, 9, true, QStringLiteral("SALDO AL CIERRE")));
    band.add(text(QStringLiteral("QRDBTextSaldo"), 187.0 - kAmountWidth, 0.5, kAmountWidth, 9, true, {}, Align::Right));
}

QList<TFormReportEstadoFinanciero::Line> TFormReportEstadoFinanciero::cashBoxLines(const data::Table &cashBox)
{
    // The fields are read through fieldMoney, so a database without one of them prints zero
    // instead of failing.
    const auto money = [&](const char *field) { return fieldMoney(cashBox, QLatin1String(field)); };
    // These four lines are always listed, even when zero; expenses are negated so that they print
    // as negative amounts.
    QList<Line> lines = {
        {QStringLiteral("Ingresos por pago de expensas en término"), money("EXPENSA_IN")},
        {QStringLiteral("Ingresos por pago de expensas adeudadas"), money("INGRESOS1")},
        {QStringLiteral("Ingresos por pagos de intereses"), money("INTERES_IN")},
        {QStringLiteral("Egresos por gastos del mes"), -money("GASTOS_OUT")},
    };
    // The further lines appear only when their amount is not zero, and each is labelled by its
    // paired text field.
    const auto further = [&](const QString &textField, const QString &amountField, bool expense) {
        const Money amount = fieldMoney(cashBox, amountField);
        if (!amount.isZero())
            lines.append({fieldText(cashBox, textField), expense ? -amount : amount});
    };
    // Income starts at 2 because INGRESOS1 is already the fixed line for overdue expensas.
    for (int n = 2; n <= 4; ++n)
        further(QStringLiteral("TEXTO_IN%1").arg(n), QStringLiteral("INGRESOS%1").arg(n), false);
    // GASTOS_1 to GASTOS_4 are listed apart from GASTOS_OUT.
    for (int n = 1; n <= 4; ++n)
        further(QStringLiteral("GAST_TEXT%1").arg(n), QStringLiteral("GASTOS_%1").arg(n), true);
    return lines;
}

void TFormReportEstadoFinanciero::beforePrint(bool &)
{
    data::TDM1 &dm = m_context.dm;
    const SettlementPeriod period = LookupSettlementPeriod(dm);
    // A period that is not found is only logged, and the page still goes on with whatever
    // selection the period gives.
    if (!period.found())
        appendLog(m_context, QStringLiteral("Estado Finaniero: No se encontró el período ") + period.description);
    data::Table &cashBox = dm.Caja_Ed;
    // The filter is applied and the table moved to its first row, because fieldMoney and fieldText
    // read the current row.
    cashBox.setFilter(period.selection());
    cashBox.setFiltered(true);
    cashBox.first();

    QStringList concepts;
    QStringList amounts;
    for (const Line &line : cashBoxLines(cashBox)) {
        concepts.append(line.label);
        amounts.append(formats::regionalCurrency(line.amount));
    }
    // The two columns match entry by entry. cashBoxLines always gives at least four lines, so the
    // title's keepWithNext below takes the list height: with 4 lines, 5.6 + 4 × 4.13 ≈ 22.1 mm,
    // which is over the band's 19.1.
    element(QStringLiteral("QRMemoConceptos"))->lines = concepts;
    element(QStringLiteral("QRMemoImportes"))->lines = amounts;
    // The title stays with the lists, or with the closing balance when there are none.
    band(QStringLiteral("TitleBand1"))->keepWithNext = cashBox.isEmpty()
        ? kSummaryHeight
        : std::max(kDetailHeight, kListTop + concepts.size() * lineBox(9));
    // The total is shared through the document context and builds up across pages; with no row in
    // the period, fieldMoney gives zero and nothing is added.
    m_context.document.closingFundsTotal += fieldMoney(cashBox, QStringLiteral("SALDO"));
}

void TFormReportEstadoFinanciero::beforeBandPrint(report::Band &band, report::BandPrint &)
{
    const data::Table &cashBox = m_context.dm.Caja_Ed;
    // The detail band shows SALDO_IN and the summary band shows SALDO, both from the filtered
    // current row that beforePrint set.
    if (band.kind == BandKind::Detail)
        element(QStringLiteral("QRDBTextSaldoIn"))->text = dollars(fieldMoney(cashBox, QStringLiteral("SALDO_IN")));
    else if (band.kind == BandKind::Summary)
        element(QStringLiteral("QRDBTextSaldo"))->text = dollars(fieldMoney(cashBox, QStringLiteral("SALDO")));
}

void TFormReportEstadoFinanciero::afterPrint()
{
    data::TDM1 &dm = m_context.dm;
    // Removing the filter and the period selection leaves Caja_Ed whole for the pages that come
    // after this one.
    clearPeriodSelection(dm);
    dm.Caja_Ed.setFiltered(false);
    dm.Caja_Ed.setFilter(QString());
}

} // namespace irvalta::pages

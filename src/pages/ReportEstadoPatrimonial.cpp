/*
 * Builds and fills the net-worth page. The constructor lays out a title band, a detail band and a
 * summary band. The detail band holds the available-funds strip and two parallel columns, one of
 * labels and one of amounts; the summary band holds the net worth. beforePrint selects the settled
 * period's cash-sheet row and adds up the building's owner balances with ownerTotals. It turns
 * both into lines with balanceBody and writes labels, amounts and both totals into the named
 * elements. The net worth is the document context's closing funds total plus the body's net.
 * afterPrint clears the period selection and the filters on Resumen and Caja_Ed.
 */
#include "pages/ReportEstadoPatrimonial.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/SettlementPeriod.h"
#include "util/Formats.h"
#include "util/Utilidades.h"

#include <algorithm>

namespace irvalta::pages {
namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;

// Placement of the two line columns, in mm. They start below the grey available-funds strip, which
// ends at 0.5 + 5.3 = 5.8. Labels start at kLabelX, and amounts run from kAmountX to kAmountRight.
constexpr double kLinesTop = 8.5;
constexpr double kLabelX = 6.3;
constexpr double kAmountX = 127.0;
constexpr double kAmountRight = 187.6;

// Room left under the last line, so it does not touch the summary strip.
constexpr double kBottomGap = 1.0;
// Minimum height of the detail band. beforePrint also uses it as the floor of the title's
// keep-with-next distance.
constexpr double kDetailHeight = 26.5;

// Plain substring test on the upper-cased text, so the words must be given in upper case. "BCO"
// also matches inside any longer word that contains it.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    const QString upper = upperCaseAscii(text);
    return std::any_of(words.begin(), words.end(), [&](const char *w) { return upper.contains(QLatin1String(w)); });
}

// Restores a table's filter and row when the walk over it is done.
class KeptPosition {
public:
    // Captures the filter text, the filtered flag and the current row at construction, so the
    // object must be created before the table is refiltered.
    explicit KeptPosition(data::Table &table)
        : m_table(table), m_filter(table.filter()), m_filtered(table.filtered()), m_row(table.bookmark())
    {}
    ~KeptPosition()
    {
        // Filtering goes off first, so the saved filter text is set while inactive. Then the
        // earlier flag comes back and the saved row is sought again.
        m_table.setFiltered(false);
        m_table.setFilter(m_filter);
        m_table.setFiltered(m_filtered);
        m_table.gotoBookmark(m_row);
    }

private:
    data::Table &m_table;
    QString m_filter;
    bool m_filtered;
    data::Bookmark m_row;
};

} // namespace

TFormReportEstadoPatrimonial::TFormReportEstadoPatrimonial(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportEstadoPatrimonial")), m_context(context)
{
    addTitle();
    addDetail();
    addSummary();
}

void TFormReportEstadoPatrimonial::addTitle()
{
    Band &band = addBand(BandKind::Title, 6.6, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.add(text({}, 0, 1.2, 60, 9, false, legalLine()));
    band.add(text({}, 52.5, 0.9, 85, 10, true, QStringLiteral("ESTADO PATRIMONIAL"), Align::Center));
}

void TFormReportEstadoPatrimonial::addDetail()
{
    Band &band = addBand(BandKind::Detail, kDetailHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    band.add(Element::rectangle(QRectF(0, 0.5, 190, 5.3), palette::summaryGrey()));
    band.add(text({}, 0, 1.0, 90, 9, true, QStringLiteral("SALDO DE DISPONIBILIDAD AL CIERRE")));
    // Filled in beforePrint with the closing funds total.
    band.add(text(QStringLiteral("QRLabelDisponible"), 127.0, 0.8, 187.1 - 127.0, 10, true, {}, Align::Right,
                  palette::teal()));
    // The labels take the room up to the amounts: a description of other
    // assets or of a fund is often longer than a short column holds.
    const double linesHeight = kDetailHeight - kLinesTop - kBottomGap;
    // The label column ends 1 mm before the amounts: 127.0 - 1 - 6.3 = 119.7 mm wide. Its height
    // is 26.5 - 8.5 - 1.0 = 17.0 mm.
    band.add(lineColumn(QStringLiteral("QRMemoConceptos"),
                        QRectF(kLabelX, kLinesTop, kAmountX - 1 - kLabelX, linesHeight), Align::Left));
    // Same top and height as the labels, 187.6 - 127.0 = 60.6 mm wide. Amount i sits beside label
    // i, which is why beforePrint keeps an empty entry for a line without an amount.
    band.add(lineColumn(QStringLiteral("QRMemoImportes"),
                        QRectF(kAmountX, kLinesTop, kAmountRight - kAmountX, linesHeight), Align::Right));
}

void TFormReportEstadoPatrimonial::addSummary()
{
    Band &band = addBand(BandKind::Summary, 6.3, QStringLiteral("SummaryBand1"));
    band.background = palette::summaryGrey();
    band.rules.bottom = true;
    band.rules.color = palette::ruleGrey();
    band.add(text({}, 0, 1.0, 90, 9, true, QStringLiteral("PATRIMONIO NETO AL CIERRE")));
    // Filled in beforePrint with the available funds plus the body's net.
    band.add(text(QStringLiteral("QRLabelPatrimonio"), 127.0, 0.8, 187.3 - 127.0, 10, true, {}, Align::Right));
}

// Adds SALDO_E, SALDO_I and SALDO_G over the building's rows. The filter is concatenated text, so
// building "12" gives "EDIFICIO = 12". KeptPosition puts the filter and row back on every return
// after it is built.
TFormReportEstadoPatrimonial::OwnerTotals TFormReportEstadoPatrimonial::ownerTotals(data::Table &saldos,
                                                                                    const QString &building)
{
    OwnerTotals totals;
    // A closed table leaves all three totals at their default value.
    if (!saldos.isOpen())
        return totals;
    // The slip filling reads Saldos.db after this page: it finds it as it was.
    KeptPosition kept(saldos);
    saldos.setFilter(QStringLiteral("EDIFICIO = ") + building);
    saldos.setFiltered(true);
    for (saldos.first(); !saldos.eof(); saldos.next()) {
        totals.expenses += fieldMoney(saldos, QStringLiteral("SALDO_E"));
        totals.interest += fieldMoney(saldos, QStringLiteral("SALDO_I"));
        totals.particular += fieldMoney(saldos, QStringLiteral("SALDO_G"));
    }
    return totals;
}

// Builds the lines in a fixed order: owner receivables, cheques to collect and other assets count
// positive; the three liabilities are negated. For example, CHEQUESAPAGAR 1500 becomes a line of
// -1500 and lowers net by 1500.
TFormReportEstadoPatrimonial::Body TFormReportEstadoPatrimonial::balanceBody(const OwnerTotals &owners,
                                                                             const data::Table &cashSheet)
{
    Body body;
    // A line shows only a non-zero amount; `counted` says whether it enters the net worth.
    const auto add = [&](const QString &label, Money amount, bool counted = true) {
        // A zero amount adds neither a line nor anything to net.
        if (amount.isZero())
            return;
        body.lines.append({label, amount});
        if (counted)
            body.net += amount;
    };
    const auto money = [&](const QString &field) { return fieldMoney(cashSheet, field); };

    add(QStringLiteral("Expensas a cobrar"), owners.expenses);
    add(QStringLiteral("Punitorios a cobrar"), owners.interest);
    add(QStringLiteral("Reintegros a cobrar (Gastos particulares)"), owners.particular);
    add(QStringLiteral("Cheques en cartera a cobrar"), money(QStringLiteral("CHEQUESACOBRAR")));
    // The label is "Otros activos " followed by the description field.
    add(QStringLiteral("Otros activos ") + fieldText(cashSheet, QStringLiteral("OTROSACTIVOS_DESC")),
        money(QStringLiteral("OTROSACTIVOS")));
    add(QStringLiteral("Cheques diferidos a pagar"), -money(QStringLiteral("CHEQUESAPAGAR")));
    add(QStringLiteral("Gastos devengados pendientes de pago"), -money(QStringLiteral("FACTURASAPAGAR")));
    add(QStringLiteral("Otros pasivos ") + fieldText(cashSheet, QStringLiteral("OTROSPASIVOS_DESC")),
        -money(QStringLiteral("OTROSPASIVOS")));
    // Five further funds, TEXTO_EXn and EXTRAORDn. A label "Fondo efectivo" with 3000 is shown but
    // not counted, because its upper case contains "EFECTIVO". A label "Fondo U$S" with a zero
    // amount gets no line from add, then one line with no amount. With a non-zero amount it is
    // shown and counted like any other fund.
    for (int n = 1; n <= 5; ++n) {
        const QString label = fieldText(cashSheet, QStringLiteral("TEXTO_EX%1").arg(n));
        const Money amount = money(QStringLiteral("EXTRAORD%1").arg(n));
        // Bank and cash funds are already among the available funds.
        add(label, amount, !containsAny(label, {"BANCO", "BCO", "EFECTIVO", "EFVO"}));
        // A fund held in dollars: its text carries its own figure.
        if (amount.isZero() && containsAny(label, {"U$S", "USD"}))
            body.lines.append({label, std::nullopt});
    }
    return body;
}

// The period's cash-sheet row must be current before balanceBody reads it, hence the filter
// followed by first.
void TFormReportEstadoPatrimonial::beforePrint(bool &)
{
    data::TDM1 &dm = m_context.dm;
    const SettlementPeriod period = LookupSettlementPeriod(dm);
    data::Table &cashSheet = dm.Caja_Ed;
    cashSheet.setFilter(period.selection());
    cashSheet.setFiltered(true);
    cashSheet.first();

    // ownerTotals leaves Saldos filtered and positioned as it found it.
    const Body body = balanceBody(ownerTotals(dm.Saldos, period.building), cashSheet);
    QStringList labels;
    QStringList amounts;
    for (const Line &line : body.lines) {
        labels.append(line.label);
        // A line without an amount still adds an empty entry, keeping both columns the same
        // length.
        amounts.append(line.amount ? formats::regionalCurrency(*line.amount) : QString());
    }
    // Below the assignment, the title's keep-with-next distance becomes the line top plus one
    // 9-point line box per label, but never less than the 26.5 mm band. Six labels give 8.5 + 6 ×
    // lineBox(9).
    element(QStringLiteral("QRMemoConceptos"))->lines = labels;
    // The title stays with the body it heads.
    band(QStringLiteral("TitleBand1"))->keepWithNext = std::max(kDetailHeight, kLinesTop + labels.size() * lineBox(9));
    element(QStringLiteral("QRMemoImportes"))->lines = amounts;
    // For example, available 10,000 and body net 2,500 give a net worth of 12,500.
    const Money available = m_context.document.closingFundsTotal;
    element(QStringLiteral("QRLabelDisponible"))->text = formats::regionalCurrency(available);
    element(QStringLiteral("QRLabelPatrimonio"))->text = formats::regionalCurrency(available + body.net);
}

// Saldos needs no reset here because ownerTotals already restored it. Resumen and Caja_Ed are
// unfiltered, with filtering switched off before the filter text is cleared.
void TFormReportEstadoPatrimonial::afterPrint()
{
    data::TDM1 &dm = m_context.dm;
    clearPeriodSelection(dm);
    for (data::Table *table : {&dm.Resumen, &dm.Caja_Ed}) {
        table->setFiltered(false);
        table->setFilter(QString());
    }
}

} // namespace irvalta::pages

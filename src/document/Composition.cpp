#include "document/Composition.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "data/Filter.h"
#include "document/DocumentContext.h"
#include "document/SlipForm.h"
#include "report/CompositeReport.h"

#include <QFileInfo>
#include <algorithm>

namespace irvalta::document {
namespace {

// Only the cover (the owner's lines), the payment methods (the owner's
// payment code) and the slip differ between the owners of a building; every
// other page lays out the same in each owner's document.
bool sameForEveryOwner(PageClass page)
{
    return page != PageClass::Portada && page != PageClass::FormasdePago;
}

void append(report::CompositeReport &report, PageSet &pages, PageClass page)
{
    if (report::Section *section = pages.page(page))
        report.addSection(section, sameForEveryOwner(page));
}

void filterOn(data::Table &table, const QString &filter)
{
    table.setFilter(filter);
    table.setFiltered(true);
}

} // namespace

void AddOwnerReportPages(report::CompositeReport &report, const CompositionContext &context)
{
    data::TDM1 &dm = context.dm;
    DocumentContext &document = context.document;
    data::ShownSettlement &settlement = document.settlement;
    PageSet &pages = context.pages;
    const QString c = settlement.buildingCode;
    if (c.isEmpty())
        return;
    const int columns = settlement.expenseColumnCount;

    append(report, pages, PageClass::Portada);

    // Staff: the receipts show every salary sheet of the building for the
    // latest period of the first staff member.
    filterOn(dm.Encargados, QStringLiteral("EDIFICIO = ") + c);
    dm.Encargados.first();
    if (!dm.Encargados.isEmpty()) {
        filterOn(dm.Sueldos,
                 QStringLiteral("(EDIFICIO = ") + c + QStringLiteral(") and (ENCARGADO = ")
                     + dm.Encargados.asText(QStringLiteral("CODIGO")) + QLatin1Char(')'));
        dm.Sueldos.last();
        const QString period = dm.Sueldos.asText(QStringLiteral("PERIODO"));
        // The period is database text: quoted so that a quote in it cannot
        // end the value early.
        filterOn(dm.Sueldos,
                 QStringLiteral("(EDIFICIO = ") + c + QStringLiteral(") and (PERIODO = ")
                     + data::quoteFilterText(period) + QLatin1Char(')'));
        dm.Sueldos.first();
        append(report, pages, PageClass::Remuneraciones);
    }

    append(report, pages, columnVariant(PageClass::SueldosYAportes, columns));
    append(report, pages, columnVariant(PageClass::GastosPagados, columns));

    document.closingFundsTotal = Money();
    append(report, pages, PageClass::EstadoFinanciero);
    append(report, pages, PageClass::EstadoFinancieroOC);
    append(report, pages, PageClass::MovimientosBancarios);
    append(report, pages, PageClass::EstadoPatrimonial);

    filterOn(dm.Juicios, QStringLiteral("CONSORCIO = ") + c);
    dm.Juicios.first();
    append(report, pages, PageClass::Juicios);

    append(report, pages, PageClass::Notas);
    append(report, pages, PageClass::PageFooter);

    // The apportionment pages: one per account of the settlement due on the
    // selected due date; each page takes the next entry of the list.
    document.settlementAccounts.clear();
    document.settlementAccountIndex = 0;
    data::Table &settlements = dm.CtaEdificio;
    const QString notedFilter = settlements.filter();
    settlements.setFiltered(false);
    filterOn(settlements,
             QStringLiteral("(Edificio = ") + c + QStringLiteral(") and (VENCE = ")
                 + data::quoteFilterDate(settlement.dueDate) + QLatin1Char(')'));
    const bool rounds = dm.Edificios.asLogical(QStringLiteral("REDONDEO"));
    const PageClass apportionment = columnVariant(rounds ? PageClass::ProrrateosR : PageClass::Prorrateos, columns);
    for (settlements.first(); !settlements.eof(); settlements.next()) {
        document.settlementAccounts.append({settlements.asText(QStringLiteral("CUENTA")),
                                            settlements.asText(QStringLiteral("PLANILLA")),
                                            settlements.asText(QStringLiteral("EDIFICIO"))});
        append(report, pages, apportionment);
    }
    std::stable_sort(document.settlementAccounts.begin(), document.settlementAccounts.end(),
                     [](const SettlementAccount &a, const SettlementAccount &b) {
                         return QString::compare(a.account, b.account, Qt::CaseInsensitive) < 0;
                     });
    settlements.setFiltered(false);
    settlements.setFilter(notedFilter);
    settlements.setFiltered(true);
    settlements.last();

    append(report, pages, PageClass::FormasdePago);
    append(report, pages, PageClass::PageFooter);

    // The slip: the assignment is looked up again, so a template changed in
    // the meantime shows at the next owner.
    settlement.slipTemplatePath = data::lookUpSlipTemplateFile(dm.IrvaMailer, settlement);
    if (context.slip && !settlement.slipTemplatePath.isEmpty() && QFileInfo(settlement.slipTemplatePath).isFile())
        report.addSection(&context.slip->section());

    append(report, pages, PageClass::PageFooter);
}

} // namespace irvalta::document

#include "pages/PageRegistry.h"

#include "pages/ReportEstadoFinanciero.h"
#include "pages/ReportEstadoPatrimonial.h"
#include "pages/ReportFormasdePago.h"
#include "pages/ReportGastosPagados.h"
#include "pages/ReportJuicios.h"
#include "pages/ReportMovimientos.h"
#include "pages/ReportNotas.h"
#include "pages/ReportPageFooter.h"
#include "pages/ReportPortada.h"
#include "pages/ReportProrrateos.h"
#include "pages/ReportRemuneraciones.h"
#include "pages/ReportSueldosYAportes.h"

#include <algorithm>
#include <iterator>

namespace irvalta::pages {
namespace {

using document::PageClass;

using Factory = std::unique_ptr<report::Section> (*)(const PageContext &);

template <typename Page>
std::unique_ptr<report::Section> make(const PageContext &context)
{
    return std::make_unique<Page>(context);
}

struct Entry {
    PageClass page;
    Factory make;
};

// Every page class of no family, one line each. The members of the
// column-count families are the rows of their families' layout tables.
const Entry kPages[] = {
    {PageClass::Portada, make<TFormReportPortada>},
    {PageClass::PageFooter, make<TFormPageFooter>},
    {PageClass::Remuneraciones, make<TFormReportRemuneraciones>},
    {PageClass::EstadoFinanciero, make<TFormReportEstadoFinanciero>},
    {PageClass::EstadoFinancieroOC, make<TFormReportEstadoFinancieroOC>},
    {PageClass::MovimientosBancarios, make<TFormReportMovimientosBancarios>},
    {PageClass::EstadoPatrimonial, make<TFormReportEstadoPatrimonial>},
    {PageClass::Juicios, make<TFormReportJuicios>},
    {PageClass::Notas, make<TFormReportNotas>},
    {PageClass::FormasdePago, make<TFormReportFormasdePago>},
};

// One page per row of a family's layout table.
template <typename Page, typename Layout>
void addMembers(PageRegistry::Pages &pages, const PageContext &context, std::span<const Layout> layouts)
{
    for (const Layout &layout : layouts)
        pages[size_t(layout.page)] = std::make_unique<Page>(context, layout);
}

template <typename Layout>
bool lists(std::span<const Layout> layouts, PageClass page)
{
    return std::any_of(layouts.begin(), layouts.end(), [page](const Layout &layout) { return layout.page == page; });
}

} // namespace

PageRegistry::PageRegistry(const PageContext &context)
{
    for (const Entry &entry : kPages)
        m_pages[size_t(entry.page)] = entry.make(context);
    addMembers<ApportionmentSheet>(m_pages, context, sheetLayouts());
    addMembers<PaidExpensesPage>(m_pages, context, paidExpensesLayouts());
    addMembers<SalariesPage>(m_pages, context, salariesLayouts());
}

PageRegistry::~PageRegistry() = default;

report::Section *PageRegistry::page(PageClass page)
{
    const auto i = size_t(page);
    return i < m_pages.size() ? m_pages[i].get() : nullptr;
}

bool PageRegistry::has(PageClass page)
{
    return std::any_of(std::begin(kPages), std::end(kPages), [page](const Entry &entry) { return entry.page == page; })
        || lists(sheetLayouts(), page) || lists(paidExpensesLayouts(), page) || lists(salariesLayouts(), page);
}

} // namespace irvalta::pages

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

#include <functional>
#include <iterator>

namespace irvalta::pages {
namespace {

using document::PageClass;

struct Entry {
    PageClass page;
    std::function<std::unique_ptr<report::Section>(const PageContext &)> make;
};

template <typename Page>
std::unique_ptr<report::Section> make(const PageContext &context)
{
    return std::make_unique<Page>(context);
}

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
void addMembers(std::vector<Entry> &entries, std::span<const Layout> layouts)
{
    for (const Layout &layout : layouts) {
        entries.push_back(
            {layout.page, [&layout](const PageContext &context) { return std::make_unique<Page>(context, layout); }});
    }
}

// The registry's list: every page class of the program.
const std::vector<Entry> &entries()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> made(std::begin(kPages), std::end(kPages));
        addMembers<ApportionmentSheet>(made, sheetLayouts());
        addMembers<PaidExpensesPage>(made, paidExpensesLayouts());
        addMembers<SalariesPage>(made, salariesLayouts());
        return made;
    }();
    return list;
}

// Whether a member of `a` columns is a better pick than one of `b` columns
// for a building of `wanted`: one not wider than wanted beats a wider one;
// of two not wider, the one of more columns; of two wider, the one of fewer.
bool better(int a, int b, int wanted)
{
    if ((a <= wanted) != (b <= wanted))
        return a <= wanted;
    return a <= wanted ? a > b : a < b;
}

// The index in entries() of the page page() gives for `page`; -1: none.
int chosen(PageClass page)
{
    const std::vector<Entry> &list = entries();
    int best = -1;
    for (int i = 0; i < int(list.size()); ++i) {
        if (list[i].page.family == page.family
            && (best < 0 || better(list[i].page.columns, list[best].page.columns, page.columns)))
            best = i;
    }
    return best;
}

} // namespace

PageRegistry::PageRegistry(const PageContext &context)
{
    for (const Entry &entry : entries())
        m_pages.push_back(entry.make(context));
}

PageRegistry::~PageRegistry() = default;

report::Section *PageRegistry::page(PageClass page)
{
    const int i = chosen(page);
    return i < 0 ? nullptr : m_pages[size_t(i)].get();
}

bool PageRegistry::has(PageClass page)
{
    return chosen(page) >= 0;
}

} // namespace irvalta::pages

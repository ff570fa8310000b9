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

// Every page class the program has. A new page class is one more line here;
// the members of a column-count family each get their line.
const Entry kPages[] = {
    {PageClass::Portada, make<TFormReportPortada>},
    {PageClass::PageFooter, make<TFormPageFooter>},
    {PageClass::Prorrateos, make<TFormReportProrrateos>},
    {PageClass::Prorrateos2, make<TFormReportProrrateos2>},
    {PageClass::Prorrateos3, make<TFormReportProrrateos3>},
    {PageClass::Prorrateos4, make<TFormReportProrrateos4>},
    {PageClass::Prorrateos5, make<TFormReportProrrateos5>},
    {PageClass::ProrrateosR, make<TFormReportProrrateosR>},
    {PageClass::ProrrateosR2, make<TFormReportProrrateosR2>},
    {PageClass::ProrrateosR3, make<TFormReportProrrateosR3>},
    {PageClass::ProrrateosR4, make<TFormReportProrrateosR4>},
    {PageClass::ProrrateosR5, make<TFormReportProrrateosR5>},
    {PageClass::GastosPagados, make<TFormReportGastosPagados>},
    {PageClass::GastosPagados2, make<TFormReportGastosPagados2>},
    {PageClass::GastosPagados3, make<TFormReportGastosPagados3>},
    {PageClass::GastosPagados4, make<TFormReportGastosPagados4>},
    {PageClass::GastosPagados5, make<TFormReportGastosPagados5>},
    {PageClass::SueldosYAportes, make<TFormReportSueldosYAportes>},
    {PageClass::SueldosYAportes2, make<TFormReportSueldosYAportes2>},
    {PageClass::SueldosYAportes3, make<TFormReportSueldosYAportes3>},
    {PageClass::SueldosYAportes4, make<TFormReportSueldosYAportes4>},
    {PageClass::SueldosYAportes5, make<TFormReportSueldosYAportes5>},
    {PageClass::Remuneraciones, make<TFormReportRemuneraciones>},
    {PageClass::EstadoFinanciero, make<TFormReportEstadoFinanciero>},
    {PageClass::EstadoFinancieroOC, make<TFormReportEstadoFinancieroOC>},
    {PageClass::MovimientosBancarios, make<TFormReportMovimientosBancarios>},
    {PageClass::EstadoPatrimonial, make<TFormReportEstadoPatrimonial>},
    {PageClass::Juicios, make<TFormReportJuicios>},
    {PageClass::Notas, make<TFormReportNotas>},
    {PageClass::FormasdePago, make<TFormReportFormasdePago>},
};

} // namespace

PageRegistry::PageRegistry(const PageContext &context)
{
    for (const Entry &entry : kPages)
        m_pages[size_t(entry.page)] = entry.make(context);
}

PageRegistry::~PageRegistry() = default;

report::Section *PageRegistry::page(PageClass page)
{
    const auto i = size_t(page);
    return i < m_pages.size() ? m_pages[i].get() : nullptr;
}

bool PageRegistry::has(PageClass page)
{
    for (const Entry &entry : kPages) {
        if (entry.page == page)
            return true;
    }
    return false;
}

} // namespace irvalta::pages

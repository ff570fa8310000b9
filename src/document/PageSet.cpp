#include "document/PageSet.h"

namespace irvalta::document {

namespace {

// The class names of the families.
struct Named {
    PageClass::Family family;
    const char *name;
};
constexpr Named kNames[] = {
    {PageClass::Portada, "TFormReportPortada"},
    {PageClass::PageFooter, "TFormPageFooter"},
    {PageClass::Remuneraciones, "TFormReportRemuneraciones"},
    {PageClass::SueldosYAportes, "TFormReportSueldosYAportes"},
    {PageClass::GastosPagados, "TFormReportGastosPagados"},
    {PageClass::EstadoFinanciero, "TFormReportEstadoFinanciero"},
    {PageClass::EstadoFinancieroOC, "TFormReportEstadoFinancieroOC"},
    {PageClass::MovimientosBancarios, "TFormReportMovimientosBancarios"},
    {PageClass::EstadoPatrimonial, "TFormReportEstadoPatrimonial"},
    {PageClass::Juicios, "TFormReportJuicios"},
    {PageClass::Notas, "TFormReportNotas"},
    {PageClass::Prorrateos, "TFormReportProrrateos"},
    {PageClass::ProrrateosR, "TFormReportProrrateosR"},
    {PageClass::FormasdePago, "TFormReportFormasdePago"},
};

} // namespace

QString pageClassName(PageClass page)
{
    for (const Named &named : kNames) {
        // A family's first member (one column) is named as the family; the
        // others add their number of columns.
        if (named.family == page.family)
            return QString::fromLatin1(named.name) + (page.columns >= 2 ? QString::number(page.columns) : QString());
    }
    return {};
}

} // namespace irvalta::document

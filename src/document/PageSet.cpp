#include "document/PageSet.h"

#include <algorithm>

namespace irvalta::document {

namespace {

// The class names of the pages of no family and of each family's first
// member, in PageClass order; a family's further members are not here.
struct Named {
    PageClass page;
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

// The first members of the column-count families, whose members 2 to 5
// follow them in PageClass.
constexpr PageClass kFamilies[] = {PageClass::SueldosYAportes, PageClass::GastosPagados, PageClass::Prorrateos,
                                   PageClass::ProrrateosR};
constexpr int kMembers = 5;

} // namespace

QString pageClassName(PageClass page)
{
    for (const Named &named : kNames) {
        if (named.page == page)
            return QString::fromLatin1(named.name);
    }
    // A further member is named as its family's first, with its number.
    for (const PageClass first : kFamilies) {
        const int member = int(page) - int(first) + 1;
        if (member >= 2 && member <= kMembers)
            return pageClassName(first) + QString::number(member);
    }
    return {};
}

PageClass columnVariant(PageClass family, int expenseColumnCount)
{
    // The members of a family follow its first member in PageClass.
    const int member = std::clamp(expenseColumnCount, 1, kMembers);
    return PageClass(int(family) + member - 1);
}

} // namespace irvalta::document

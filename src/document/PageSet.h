#pragma once

#include <QString>

namespace irvalta::report {
class Section;
}

namespace irvalta::document {

// Every report page class an owner's document is made of. The composition
// (Composition.h) asks a PageSet for them in document order; the set of
// pages that exist is listed in one table in src/pages (PageRegistry), so a
// page class added there slots into its place without touching the order.
//
// A page class is a family and, in the column-count families (SueldosYAportes,
// GastosPagados, Prorrateos, ProrrateosR), the number of expense columns its
// layout has: each member is a row of its family's layout table in src/pages,
// {PageClass::Prorrateos, 3} is TFormReportProrrateos3. PageClass::Portada and
// the other families convert to a page class of 0 columns.
struct PageClass {
    enum class Family {
        Portada,              // TFormReportPortada: the cover
        PageFooter,           // TFormPageFooter: the closing footer
        Remuneraciones,       // TFormReportRemuneraciones: the staff's salary receipts
        SueldosYAportes,      // TFormReportSueldosYAportes, by column count
        GastosPagados,        // TFormReportGastosPagados, by column count
        EstadoFinanciero,     // TFormReportEstadoFinanciero
        EstadoFinancieroOC,   // TFormReportEstadoFinancieroOC
        MovimientosBancarios, // TFormReportMovimientosBancarios
        EstadoPatrimonial,    // TFormReportEstadoPatrimonial
        Juicios,              // TFormReportJuicios
        Notas,                // TFormReportNotas
        Prorrateos,           // TFormReportProrrateos, by column count
        ProrrateosR,          // TFormReportProrrateosR (buildings that round), by column count
        FormasdePago,         // TFormReportFormasdePago
    };
    using enum Family;

    constexpr PageClass(Family f, int n = 0) : family(f), columns(n) {}

    Family family;
    int columns; // expense columns; 0 outside the column-count families

    friend constexpr bool operator==(const PageClass &, const PageClass &) = default;
    friend constexpr auto operator<=>(const PageClass &, const PageClass &) = default;
};

inline constexpr int kPageFamilyCount = int(PageClass::FormasdePago) + 1;

// The page's class name as the office's documents know it
// ("TFormReportPortada", "TFormReportProrrateos3"), for messages and tests:
// the family's name, with the number of columns from 2 on.
QString pageClassName(PageClass page);

// The page of a column-count family (SueldosYAportes, GastosPagados,
// Prorrateos, ProrrateosR) for a building whose highest captioned expense
// column is `expenseColumnCount`. The page set picks the member: the one of
// the most columns not above the count, else the family's first (PageRegistry).
constexpr PageClass columnVariant(PageClass family, int expenseColumnCount)
{
    return {family.family, expenseColumnCount};
}

// The page instances of the program: one per page class, living as long as
// the set. page() gives null for a class that is not made yet; the
// composition then leaves it out.
class PageSet {
public:
    virtual ~PageSet() = default;
    virtual report::Section *page(PageClass page) = 0;
};

} // namespace irvalta::document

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
enum class PageClass {
    Portada,         // TFormReportPortada: the cover
    PageFooter,      // TFormPageFooter: the closing footer
    Remuneraciones,  // TFormReportRemuneraciones: the staff's salary receipts
    SueldosYAportes, // TFormReportSueldosYAportes, variants 2 to 5 follow
    SueldosYAportes2,
    SueldosYAportes3,
    SueldosYAportes4,
    SueldosYAportes5,
    GastosPagados, // TFormReportGastosPagados, variants 2 to 5 follow
    GastosPagados2,
    GastosPagados3,
    GastosPagados4,
    GastosPagados5,
    EstadoFinanciero,     // TFormReportEstadoFinanciero
    EstadoFinancieroOC,   // TFormReportEstadoFinancieroOC
    MovimientosBancarios, // TFormReportMovimientosBancarios
    EstadoPatrimonial,    // TFormReportEstadoPatrimonial
    Juicios,              // TFormReportJuicios
    Notas,                // TFormReportNotas
    Prorrateos,           // TFormReportProrrateos, variants 2 to 5 follow
    Prorrateos2,
    Prorrateos3,
    Prorrateos4,
    Prorrateos5,
    ProrrateosR, // TFormReportProrrateosR (buildings that round), variants 2 to 5 follow
    ProrrateosR2,
    ProrrateosR3,
    ProrrateosR4,
    ProrrateosR5,
    FormasdePago, // TFormReportFormasdePago
};

inline constexpr int kPageClassCount = int(PageClass::FormasdePago) + 1;

// The page's class name as the office's documents know it
// ("TFormReportPortada"), for messages and tests.
QString pageClassName(PageClass page);

// The member of a column-count family (SueldosYAportes, GastosPagados,
// Prorrateos, ProrrateosR: pass the first member) for a building whose
// highest captioned expense column is `expenseColumnCount`: 0 and 1 pick
// the first member, 2 to 5 the member of that number.
PageClass columnVariant(PageClass family, int expenseColumnCount);

// The page instances of the program: one per page class, living as long as
// the set. page() gives null for a class that is not made yet; the
// composition then leaves it out.
class PageSet {
public:
    virtual ~PageSet() = default;
    virtual report::Section *page(PageClass page) = 0;
};

} // namespace irvalta::document

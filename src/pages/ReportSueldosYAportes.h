#pragma once

#include "document/PageSet.h"
#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "pages/RubroSheet.h"
#include "report/Section.h"

#include <span>

namespace irvalta::pages {

// One member of the salaries and contributions family.
struct SalariesLayout {
    document::PageClass page;
    rubrosheet::Columns columns;
    // The wider variants print a zero row total as "0.00" instead of blank.
    bool rowTotalShowsZero;
};

// The five members, in PageClass order.
std::span<const SalariesLayout> salariesLayouts();
// Precondition: `page` is one of the five.
const SalariesLayout &salariesLayout(document::PageClass page);

// "REMUNERACIONES": the salary rubros of the settlement's expense sheet
// (Planillas.DB), each closed by "TOTAL RUBRO 1": together they are the
// document's rubro 1, ahead of the paid expenses. Every item row carries a number,
// whatever its amounts; a subtotal starts the items again and shows the
// rubro's share of the settlement TOTAL. Left out when it selects no line.
class SalariesPage : public report::Section {
public:
    SalariesPage(const PageContext &context, const SalariesLayout &layout);

    const SalariesLayout &layout() const { return m_layout; }

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void afterPrint() override;

private:
    void addTitle();
    void addDetail();
    void fillLine(report::Band &detail);
    QString rowTotalText(rubrosheet::LineKind kind, Money sum) const;
    bool singleColumn() const { return m_layout.columns.rowTotalWidth == 0; }

    PageContext m_context;
    const SalariesLayout &m_layout;
    document::TableRows m_rows;
    rubrosheet::Numbering m_numbering{1, true};
};

// The member classes: thin names over the layout table.
template <document::PageClass Member>
class SueldosYAportesMember : public SalariesPage {
public:
    explicit SueldosYAportesMember(const PageContext &context) : SalariesPage(context, salariesLayout(Member)) {}
};

using TFormReportSueldosYAportes = SueldosYAportesMember<document::PageClass::SueldosYAportes>;
using TFormReportSueldosYAportes2 = SueldosYAportesMember<document::PageClass::SueldosYAportes2>;
using TFormReportSueldosYAportes3 = SueldosYAportesMember<document::PageClass::SueldosYAportes3>;
using TFormReportSueldosYAportes4 = SueldosYAportesMember<document::PageClass::SueldosYAportes4>;
using TFormReportSueldosYAportes5 = SueldosYAportesMember<document::PageClass::SueldosYAportes5>;

} // namespace irvalta::pages

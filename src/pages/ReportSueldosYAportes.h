#pragma once

#include "document/PageSet.h"
#include "pages/RubroSheet.h"

#include <span>

namespace irvalta::pages {

// One member of the salaries and contributions family: a row of the table the registry makes its pages of.
struct SalariesLayout {
    document::PageClass page; // {SueldosYAportes, columns.count}
    rubrosheet::Columns columns;
    // The wider variants print a zero row total as "0.00" instead of blank.
    bool rowTotalShowsZero;
};

// The five members, by column count.
std::span<const SalariesLayout> salariesLayouts();

// "REMUNERACIONES": the salary rubros of the settlement's expense sheet
// (Planillas.DB), each closed by "TOTAL RUBRO 1": together they are the
// document's rubro 1, ahead of the paid expenses. Every item row carries a number,
// whatever its amounts; a subtotal starts the items again and shows the
// rubro's share of the settlement TOTAL. Left out when it selects no line.
class SalariesPage : public rubrosheet::SheetPage {
public:
    SalariesPage(const PageContext &context, const SalariesLayout &layout);

    const SalariesLayout &layout() const { return m_layout; }

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;

private:
    void addTitle();
    void addDetail();
    void fillLine(report::Band &detail);
    QString rowTotalText(rubrosheet::LineKind kind, Money sum) const;

    const SalariesLayout &m_layout;
    rubrosheet::Numbering m_numbering{1, true};
};

} // namespace irvalta::pages

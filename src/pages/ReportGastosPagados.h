#pragma once

#include "document/PageSet.h"
#include "pages/RubroSheet.h"

#include <QRgb>
#include <span>

namespace irvalta::pages {

// One member of the paid-expenses family: a row of the table the registry makes its pages of.
struct PaidExpensesLayout {
    document::PageClass page; // {GastosPagados, columns.count}
    rubrosheet::Columns columns;
    double grandTotalX, grandTotalWidth;
    double hundredX; // "100.00 %" in the summary
    double detailHeight;
    QRgb summaryBackground;
};

// The five members, by column count.
std::span<const PaidExpensesLayout> paidExpensesLayouts();

// "PAGOS DEL PERIODO POR SUMINISTROS, SERVICIOS, ABONOS Y SEGUROS": the
// lines of the settlement's expense sheet (Planillas.DB) without the salary
// rubros, rubro by rubro. Rubros are numbered from 2 (the salaries sheet is
// rubro 1); items from 1 after each subtotal, skipping those whose amounts
// add up to zero. Subtotals show the rubro's share of the settlement TOTAL;
// the summary the settlement's column totals. Printed also without lines.
class PaidExpensesPage : public rubrosheet::SheetPage {
public:
    PaidExpensesPage(const PageContext &context, const PaidExpensesLayout &layout);

    const PaidExpensesLayout &layout() const { return m_layout; }

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;

private:
    void addTitle();
    void addDetail();
    void addSummary();
    void fillLine(report::Band &detail);
    void fillSummary();

    const PaidExpensesLayout &m_layout;
    rubrosheet::Numbering m_numbering{2, false};
};

} // namespace irvalta::pages

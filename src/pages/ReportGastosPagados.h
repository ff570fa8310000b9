#pragma once

#include "document/PageSet.h"
#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "pages/RubroSheet.h"
#include "report/Section.h"

#include <QRgb>
#include <span>

namespace irvalta::pages {

// One member of the paid-expenses family.
struct PaidExpensesLayout {
    document::PageClass page;
    rubrosheet::Columns columns;
    double grandTotalX, grandTotalWidth;
    double hundredX; // "100.00 %" in the summary
    double detailHeight;
    QRgb summaryBackground;
};

// The five members, in PageClass order.
std::span<const PaidExpensesLayout> paidExpensesLayouts();
// Precondition: `page` is one of the five.
const PaidExpensesLayout &paidExpensesLayout(document::PageClass page);

// "PAGOS DEL PERIODO POR SUMINISTROS, SERVICIOS, ABONOS Y SEGUROS": the
// lines of the settlement's expense sheet (Planillas.DB) without the salary
// rubros, rubro by rubro. Rubros are numbered from 2 (the salaries sheet is
// rubro 1); items from 1 after each subtotal, skipping those whose amounts
// add up to zero. Subtotals show the rubro's share of the settlement TOTAL;
// the summary the settlement's column totals. Printed also without lines.
class PaidExpensesPage : public report::Section {
public:
    PaidExpensesPage(const PageContext &context, const PaidExpensesLayout &layout);

    const PaidExpensesLayout &layout() const { return m_layout; }

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void afterPrint() override;

private:
    void addTitle();
    void addDetail();
    void addSummary();
    void fillLine(report::Band &detail);
    void fillSummary();
    bool singleColumn() const { return m_layout.columns.rowTotalWidth == 0; }

    PageContext m_context;
    const PaidExpensesLayout &m_layout;
    document::TableRows m_rows;
    rubrosheet::Numbering m_numbering{2, false};
};

// The member classes: thin names over the layout table.
template <document::PageClass Member>
class GastosPagadosMember : public PaidExpensesPage {
public:
    explicit GastosPagadosMember(const PageContext &context) : PaidExpensesPage(context, paidExpensesLayout(Member)) {}
};

using TFormReportGastosPagados = GastosPagadosMember<document::PageClass::GastosPagados>;
using TFormReportGastosPagados2 = GastosPagadosMember<document::PageClass::GastosPagados2>;
using TFormReportGastosPagados3 = GastosPagadosMember<document::PageClass::GastosPagados3>;
using TFormReportGastosPagados4 = GastosPagadosMember<document::PageClass::GastosPagados4>;
using TFormReportGastosPagados5 = GastosPagadosMember<document::PageClass::GastosPagados5>;

} // namespace irvalta::pages

#pragma once

#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"

#include <QStringList>

namespace irvalta::pages {

// "ESTADO FINANCIERO": the building's cash box of the settled period
// (Caja_Ed.DB): the opening balance, the period's incomes and expenses as a
// list of concepts and amounts, and the closing balance. Its closing
// balance is added to the closing funds total for the balance sheet. Always
// printed: without a cash-box row it shows its title and a zero closing
// balance.
class TFormReportEstadoFinanciero : public report::Section {
public:
    explicit TFormReportEstadoFinanciero(const PageContext &context);

    // The concept and amount lines of the current cash-box row, one entry
    // each: the four fixed lines, then the further incomes and expenses
    // whose amount is not zero. Expenses are shown negated.
    struct Line {
        QString label;
        Money amount;
    };
    static QList<Line> cashBoxLines(const data::Table &cashBox);

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void afterPrint() override;

private:
    void addTitle();
    void addDetail();
    void addSummary();

    PageContext m_context;
    document::TableRows m_rows;
};

} // namespace irvalta::pages

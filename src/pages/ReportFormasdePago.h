#pragma once

#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// "FORMAS DE PAGO": one block per bank account of the building that has a
// branch (SUCURSAL), with its holder, bank, CBU, branch and number and the
// current owner's electronic payment code (CPE of Propieta.DB), then the
// consumer-protection notice. Nothing prints when no account has a branch.
// The accounts are selected before the page prints and the selection is
// cleared after it.
class TFormReportFormasdePago : public report::Section {
public:
    explicit TFormReportFormasdePago(const PageContext &context);

    static constexpr double kTitleHeight = 26.2;   // mm
    static constexpr double kDetailHeight = 18.8;  // mm
    static constexpr double kSummaryHeight = 13.2; // mm

protected:
    void beforePrint(bool &print) override;
    void afterPrint() override;

private:
    void addTitle();
    void addDetail();
    QString ownerPaymentCode();

    PageContext m_context;
    document::TableRows m_accounts;
};

} // namespace irvalta::pages

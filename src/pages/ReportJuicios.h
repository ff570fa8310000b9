#pragma once

#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// "DATOS DE JUICIOS": one block per lawsuit of the building, as the
// composition selected them in Juicios.db (CONSORCIO = the building), with
// its caption, file number, court, object, state and the amount claimed.
// Nothing prints when the building has no lawsuit.
class TFormReportJuicios : public report::Section {
public:
    explicit TFormReportJuicios(const PageContext &context);

    static constexpr double kTitleHeight = 15.6;  // mm
    static constexpr double kDetailHeight = 33.1; // mm
    static constexpr double kSummaryHeight = 5.3; // mm

protected:
    void beforePrint(bool &print) override;

private:
    void addTitle();
    void addDetail();

    PageContext m_context;
    document::TableRows m_lawsuits;
};

} // namespace irvalta::pages

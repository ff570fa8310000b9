#pragma once

#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// "REMUNERACIONES AL PERSONAL Y CARGAS SOCIALES": one receipt per salary
// record of Sueldos.DB as the composition selected it (the building's
// records of the latest period). Each receipt is a header block with the
// staff member, the task, the building's category and the period, one line
// per SueldosD.DB concept of the record, and a footer block with the
// record's totals and the net salary.
//
// The staff member and the task are looked up by code before each header;
// a code that is not found prints blank fields, never the previous
// record's person or task. Concept amounts that are zero print blank; the
// footer's totals always print.
class TFormReportRemuneraciones : public report::Section {
public:
    explicit TFormReportRemuneraciones(const PageContext &context);

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void fieldPrint(report::Element &element, QString &text) override;

private:
    void addTitle();
    void addHeader();
    void addConceptLine();
    void addFooter();
    void setText(const char *element, const QString &text);
    void showStaffAndTask();

    PageContext m_context;
    document::TableRows m_records;
    document::TableRows m_concepts;
};

} // namespace irvalta::pages

#pragma once

#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// "NOTAS": the administrator's note of the settlement (NOTAS of the
// settlement row, plain or rich text) as plain lines that wrap and run on
// to further pages, then the consumer-protection notice in a strip against
// the bottom margin of the page where the note ends. Nothing prints, notice
// included, when the note holds no visible text.
class TFormReportNotas : public report::Section {
public:
    explicit TFormReportNotas(const PageContext &context);

    static constexpr double kTitleHeight = 15.6;   // mm
    static constexpr double kDetailHeight = 12.7;  // mm, before growing
    static constexpr double kSummaryHeight = 13.2; // mm

    // The text a note prints: rich text reduced to plain text, without the
    // blanks and line breaks that end it. Empty when nothing would show.
    static QString printedText(const QString &note);

protected:
    void beforePrint(bool &print) override;

private:
    PageContext m_context;
};

} // namespace irvalta::pages

#pragma once

#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// The cover header that opens every owner's document: the teal banner with
// the program's name and the settlement, then the administration office
// (Admin.DB's first row) on the left and the building on the right. One
// title band, 47.4 mm high, without rows; the texts are taken from the
// current rows of Admin.DB, Edificio.DB and CtaEdificio.DB when it prints.
class TFormReportPortada : public report::Section {
public:
    explicit TFormReportPortada(const PageContext &context);

    static constexpr double kHeight = 47.4;       // mm
    static constexpr double kBannerHeight = 14.3; // mm

protected:
    void beforePrint(bool &print) override;

private:
    void setText(const char *element, const QString &text);

    PageContext m_context;
};

} // namespace irvalta::pages

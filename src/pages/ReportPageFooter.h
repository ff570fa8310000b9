#pragma once

#include "pages/PageContext.h"
#include "report/Section.h"

namespace irvalta::pages {

// The closing footer: two page-footer bands that the engine draws at the
// bottom of the pages the document's last section ends, the credit line
// directly above the consumer-protection notice. The composition puts it
// after the notes, after the payment methods and last; as only the last
// section of a document ends pages, it shows once, on the last page.
class TFormPageFooter : public report::Section {
public:
    explicit TFormPageFooter(const PageContext &context);

    static constexpr double kCreditHeight = 11.9; // mm
    static constexpr double kNoticeHeight = 12.2; // mm

    // "Ante cualquier irregularidad podés llamar al 147, chatear en ..."
    static QString noticeText(const data::ConsumerNotice &notice);
    // The notice as the strips that carry it show it: black 10 pt, centred
    // and wrapped in a box 134.9 mm wide from 27.8 mm, 1.9 mm below the top
    // of a strip `stripHeight` mm high.
    static report::Element noticeLabel(const data::ConsumerNotice &notice, double stripHeight);
};

} // namespace irvalta::pages

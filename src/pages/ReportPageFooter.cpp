/*
 * Builds the closing footer section from two page-footer bands: a white credit strip ruled in teal
 * at its bottom, then a grey strip carrying the consumer-protection notice. It also supplies the
 * notice text and label that other sections reuse for their own strips.
 */
#include "pages/ReportPageFooter.h"

#include "pages/Palette.h"
#include "report/Units.h"

namespace irvalta::pages {

QString TFormPageFooter::noticeText(const data::ConsumerNotice &notice)
{
    // The chat, page and handle parts come from the consumer notice record and are inserted as
    // they stand.
    return QStringLiteral("Ante cualquier irregularidad podés llamar al 147, chatear en ") + notice.chat
        + QStringLiteral(" o escribirnos en ") + notice.page + QStringLiteral(" y ") + notice.handle;
}

report::Element TFormPageFooter::noticeLabel(const data::ConsumerNotice &notice, double stripHeight)
{
    report::FontSpec font;
    font.pointSize = 10;
    // The box spans 27.8 to 162.7 mm, so its middle is 95.25 mm, about the middle of the 190 mm
    // band. Its height is the strip's less the 1.9 mm top offset, for example 12.2 − 1.9 = 10.3 mm
    // in this footer.
    report::Element text = report::Element::label(QRectF(27.8, 1.9, 134.9, stripHeight - 1.9), noticeText(notice),
                                                  font);
    text.name = QStringLiteral("LabelAviso");
    text.align = report::Align::Center;
    text.wordWrap = true;
    return text;
}

TFormPageFooter::TFormPageFooter(const PageContext &context) : report::Section(QStringLiteral("TFormPageFooter"))
{
    // Both bands' rules use this two-pixel width converted to millimetres.
    const double rule = report::units::pixelsToMm(2);

    report::Band &credit = addBand(report::BandKind::PageFooter, kCreditHeight, QStringLiteral("PageFooterBand1"));
    credit.background = Qt::white;
    credit.rules.bottom = true;
    credit.rules.color = palette::teal();
    credit.rules.width = rule;
    report::FontSpec creditFont;
    creditFont.pointSize = 7;
    creditFont.italic = true;
    // The credit is right-aligned in a box from 136.0 to 187.1 mm, which is 51.1 mm wide.
    report::Element &line = credit.add(report::Element::label(
        QRectF(136.0, 6.3, 187.1 - 136.0, 3.5), QStringLiteral("Generado con Irvadoc - Irvalta"), creditFont));
    line.name = QStringLiteral("LabelGenerado");
    line.align = report::Align::Right;
    line.color = palette::ruleGrey();

    report::Band &notice = addBand(report::BandKind::PageFooter, kNoticeHeight, QStringLiteral("PageFooterBand2"));
    notice.background = palette::summaryGrey();
    notice.rules.top = true;
    notice.rules.color = palette::ruleGrey();
    notice.rules.width = rule;
    notice.add(noticeLabel(context.notice, kNoticeHeight));
}

} // namespace irvalta::pages

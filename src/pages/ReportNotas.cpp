#include "pages/ReportNotas.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/ReportPageFooter.h"
#include "pages/RichText.h"
#include "util/TextFile.h"

namespace irvalta::pages {
namespace {

using report::Band;
using report::BandKind;
using report::Element;

// Blanks and control characters, which show nothing at either end of a note.
bool isInvisible(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

TFormReportNotas::TFormReportNotas(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportNotas")), m_context(context)
{
    Band &title = addBand(BandKind::Title, kTitleHeight, QStringLiteral("TitleBand1"));
    title.background = Qt::white;
    title.keepWithNext = kDetailHeight; // the heading never alone at a page's foot
    // The banner ends with the band (the design lets it run 0.5 mm past).
    title.add(Element::rectangle(QRectF(0, 8.2, 38.4, kTitleHeight - 8.2), palette::teal()));
    title.add(text(QStringLiteral("QRLabelNotas"), 2.1, 10.3, 36.3, 10, true, QStringLiteral("NOTAS"),
                   report::Align::Left, Qt::white));

    Band &detail = addBand(BandKind::Detail, kDetailHeight, QStringLiteral("DetailBand1"));
    Element note = Element::memo(QRectF(2.1, 2.1, 184.4, kDetailHeight - 2.1), {}, font(10));
    note.name = QStringLiteral("QRMemoNotas");
    note.grows = true;
    detail.add(note);

    Band &summary = addBand(BandKind::Summary, kSummaryHeight, QStringLiteral("SummaryBand1"));
    summary.background = palette::silver();
    summary.rules.top = true;
    summary.rules.color = palette::ruleGrey();
    summary.alignToBottom = true;
    summary.add(TFormPageFooter::noticeLabel(context.notice, kSummaryHeight));
}

QString TFormReportNotas::printedText(const QString &note)
{
    // Rich text is read in the code page it was stored in, where its escapes
    // name their bytes; a plain note prints as it stands.
    const QByteArray bytes = cp1252::encode(note);
    QString text = richtext::isRichText(bytes) ? richtext::plainTextOf(bytes) : note;
    qsizetype end = text.size();
    while (end > 0 && isInvisible(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}

void TFormReportNotas::beforePrint(bool &print)
{
    // The current settlement row, selected again; the pages after this one
    // read it from here.
    data::TDM1 &dm = m_context.dm;
    data::Table &settlements = dm.CtaEdificio;
    settlements.setFilter(QStringLiteral("(Edificio = ") + m_context.document.settlement.buildingCode
                          + QStringLiteral(") and (CUENTA = 0) and (PLANILLA = ")
                          + QString::number(m_context.document.settlement.sheet) + QLatin1Char(')'));
    settlements.setFiltered(true);
    settlements.first();

    const QString text = printedText(fieldText(settlements, QStringLiteral("NOTAS")));
    print = !text.isEmpty();
    if (Element *note = element(QStringLiteral("QRMemoNotas")))
        note->lines = text.split(QLatin1Char('\n'));
}

} // namespace irvalta::pages

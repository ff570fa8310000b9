/*
 * Lays out the lawsuit page as a section over the rows of Juicios. The title band is kept with the
 * first lawsuit. Each lawsuit gets a detail band with five label and value lines, plus a grey
 * strip with the amount claimed, followed by an empty summary band. beforePrint only decides
 * whether the page prints. It sets no filter, so the rows are those Juicios already holds.
 */
#include "pages/ReportJuicios.h"

#include "data/DataModule.h"
#include "pages/PageText.h"
#include "pages/Palette.h"

namespace irvalta::pages {
namespace {

using report::Band;
using report::BandKind;
using report::Element;

// Labels span 2.1 to 40.2, which is 38.1 mm. Values start at 40.2 and are 148.2 mm wide, ending at
// 188.4.
constexpr double kLabelX = 2.1;
constexpr double kValueX = 40.2;
constexpr double kValueWidth = 148.2;
constexpr double kPoints = 8;

// The grey strip holding the amount claimed.
constexpr double kAmountTop = 27.5;
// The strip runs from 27.5 to 32.8, so it is 5.3 mm high.
constexpr double kAmountHeight = 32.8 - kAmountTop;

struct Line {
    const char *label;
    const char *field;
    double top;
    bool bold;
};

// Lines sit about 5 mm apart, and only the caption line is bold.
const Line kLines[] = {
    {"CARATULA:", "CARATULA", 2.6, true},
    {"Nº expediente:", "EXPEDIENTE", 7.7, false},
    {"Juzgado/secretaría:", "JUZGADO", 12.7, false},
    {"Objeto:", "OBJETO", 17.7, false},
    {"Estado:", "ESTADO", 22.8, false},
};

// The element is named after its field, for example "CARATULA", and shrinks a long value to fit
// its box.
Element value(const char *field, double top, bool bold, std::optional<formats::Mask> mask = std::nullopt)
{
    Element e = Element::field(QRectF(kValueX, top, kValueWidth, lineBox(kPoints)), QLatin1String(field),
                               font(kPoints, bold), mask);
    e.name = QLatin1String(field);
    e.shrinkToFit = true;
    return e;
}

} // namespace

TFormReportJuicios::TFormReportJuicios(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportJuicios")), m_context(context), m_lawsuits(context.dm.Juicios)
{
    setRows(&m_lawsuits);
    addTitle();
    addDetail();
    addBand(BandKind::Summary, kSummaryHeight, QStringLiteral("SummaryBand1"));
}

void TFormReportJuicios::addTitle()
{
    Band &band = addBand(BandKind::Title, kTitleHeight, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.keepWithNext = kDetailHeight; // with the first lawsuit, never alone at a page's foot
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 5.1 - 0.3), Qt::white));
    band.add(text(QStringLiteral("QRLabelLey"), 0, 8.5, 60, 9, false, legalLine()));
    Element title = text(QStringLiteral("QRLabelTitulo"), 0, 8.2, 190, 10, true, QStringLiteral("DATOS DE JUICIOS"),
                         report::Align::Center);
    title.alignToBand = true;
    band.add(title);
}

void TFormReportJuicios::addDetail()
{
    Band &band = addBand(BandKind::Detail, kDetailHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    for (const Line &line : kLines) {
        band.add(text(QLatin1String("QRLabel") + QLatin1String(line.field), kLabelX, line.top, kValueX - kLabelX,
                      kPoints, line.bold, QString::fromUtf8(line.label)));
        band.add(value(line.field, line.top, line.bold));
    }
    band.add(Element::rectangle(QRectF(0, kAmountTop, 190, kAmountHeight), palette::summaryGrey()));
    // Centres the amount line in the strip: 27.5 + (5.3 - lineBox(8)) / 2.
    const double top = kAmountTop + (kAmountHeight - lineBox(kPoints)) / 2;
    band.add(text(QStringLiteral("QRLabelMonto"), kLabelX, top, kValueX - kLabelX, kPoints, true,
                  QStringLiteral("MONTO RECLAMADO ($):")));
    band.add(value("MONTO", top, true, formats::Mask::DollarGrouped));
}

void TFormReportJuicios::beforePrint(bool &print)
{
    const data::Table &lawsuits = m_context.dm.Juicios;
    // A closed or empty Juicios table suppresses the whole page.
    print = lawsuits.isOpen() && !lawsuits.isEmpty();
}

} // namespace irvalta::pages

/*
 * Builds the payment-methods page as a section driven by the rows of Bancos. Each account gets one
 * detail band, between a title band kept with the first account and a summary band holding the
 * notice. beforePrint decides whether the page prints and filters the accounts to the settlement's
 * building with a non-empty SUCURSAL. It also fills the owner's payment code, looked up through
 * Liquidacion and Propietarios. afterPrint drops that filter again.
 */
#include "pages/ReportFormasdePago.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/ReportPageFooter.h"

namespace irvalta::pages {
namespace {

using report::Band;
using report::BandKind;
using report::Element;

// Point size of every label and value in an account block.
constexpr double kPoints = 8;

// One label and the value after it on a line of an account's block; the
// value runs to `end`.
struct Item {
    const char *label;
    double labelX;
    const char *field; // of Bancos.DB; null for the owner's code
    double valueX;
    double end;
    double top;
};

// Three rows at tops 1.6, 7.4 and 13.2, with two items each. A label spans labelX to valueX and
// its value spans valueX to end. "Titular:" spans 2.1 to 13.5 and its value 13.5 to 94.5, where
// "Banco:" begins.
const Item kItems[] = {
    {"Titular:", 2.1, "TITULAR", 13.5, 94.5, 1.6},
    {"Banco:", 94.5, "NOMBRE", 105.8, 190, 1.6},
    {"CBU:", 2.1, "CBU", 10.3, 90.2, 7.4},
    {"Sucursal:", 90.2, "SUCURSAL", 105.8, 190, 7.4},
    {"Nº de cuenta:", 2.1, "NUMERO", 22.5, 67.7, 13.2},
    {"Código Pago Electrónico:", 67.7, nullptr, 105.8, 190, 13.2},
};

QColor paymentsTeal()
{
    return QColor(0x0C, 0x9A, 0x93);
}

} // namespace

TFormReportFormasdePago::TFormReportFormasdePago(const PageContext &context)
    : report::Section(QStringLiteral("TFormReportFormasdePago")), m_context(context), m_accounts(context.dm.Bancos)
{
    // The detail band repeats once per row of m_accounts.
    setRows(&m_accounts);
    addTitle();
    addDetail();

    Band &summary = addBand(BandKind::Summary, kSummaryHeight, QStringLiteral("SummaryBand1"));
    summary.background = palette::summaryGrey();
    summary.rules.top = true;
    summary.rules.color = palette::ruleGrey();
    summary.add(TFormPageFooter::noticeLabel(context.notice, kSummaryHeight));
}

void TFormReportFormasdePago::addTitle()
{
    Band &band = addBand(BandKind::Title, kTitleHeight, QStringLiteral("TitleBand1"));
    band.background = palette::beige();
    band.keepWithNext = kDetailHeight; // with the first account, never alone at a page's foot
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 6.9 - 0.3), Qt::white));
    band.add(text(QStringLiteral("QRLabelFormasDePago"), 2.1, 10.3, 100, 10, true, QStringLiteral("FORMAS DE PAGO"),
                  report::Align::Left, paymentsTeal()));
    band.add(text(QStringLiteral("QRLabelDepositos"), 2.1, 20.4, 100, 9, true,
                  QStringLiteral("DEPOSITOS O TRANSFERENCIAS")));
}

void TFormReportFormasdePago::addDetail()
{
    Band &band = addBand(BandKind::Detail, kDetailHeight, QStringLiteral("DetailBand1"));
    band.background = palette::beige();
    band.rules.top = true;
    band.rules.bottom = true;
    band.rules.color = palette::ruleGrey();
    for (const Item &item : kItems) {
        // Elements are named QRLabel plus the field and QRDBText plus the field, or "CPE" for the
        // item without a field. beforePrint finds the code by the name QRDBTextCPE.
        const QString name = item.field ? QLatin1String(item.field) : QStringLiteral("CPE");
        band.add(text(QStringLiteral("QRLabel") + name, item.labelX, item.top, item.valueX - item.labelX, kPoints, true,
                      QString::fromUtf8(item.label)));
        const QRectF box(item.valueX, item.top, item.end - item.valueX, lineBox(kPoints));
        // Field items are bound to the Bancos column of the same name. The code item is a label
        // with empty text until beforePrint sets it.
        Element value = item.field ? Element::field(box, name, font(kPoints)) : Element::label(box, {}, font(kPoints));
        value.name = QStringLiteral("QRDBText") + name;
        value.shrinkToFit = true;
        band.add(value);
    }
}

// Returns an empty string when any of these holds: Liquidacion is closed or empty; its PROPIETARI
// is null; Propietarios is closed; or no owner has that integer key. Otherwise it returns that
// owner's CPE.
QString TFormReportFormasdePago::ownerPaymentCode()
{
    data::TDM1 &dm = m_context.dm;
    const data::Table &owner = dm.Liquidacion;
    if (!owner.isOpen() || owner.isEmpty() || owner.isNull(QStringLiteral("PROPIETARI")) || !dm.Propietarios.isOpen())
        return {};
    if (!dm.Propietarios.findKey({owner.asInteger(QStringLiteral("PROPIETARI"))}))
        return {};
    return fieldText(dm.Propietarios, QStringLiteral("CPE"));
}

void TFormReportFormasdePago::beforePrint(bool &print)
{
    data::Table &accounts = m_context.dm.Bancos;
    // The filter below names SUCURSAL, so the page is dropped when the column is absent.
    print = accounts.isOpen() && accounts.hasField(QStringLiteral("SUCURSAL"));
    if (!print) {
        // The office would otherwise never learn why its owners got no
        // payment methods.
        if (accounts.isOpen())
            appendLogOnce(m_context,
                          QStringLiteral("Formas de pago: la tabla Bancos.DB no tiene el campo SUCURSAL; "
                                         "los informes se hacen sin la página de formas de pago."));
        return;
    }
    // Building code 12 gives "(EDIFICIO = 12) and (SUCURSAL <> '')".
    accounts.setFilter(QStringLiteral("(EDIFICIO = ") + m_context.document.settlement.buildingCode
                       + QStringLiteral(") and (SUCURSAL <> '')"));
    accounts.setFiltered(true);
    accounts.first();
    // With no matching account the page does not print, though the code label is still filled.
    print = !accounts.isEmpty();
    if (Element *code = element(QStringLiteral("QRDBTextCPE")))
        code->text = ownerPaymentCode();
}

// Filtering goes off before the filter text is cleared. A closed table is left untouched.
void TFormReportFormasdePago::afterPrint()
{
    data::Table &accounts = m_context.dm.Bancos;
    if (!accounts.isOpen())
        return;
    accounts.setFiltered(false);
    accounts.setFilter(QString());
}

} // namespace irvalta::pages

/*
 * Shared helpers for the sheet pages: they classify a Planillas line as title, subtotal or item,
 * give each kind its look, count rubros and items, format amounts and a subtotal's share, and
 * build the filter that picks the settlement's lines. SheetPage binds the section's rows to
 * Planillas. A derived page calls addCaptions while building its title band, then nameCaptions and
 * selectLines in beforePrint, and styleLine and the fill methods for each detail row. afterPrint
 * then removes the filter again. The fill methods find elements by the names the derived page gave
 * them, so those names must match.
 */
#include "pages/RubroSheet.h"

#include "data/DataModule.h"
#include "data/Table.h"
#include "pages/PageContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "util/Formats.h"
#include "util/Utilidades.h"

namespace irvalta::pages::rubrosheet {

namespace {

// A missing field reads as false, so a table without TITULO or SUBTOTAL treats every line as an
// item.
bool flag(const data::Table &line, const QString &field)
{
    return line.hasField(field) && line.asLogical(field);
}

} // namespace

bool isSubtotal(const data::Table &line)
{
    return flag(line, QStringLiteral("SUBTOTAL"));
}

LineKind lineKind(const data::Table &line)
{
    // TITULO is tested first, so a line with both flags is a title.
    if (flag(line, QStringLiteral("TITULO")))
        return LineKind::Title;
    return isSubtotal(line) ? LineKind::Subtotal : LineKind::Item;
}

LineStyle lineStyle(LineKind kind)
{
    switch (kind) {
    case LineKind::Title:
        // The fields are band, box, underline, bold text and bold amounts. A title clears the rule
        // and bolds its text; a subtotal sets the rule and bolds its amounts.
        return {palette::beige(), palette::beige(), false, true, false};
    case LineKind::Subtotal:
        return {Qt::white, palette::summaryGrey(), true, false, true};
    case LineKind::Item:
        break;
    }
    // An item has no underline value, so styleLine leaves the rule as the previous row set it.
    return {Qt::white, Qt::white, std::nullopt, false, false};
}

void Numbering::start()
{
    // The rubro counter starts one below, so the first title's increment gives firstRubro; with 1
    // it goes 0 then 1.
    m_rubro = m_firstRubro - 1;
    m_item = 0;
}

bool Numbering::count(LineKind kind, Money itemSum)
{
    switch (kind) {
    case LineKind::Title:
        ++m_rubro;
        return false;
    case LineKind::Subtotal:
        m_item = 0;
        return false;
    case LineKind::Item:
        break;
    }
    // When zero items are not counted, an item summing to zero keeps the previous number and
    // reports false.
    const bool numbered = m_countsZeroItems || !itemSum.isZero();
    if (numbered)
        ++m_item;
    return numbered;
}

Money lineSum(const data::Table &line, int columns)
{
    // Money adds exactly, so no rounding builds up across columns.
    Money sum;
    for (int n = 1; n <= columns; ++n) {
        const QString field = QStringLiteral("COL%1").arg(n);
        if (line.hasField(field))
            sum += line.asMoney(field);
    }
    return sum;
}

QString amountText(Money amount)
{
    const QString text = formats::mask(amount, formats::Mask::Plain);
    return formats::isZeroText(text) ? QString() : text;
}

QString subtotalShare(const data::Table &line, Money settlementTotal)
{
    // A zero total gives a blank share rather than a division by zero.
    if (settlementTotal.isZero())
        return {};
    // The design adds the ten columns as floating point in single precision,
    // and keeps the share in single precision too.
    float sum = 0;
    // All ten columns are added whatever the variant's column count, so the share covers the whole
    // subtotal line.
    for (int n = 1; n <= 10; ++n) {
        const QString field = QStringLiteral("COL%1").arg(n);
        if (line.hasField(field))
            sum += float(line.asFloat(field));
    }
    // For example, a sum of 2500 over a total of 10000 gives a share of 25, which is formatted
    // with grouped(25, 4, 2) inside "(" and "%)".
    const float share = float(double(sum) / settlementTotal.toDouble() * 100);
    return QLatin1Char('(') + formats::grouped(double(share), 4, 2) + QStringLiteral("%)");
}

Money settlementMoney(const data::Table &settlement, const QString &field)
{
    return fieldMoney(settlement, field);
}

QString settlementLinesFilter(const data::Table &settlement)
{
    // Without a settlement row the numbers read 0, which no building's
    // sheet carries: nothing is selected.
    const bool hasRow = settlement.isOpen() && !settlement.isEmpty();
    const auto number = [&](const char *field) {
        return QString::number(hasRow ? settlement.asInteger(QLatin1String(field)) : 0);
    };
    // For PLANILLA 12, CUENTA 1 and EDIFICIO 7 this gives "(NUMERO = 12) and \r(TIPOCUENTA = 1)
    // and \r(EDIFICIO = 7)".
    return QStringLiteral("(NUMERO = ") + number("PLANILLA") + QStringLiteral(") and \r(TIPOCUENTA = ")
        + number("CUENTA") + QStringLiteral(") and \r(EDIFICIO = ") + number("EDIFICIO") + QLatin1Char(')');
}

QString captionName(int column)
{
    return QStringLiteral("QRLabelCol%1").arg(column);
}

void setCaption(report::Element &caption, const QString &name)
{
    // captionLines splits the name to fit the caption's font and width, and the lines are joined
    // with newlines.
    caption.text = captionLines(caption.font, name, caption.rect.width()).join(QLatin1Char('\n'));
}

QString amountName(int column)
{
    return QStringLiteral("QRDBTextCOL%1").arg(column);
}

SheetPage::SheetPage(const PageContext &context, document::PageClass page, const Columns &columns)
    : report::Section(document::pageClassName(page)), m_context(context), m_columns(columns),
      m_rows(context.dm.Planillas)
{
    // The section walks m_rows, which reads from Planillas, so filtering and moving Planillas
    // decide which rows print.
    setRows(&m_rows);
}

void SheetPage::addCaptions(report::Band &title, double top, double bottom, double totalTop)
{
    for (int n = 1; n <= m_columns.count; ++n) {
        report::Element caption = text(captionName(n), m_columns.captionX[n - 1], top, m_columns.captionWidth, 9, true,
                                       {}, report::Align::Center);
        // A caption too wide for its column goes on over a second line, and
        // the title grows to hold it.
        caption.wordWrap = true;
        caption.grows = true;
        // The caption keeps its top and reaches down to the given bottom; the salaries page, for
        // example, spans 2.1 mm to 7.9 mm of its title.
        caption.rect.setBottom(bottom);
        title.add(caption);
    }
    if (!singleColumn())
        title.add(text({}, 178.6, totalTop, 190 - 178.6, 9, true, QStringLiteral("TOTAL")));
}

void SheetPage::nameCaptions()
{
    // The caption elements must already exist, so addCaptions has to run when the title band is
    // built.
    for (int n = 1; n <= m_columns.count; ++n)
        setCaption(*element(captionName(n)), fieldText(m_context.dm.Edificios, QStringLiteral("COL%1").arg(n)));
}

void SheetPage::selectLines(const QString &filter)
{
    data::Table &lines = m_context.dm.Planillas;
    if (!lines.isOpen())
        lines.open();
    // The derived page's filter is appended as given, so it must bring its own connector.
    lines.setFilter(settlementLinesFilter(m_context.dm.CtaEdificio) + filter);
    lines.setFiltered(true);
    lines.first();
    // Item rows keep the rule the row before them set; the page starts without one.
    band(QStringLiteral("DetailBand1"))->rules.bottom = false;
}

void SheetPage::styleLine(report::Band &detail, const LineStyle &style)
{
    detail.background = style.band;
    detail.element(QStringLiteral("QRShapeFondo"))->fill = style.box;
    // Only title and subtotal lines set the rule.
    if (style.underline)
        detail.rules.bottom = *style.underline;
}

void SheetPage::fillText(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style,
                         bool numbered, int item)
{
    const QString detailText = fieldText(line, QStringLiteral("DETALLE"));
    report::Element *textBox = detail.element(QStringLiteral("QRDBTextDetalle"));
    textBox->font.bold = style.boldText;
    // This tests the flag rather than the kind, so a line marked both title and subtotal also
    // prints no text.
    if (isSubtotal(line))
        textBox->text.clear();
    else if (kind == LineKind::Title)
        textBox->text = UpperCaseEs(detailText);
    else
        textBox->text = numbered ? QString::number(item) + QStringLiteral(" - ") + detailText : detailText;
}

void SheetPage::fillPercent(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style)
{
    report::Element *percent = detail.element(QStringLiteral("QRLabelPorcentual"));
    percent->font.bold = style.boldAmounts;
    // Only a pure subtotal shows its share, measured against the settlement's TOTAL.
    percent->text = isSubtotal(line) && kind != LineKind::Title
        ? subtotalShare(line, settlementMoney(m_context.dm.CtaEdificio, QStringLiteral("TOTAL")))
        : QString();
}

void SheetPage::fillAmounts(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style,
                            const QString &rowTotal)
{
    for (int n = 1; n <= m_columns.count; ++n) {
        const QString field = QStringLiteral("COL%1").arg(n);
        const Money value = line.hasField(field) ? line.asMoney(field) : Money();
        // Titles and subtotals blank every amount column.
        detail.element(amountName(n))->text = kind == LineKind::Item ? amountText(value) : QString();
    }
    // In the single-column variant this overwrites the blank the loop wrote into amount 1, so a
    // subtotal shows its sum there.
    report::Element *total = detail.element(singleColumn() ? amountName(1) : QStringLiteral("QRExprSuma"));
    total->font.bold = style.boldAmounts;
    total->text = rowTotal;
}

void SheetPage::afterPrint()
{
    // This undoes selectLines, so whatever reads Planillas afterwards sees all of its rows again.
    data::Table &lines = m_context.dm.Planillas;
    if (lines.isOpen()) {
        lines.setFiltered(false);
        lines.setFilter(QString());
    }
}

} // namespace irvalta::pages::rubrosheet

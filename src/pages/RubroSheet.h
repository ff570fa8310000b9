#pragma once

#include "document/PageSet.h"
#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Element.h"
#include "report/Section.h"
#include "util/Money.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace irvalta::data {
class Table;
}

// What the two pages listing the settlement's expense sheet rubro by rubro
// (paid expenses, and salaries and contributions) have in common: the kinds
// of sheet line, their numbering and styling, the amount texts and the
// geometry of a column-count variant. The families differ only in their
// tables and in how they number.
namespace irvalta::pages::rubrosheet {

// The kind of a Planillas.DB line, decided in this order: TITULO, then
// SUBTOTAL, else an item. A line marked both is a title.
enum class LineKind { Title, Subtotal, Item };
LineKind lineKind(const data::Table &line);
bool isSubtotal(const data::Table &line); // SUBTOTAL, whatever TITULO says

// How a line of each kind looks. The rule under an item row stays as the
// row before it left it.
struct LineStyle {
    QColor band;
    QColor box;                    // the shaded box behind the amounts
    std::optional<bool> underline; // none: unchanged
    bool boldText;
    bool boldAmounts; // percentage and row total
};
LineStyle lineStyle(LineKind kind);

// The rubro and item counters of a page. Rubros start after `firstRubro`
// less one; an item counts when `countsZeroItems` or its amounts in the
// variant's columns do not add up to zero; a subtotal starts the items again.
class Numbering {
public:
    Numbering(int firstRubro, bool countsZeroItems) : m_firstRubro(firstRubro), m_countsZeroItems(countsZeroItems) {}
    void start();
    // Counts the line; for an item, whether it carries a number.
    bool count(LineKind kind, Money itemSum);
    int rubro() const { return m_rubro; }
    int item() const { return m_item; }

private:
    int m_firstRubro;
    bool m_countsZeroItems;
    int m_rubro = 0;
    int m_item = 0;
};

// COL1 ... COL`columns` of the line added exactly; absent fields add nothing.
Money lineSum(const data::Table &line, int columns);
// The amount in the mask "#0.00", blank when it spells zero.
QString amountText(Money amount);

// The element names of expense column `column` (1 to 5), as the office's
// sheets name them: its caption and its amount.
QString captionName(int column);
QString amountName(int column);
// Puts the building's name of an expense column in its caption, over two
// lines where it does not fit one (the caption's band grows to hold them).
void setCaption(report::Element &caption, const QString &name);
// "(" grouped(4, 2) "%)" of COL1 ... COL10 of the subtotal line, added in
// single precision, over the settlement total; blank when the total is 0.
QString subtotalShare(const data::Table &line, Money settlementTotal);
// The settlement's sheet lines: "(NUMERO = p) and \r(TIPOCUENTA = c) and
// \r(EDIFICIO = b)" from the settlement row's numbers (0 without one).
QString settlementLinesFilter(const data::Table &settlement);

// A money field of the settlement row (CtaEdificio.DB); zero when the table
// has no row or no such field.
Money settlementMoney(const data::Table &settlement, const QString &field);

// A column-count variant's boxes (mm from the band's left edge). A row
// total of width 0 means none: the single amount column is the row's total.
struct Columns {
    int count;
    double textWidth;
    std::array<double, 5> amountX;
    double amountWidth;
    std::array<double, 5> captionX;
    double captionWidth;
    double rowTotalX, rowTotalWidth;
    double percentX;
    double rubroLabelX;
    double boxX, boxWidth;
};

// What the two pages do alike: their rows are the settlement's sheet lines
// (Planillas.DB), their title carries the building's column names, their
// detail rows are styled by kind, and the filter goes when they end.
class SheetPage : public report::Section {
protected:
    SheetPage(const PageContext &context, document::PageClass page, const Columns &columns);

    // The expense columns' captions at `top` of the title band, growing down
    // to its `bottom` at most; "TOTAL" over the row totals at `totalTop`.
    void addCaptions(report::Band &title, double top, double bottom, double totalTop);
    // The building's names of the expense columns (Edificios.DB COL1...).
    void nameCaptions();
    // Planillas.DB filtered to the settlement's lines and `filter`, at its first.
    void selectLines(const QString &filter);
    // The detail row's band, shaded box and rule for a line of `style`.
    void styleLine(report::Band &detail, const LineStyle &style);
    // The line's text: none on a subtotal (a line marked both title and
    // subtotal included), a title in capitals, an item after its number
    // `item` when it is `numbered`.
    void fillText(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style, bool numbered,
                  int item);
    // The settlement's share of a subtotal line that is no title.
    void fillPercent(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style);
    // An item's amounts, and the row's total: in the single-column variant
    // the one amount is the row's total, so a subtotal shows its sum there.
    void fillAmounts(report::Band &detail, const data::Table &line, LineKind kind, const LineStyle &style,
                     const QString &rowTotal);
    void afterPrint() override;
    bool singleColumn() const { return m_columns.rowTotalWidth == 0; }

    PageContext m_context;
    const Columns &m_columns;

private:
    document::TableRows m_rows;
};

inline constexpr double kPercentWidth = 12.7;
inline constexpr double kRubroLabelWidth = 23.5;
inline constexpr double kTextX = 8.2;

} // namespace irvalta::pages::rubrosheet

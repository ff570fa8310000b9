/*
 * Lays out and fills the apportionment sheet, the owners' account states and expense shares, for
 * one settlement account per run over Liquidacion2. Ten layouts come from a static table:
 * Prorrateos and ProrrateosR (with a rounding column), each in five expense-column counts. The
 * constructor builds the title, column header, detail and totals bands from the layout and names
 * every cell by its column index. beforePrint takes the account at the document's
 * settlementAccountIndex, checks it in CtaEdificio and filters Liquidacion2. beforeBandPrint fills
 * rows and accumulates m_sums, and then the totals. afterPrint closes Liquidacion2 and advances
 * the shared index, so the next run takes the next account.
 */
#include "pages/ReportProrrateos.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "report/TextMetrics.h"
#include "report/Units.h"
#include "util/Utilidades.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace irvalta::pages {
namespace {

using document::PageClass;
using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::FontSpec;
using C = SheetCell;

// ---- The layout table ------------------------------------------------------

// 7 / 8 pt: the one- and two-column members.
const SheetTypography kLarge{7, 8, 8, 6.9, 13.0, 18.3, false, 5.0, 20.6};
// 6 / 7 pt with the three-column members' taller, top-ruled header.
const SheetTypography kMiddle{6, 7, 7, 8.2, 13.0, 18.8, true, 4.8, 20.6};
// 6 / 7 pt: the four- and five-column members.
const SheetTypography kFine{6, 7, 7, 8.5, 14.0, 18.3, false, 4.8, 11.6};

// Columns: cell, expense column, x, width, rule before it (mm). The five
// column rounding member is the design, with its expense columns spread
// evenly so that "100,00%" fits its box; the others spread their columns
// over the same width, the fewer the wider the name and the amounts. A
// percentage box holds "100,00%" at 6 pt or "100,000%" at 7 pt.
const SheetColumn kProrrateos[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 47.5, 11.3},
    {C::PreviousBalance, 0, 60.9, 13.2, 60.2},
    {C::Payments, 0, 75.5, 13.2, 74.8},
    {C::Debt, 0, 90.1, 13.2, 89.4},
    {C::Interest, 0, 104.7, 13.2, 0},
    {C::Share, 1, 119.3, 11.4, 118.6},
    {C::Amount, 1, 132.1, 13.2, 0},
    {C::ExpenseTotal, 0, 146.7, 13.2, 146.0},
    {C::OwnCharges, 0, 161.3, 13.2, 160.6},
    {C::Total, 0, 175.9, 13.2, 175.2},
};
const SheetColumn kProrrateos2[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 24.6, 11.3},
    {C::PreviousBalance, 0, 38.0, 12.7, 37.3},
    {C::Payments, 0, 52.1, 12.7, 51.4},
    {C::Debt, 0, 66.2, 12.7, 65.5},
    {C::Interest, 0, 80.3, 12.7, 0},
    {C::Share, 1, 94.4, 11.4, 93.7},
    {C::Amount, 1, 107.2, 12.7, 0},
    {C::Share, 2, 121.3, 11.4, 0},
    {C::Amount, 2, 134.1, 12.7, 0},
    {C::ExpenseTotal, 0, 148.2, 12.7, 147.5},
    {C::OwnCharges, 0, 162.3, 12.7, 161.6},
    {C::Total, 0, 176.4, 12.7, 175.7},
};
// Three expense columns with percentage and amount; the percentage boxes narrow to 8.6 mm.
const SheetColumn kProrrateos3[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 17.1, 11.3},
    {C::PreviousBalance, 0, 30.5, 11.6, 29.8},
    {C::Payments, 0, 43.5, 11.6, 42.8},
    {C::Debt, 0, 56.5, 11.6, 55.8},
    {C::Interest, 0, 69.5, 11.6, 0},
    {C::Share, 1, 82.5, 8.6, 81.8},
    {C::Amount, 1, 92.5, 11.6, 0},
    {C::Share, 2, 105.5, 8.6, 0},
    {C::Amount, 2, 115.5, 11.6, 0},
    {C::Share, 3, 128.5, 8.6, 0},
    {C::Amount, 3, 138.5, 11.6, 0},
    {C::ExpenseTotal, 0, 151.5, 11.6, 150.8},
    {C::OwnCharges, 0, 164.5, 11.6, 163.8},
    {C::Total, 0, 177.5, 11.6, 176.8},
};
// Four expense columns; the money columns shrink to 9.5 mm.
const SheetColumn kProrrateos4[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 17.2, 11.3},
    {C::PreviousBalance, 0, 30.6, 9.5, 29.9},
    {C::Payments, 0, 41.5, 9.5, 40.8},
    {C::Debt, 0, 52.4, 9.5, 51.7},
    {C::Interest, 0, 63.3, 9.5, 0},
    {C::Share, 1, 74.2, 8.6, 73.5},
    {C::Amount, 1, 84.2, 9.5, 0},
    {C::Share, 2, 95.1, 8.6, 0},
    {C::Amount, 2, 105.1, 9.5, 0},
    {C::Share, 3, 116.0, 8.6, 0},
    {C::Amount, 3, 126.0, 9.5, 0},
    {C::Share, 4, 136.9, 8.6, 0},
    {C::Amount, 4, 146.9, 9.5, 0},
    {C::ExpenseTotal, 0, 157.8, 9.5, 157.1},
    {C::OwnCharges, 0, 168.7, 9.5, 168.0},
    {C::Total, 0, 179.6, 9.5, 178.9},
};
// Five expense columns, but only expenses 1 and 2 show a percentage; expenses 3 to 5 show amounts
// only.
const SheetColumn kProrrateos5[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 17.9, 11.3},
    {C::PreviousBalance, 0, 31.3, 10.2, 30.6},
    {C::Payments, 0, 42.9, 10.2, 42.2},
    {C::Debt, 0, 54.5, 10.2, 53.8},
    {C::Interest, 0, 66.1, 10.2, 0},
    {C::Share, 1, 77.7, 8.6, 77.0},
    {C::Amount, 1, 87.7, 10.2, 0},
    {C::Share, 2, 99.3, 8.6, 0},
    {C::Amount, 2, 109.3, 10.2, 0},
    {C::Amount, 3, 120.9, 10.2, 0},
    {C::Amount, 4, 132.5, 10.2, 0},
    {C::Amount, 5, 144.1, 10.2, 0},
    {C::ExpenseTotal, 0, 155.7, 10.2, 155.0},
    {C::OwnCharges, 0, 167.3, 10.2, 166.6},
    {C::Total, 0, 178.9, 10.2, 178.2},
};
// The rounding members put a Rounding column between the own charges and the total.
const SheetColumn kProrrateosR[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 32.9, 11.3},
    {C::PreviousBalance, 0, 46.3, 13.2, 45.6},
    {C::Payments, 0, 60.9, 13.2, 60.2},
    {C::Debt, 0, 75.5, 13.2, 74.8},
    {C::Interest, 0, 90.1, 13.2, 0},
    {C::Share, 1, 104.7, 11.4, 104.0},
    {C::Amount, 1, 117.5, 13.2, 0},
    {C::ExpenseTotal, 0, 132.1, 13.2, 131.4},
    {C::OwnCharges, 0, 146.7, 13.2, 146.0},
    {C::Rounding, 0, 161.3, 13.2, 160.6},
    {C::Total, 0, 175.9, 13.2, 175.2},
};
// Here only expense 1 has a percentage; expense 2 is an amount alone.
const SheetColumn kProrrateosR2[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 25.3, 11.3},
    {C::PreviousBalance, 0, 38.7, 12.5, 38.0},
    {C::Payments, 0, 52.6, 12.5, 51.9},
    {C::Debt, 0, 66.5, 12.5, 65.8},
    {C::Interest, 0, 80.4, 12.5, 0},
    {C::Share, 1, 94.3, 11.4, 93.6},
    {C::Amount, 1, 107.1, 12.5, 0},
    {C::Amount, 2, 121.0, 12.5, 0},
    {C::ExpenseTotal, 0, 134.9, 12.5, 134.2},
    {C::OwnCharges, 0, 148.8, 12.5, 148.1},
    {C::Rounding, 0, 162.7, 12.5, 162.0},
    {C::Total, 0, 176.6, 12.5, 175.9},
};
const SheetColumn kProrrateosR3[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 17.5, 11.3},
    {C::PreviousBalance, 0, 30.9, 12.2, 30.2},
    {C::Payments, 0, 44.5, 12.2, 43.8},
    {C::Debt, 0, 58.1, 12.2, 57.4},
    {C::Interest, 0, 71.7, 12.2, 0},
    {C::Share, 1, 85.3, 8.6, 84.6},
    {C::Amount, 1, 95.3, 12.2, 0},
    {C::Amount, 2, 108.9, 12.2, 0},
    {C::Amount, 3, 122.5, 12.2, 0},
    {C::ExpenseTotal, 0, 136.1, 12.2, 135.4},
    {C::OwnCharges, 0, 149.7, 12.2, 149.0},
    {C::Rounding, 0, 163.3, 12.2, 162.6},
    {C::Total, 0, 176.9, 12.2, 176.2},
};
const SheetColumn kProrrateosR4[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.0, 17.9, 11.3},
    {C::PreviousBalance, 0, 31.3, 10.2, 30.6},
    {C::Payments, 0, 42.9, 10.2, 42.2},
    {C::Debt, 0, 54.5, 10.2, 53.8},
    {C::Interest, 0, 66.1, 10.2, 0},
    {C::Share, 1, 77.7, 8.6, 77.0},
    {C::Amount, 1, 87.7, 10.2, 0},
    {C::Share, 2, 99.3, 8.6, 0},
    {C::Amount, 2, 109.3, 10.2, 0},
    {C::Amount, 3, 120.9, 10.2, 0},
    {C::Amount, 4, 132.5, 10.2, 0},
    {C::ExpenseTotal, 0, 144.1, 10.2, 143.4},
    {C::OwnCharges, 0, 155.7, 10.2, 155.0},
    {C::Rounding, 0, 167.3, 10.2, 166.6},
    {C::Total, 0, 178.9, 10.2, 178.2},
};
// Spacing here is uneven and some rules coincide with their column's x (own charges at 160.9), so
// this table is not derived from a fixed step.
const SheetColumn kProrrateosR5[] = {
    {C::Unit, 0, 0.9, 9.7, 0},
    {C::Owner, 0, 12.1, 16.8, 11.2},
    {C::PreviousBalance, 0, 29.5, 10.6, 29.3},
    {C::Payments, 0, 41.8, 10.6, 41.6},
    {C::Debt, 0, 54.1, 11.0, 53.9},
    {C::Interest, 0, 65.9, 10.1, 0},
    {C::Share, 1, 77.0, 8.6, 76.9},
    {C::Amount, 1, 86.6, 9.8, 0},
    {C::Share, 2, 97.4, 8.6, 0},
    {C::Amount, 2, 107.0, 9.8, 0},
    {C::Amount, 3, 117.8, 9.8, 0},
    {C::Amount, 4, 128.6, 9.8, 0},
    {C::Amount, 5, 139.4, 9.8, 0},
    {C::ExpenseTotal, 0, 150.1, 9.1, 149.8},
    {C::OwnCharges, 0, 160.9, 7.7, 160.9},
    {C::Rounding, 0, 170.1, 6.6, 169.9},
    {C::Total, 0, 178.6, 10.1, 178.1},
};

constexpr QRgb kGrey = 0xF0F0F0;
constexpr QRgb kWarmGrey = 0xF4F0EC;
constexpr auto kWhite = OtherAccountTitle::WhiteBanner;
constexpr auto kOmitted = OtherAccountTitle::Omitted;
constexpr auto kP2 = formats::Mask::Percent2;
constexpr auto kP3 = formats::Mask::Percent3;

// Each entry gives, in order: the page class, the columns, the typography, the percent mask, the
// unit, owner, rounding and total captions, and the title height. It also gives the title
// treatment for other accounts and the detail row shade. A null rounding caption marks a member
// without rounding, and the total then reads SUBTOTAL. Of the two numbers after it, a nonzero
// value (8 and 7 in R3) overrides the rounding column's value and caption sizes, and zero keeps
// the typography's sizes.
const SheetLayout kLayouts[] = {
    {PageClass(PageClass::Prorrateos, 1), kProrrateos, kLarge, kP3, "DTO", "PROPIETARIO", nullptr, 0, 0, "Total", 26.7,
     kWhite, kGrey},
    {PageClass(PageClass::Prorrateos, 2), kProrrateos2, kLarge, kP3, "DTO", "PROPIETARIO", nullptr, 0, 0, "Total", 27.3,
     kOmitted, kGrey},
    {PageClass(PageClass::Prorrateos, 3), kProrrateos3, kMiddle, kP2, "Depto.", "Propietario", nullptr, 0, 0, "TOTAL",
     27.0, kWhite, kWarmGrey},
    {PageClass(PageClass::Prorrateos, 4), kProrrateos4, kFine, kP2, "Depto.", "Propietario", nullptr, 0, 0, "TOTAL",
     26.7, kWhite, kGrey},
    {PageClass(PageClass::Prorrateos, 5), kProrrateos5, kFine, kP2, "Depto.", "Propietario", nullptr, 0, 0, "TOTAL",
     26.7, kWhite, kGrey},
    {PageClass(PageClass::ProrrateosR, 1), kProrrateosR, kLarge, kP3, "Dto.", "Propietario", "Redondeo", 0, 0, "Total",
     26.7, kWhite, kGrey},
    {PageClass(PageClass::ProrrateosR, 2), kProrrateosR2, kLarge, kP3, "DTO", "PROPIETARIO", "Redondeo", 0, 0, "Total",
     27.3, kOmitted, kGrey},
    {PageClass(PageClass::ProrrateosR, 3), kProrrateosR3, kMiddle, kP2, "Depto.", "Propietario", "Redondeo", 8, 7,
     "TOTAL", 27.0, kWhite, kWarmGrey},
    {PageClass(PageClass::ProrrateosR, 4), kProrrateosR4, kFine, kP2, "Depto.", "Propietario", "Redond.", 0, 0, "TOTAL",
     26.7, kWhite, kGrey},
    {PageClass(PageClass::ProrrateosR, 5), kProrrateosR5, kFine, kP2, "Depto.", "Propietario", "Redo.", 0, 0, "TOTAL",
     26.7, kWhite, kGrey},
};

// ---- Geometry shared by every member ------------------------------------------

constexpr double kRowHeight = 4.8;
// Rules of the ordinary columns start 0.3 mm below the account-name rule, and those under a group
// caption start 0.5 mm below the group rule.
constexpr double kHeaderRule = 7.1;     // under the account's name
constexpr double kHeaderRulesTop = 7.4; // where the column rules start
constexpr double kGroupRule = 12.2;     // under "DEUDA" and "EXPENSA"
constexpr double kGroupRulesTop = 12.7; // rules between columns under a group caption
// The banner ends at 19.1 + 7.9 = 27.0 mm.
constexpr double kBannerTop = 19.1;
constexpr double kBannerHeight = 7.9;

// A vertical one-pixel grey line at x from top to bottom.
Element rule(double x, double top, double bottom)
{
    return Element::line(QPointF(x, top), QPointF(x, bottom), palette::ruleGrey(), report::units::pixelsToMm(1));
}

bool isText(SheetCell cell)
{
    // Only the unit and owner are data fields; every other column is a label that fillRow or
    // fillTotals writes.
    return cell == C::Unit || cell == C::Owner;
}

// Whether the column sits under "EXPENSA" without opening it: its rule in
// the header starts under the group caption.
bool insideExpenseGroup(const SheetColumn &column)
{
    // For example, ExpenseTotal's rule in the header starts at 12.7 mm, under "EXPENSA", while
    // PreviousBalance's starts at 7.4 mm.
    return column.cell == C::ExpenseTotal
        || ((column.cell == C::Share || column.cell == C::Amount) && column.expense > 1);
}

bool opensExpenses(const SheetColumn &column)
{
    // The first column matching this is the percentage of expense 1 where one exists, so its rule
    // is where "EXPENSA" begins.
    return (column.cell == C::Share || column.cell == C::Amount) && column.expense == 1;
}

double ruleOf(std::span<const SheetColumn> columns, bool (*where)(const SheetColumn &))
{
    const auto it = std::find_if(columns.begin(), columns.end(), where);
    // Returns the first match's rule, or 0 when no column matches. The match's own rule may also
    // be 0.
    return it == columns.end() ? 0 : it->rule;
}

// The fixed caption of a column; the interest and expense captions come
// from the building when the sheet prints.
QString fixedCaption(const SheetLayout &layout, SheetCell cell)
{
    // Interest, share and amount captions stay empty here; setHeaderTexts and placeExpenseCaption
    // write them from the building.
    switch (cell) {
    case C::Unit:
        return QString::fromUtf8(layout.unitCaption);
    case C::Owner:
        return QString::fromUtf8(layout.ownerCaption);
    case C::PreviousBalance:
        return QStringLiteral("Saldo\nAnt.");
    case C::Payments:
        return QStringLiteral("Pagos");
    case C::Debt:
        return QStringLiteral("Expensas");
    case C::ExpenseTotal:
        return QStringLiteral("Subtotal");
    case C::OwnCharges:
        return QStringLiteral("Gastos\nPart.");
    case C::Rounding:
        return QString::fromUtf8(layout.roundingCaption);
    case C::Total:
        return QString::fromUtf8(layout.totalCaption);
    case C::Interest:
    case C::Share:
    case C::Amount:
        break;
    }
    return {};
}

// Where an expense column's caption goes: over its whole column (the
// percentage and the amount where both print), between the rules or the
// middles of the gaps that part it from its neighbours.
std::pair<double, double> expenseSpan(std::span<const SheetColumn> columns, int expense)
{
    // The left bound of a column is its x for the first column, its rule when it has one, or else
    // the middle of the gap after the previous column. Past the end, the bound is the last
    // column's right edge. For example, for expense 2 in kProrrateos2, the percentage at 121.3 has
    // no rule and follows the amount ending at 107.2 + 12.7 = 119.9, so the span starts at 120.6
    // and ends at ExpenseTotal's rule 147.5.
    const auto border = [&](auto column) {
        if (column == columns.begin())
            return column->x;
        if (column == columns.end())
            return std::prev(column)->x + std::prev(column)->width;
        const double before = std::prev(column)->x + std::prev(column)->width;
        return column->rule > 0 ? column->rule : (before + column->x) / 2;
    };
    const auto first = std::find_if(columns.begin(), columns.end(),
                                    [&](const SheetColumn &c) { return c.expense == expense; });
    // An expense with no column finds first at the end, so the span collapses to zero width at the
    // last column's right edge.
    const auto last = std::find_if(first, columns.end(), [&](const SheetColumn &c) { return c.expense != expense; });
    return {border(first), border(last)};
}

QString expenseCaptionName(int expense)
{
    // These names tie the header captions, cells and totals built in the constructor to the
    // methods that fill them at print time.
    return QStringLiteral("LabelCol%1").arg(expense);
}
QString cellName(std::size_t column)
{
    return QStringLiteral("Celda%1").arg(column);
}
QString totalName(std::size_t column)
{
    return QStringLiteral("Total%1").arg(column);
}

double valuePoints(const SheetLayout &layout, SheetCell cell)
{
    // Only the rounding column can differ, and only when the layout gives it a nonzero size.
    return cell == C::Rounding && layout.roundingPoints > 0 ? layout.roundingPoints : layout.type.rowPoints;
}

// The money a column shows for the row; none when its fields are empty.
std::optional<Money> amountOf(const SheetLayout &layout, const SheetColumn &column, const data::Table &rows)
{
    const auto money = [&](const QString &field) -> std::optional<Money> {
        // A missing or null field gives no value, so the cell prints blank rather than zero.
        if (!rows.hasField(field) || rows.isNull(field))
            return std::nullopt;
        return rows.asMoney(field);
    };
    const auto rounding = [&]() -> std::optional<Money> {
        const auto subtotal = money(QStringLiteral("SUBTOTAL"));
        const auto rounded = money(QStringLiteral("REDONDEO"));
        if (!subtotal && !rounded)
            return std::nullopt;
        // A missing side counts as zero, and the cell is blank only when both are missing. For
        // example, SUBTOTAL 1000.40 and REDONDEO 1000.00 show 0.40.
        return subtotal.value_or(Money()) - rounded.value_or(Money());
    };
    switch (column.cell) {
    case C::PreviousBalance:
        return money(QStringLiteral("TOTAL_ANTERIOR"));
    case C::Payments:
        return money(QStringLiteral("PAGOS"));
    case C::Debt:
        return money(QStringLiteral("SALDO_ANTE"));
    case C::Interest:
        return money(QStringLiteral("INTERES_PERIODO"));
    case C::Amount:
        return money(QStringLiteral("TOTAL_COL%1").arg(column.expense));
    case C::ExpenseTotal:
        return money(QStringLiteral("TOTAL_EXPE"));
    case C::OwnCharges:
        return money(QStringLiteral("GASTOS_EXT"));
    case C::Rounding:
        return rounding();
    case C::Total:
        // On rounding members the total is the rounded amount; on the others it is the subtotal.
        return money(layout.roundingCaption ? QStringLiteral("REDONDEO") : QStringLiteral("SUBTOTAL"));
    case C::Unit:
    case C::Owner:
    case C::Share:
        break;
    }
    return std::nullopt;
}

} // namespace

std::span<const SheetLayout> sheetLayouts()
{
    return kLayouts;
}

const SheetLayout &sheetLayout(PageClass page)
{
    // The page must be one of the ten classes in kLayouts, since the match found is dereferenced.
    return *std::find_if(std::begin(kLayouts), std::end(kLayouts),
                         [page](const SheetLayout &layout) { return layout.page == page; });
}

QString ApportionmentSheet::rowsFilter(const document::SettlementAccount &entry)
{
    // The entry's sheet, account and building strings are inserted into the filter as they stand.
    return QStringLiteral("(NUMERO = ") + entry.sheet + QStringLiteral(") and \r(TIPOCUENTA = ") + entry.account
        + QStringLiteral(") and \r(EDIFICIO = ") + entry.building + QLatin1Char(')');
}

ApportionmentSheet::ApportionmentSheet(const PageContext &context, const SheetLayout &layout)
    : report::Section(document::pageClassName(layout.page)), m_context(context), m_layout(layout),
      m_rows(context.dm.Liquidacion2), m_sums(layout.columns.size())
{
    // Bands are added in print order: title, column header, detail, totals.
    setRows(&m_rows);
    addTitle();
    addColumnHeader();
    addDetail();
    addTotals();
}

void ApportionmentSheet::addTitle()
{
    Band &band = addBand(BandKind::Title, m_layout.titleHeight, QStringLiteral("TitleBand1"));
    band.background = Qt::white;
    const QColor teal = palette::teal();
    // Captions are fixed; values are named so setHeaderTexts can fill them. Each value box starts
    // where its caption ends, for example AdminNombre runs from 25.4 to 122.8 mm.
    const auto caption = [&](double x, double top, double width, const char *label, const QColor &color) {
        band.add(text({}, x, top, width, 8, true, QString::fromUtf8(label), Align::Left, color));
    };
    const auto value = [&](const char *name, double x, double top, double width) {
        band.add(text(QLatin1String(name), x, top, width, 8, true));
    };
    caption(0, 2.4, 25.4, "Administración:", teal);
    value("AdminNombre", 25.4, 2.4, 122.8 - 25.4);
    caption(122.8, 2.4, 134.4 - 122.8, "Nº RPA:", Qt::black);
    value("AdminMatricula", 134.4, 2.4, 156.6 - 134.4);
    caption(156.6, 2.4, 165.1 - 156.6, "CUIT:", Qt::black);
    value("AdminCuit", 165.1, 2.4, 190 - 165.1);
    caption(0, 7.7, 37.3, "Domicilio del Consorcio:", teal);
    value("EdificioDireccion", 37.3, 7.7, 122.5 - 37.3);
    caption(122.5, 7.7, 131.5 - 122.5, "CUIT:", Qt::black);
    value("EdificioCuit", 131.5, 7.7, 190 - 131.5);
    caption(0, 13.0, 14.8, "Período:", teal);
    value("CuentaDescripcion", 14.8, 13.0, 190 - 14.8);

    Element banner = Element::rectangle(QRectF(0, kBannerTop, 190, kBannerHeight), teal);
    banner.name = QStringLiteral("ShapeBanner");
    band.add(banner);
    band.add(text(QStringLiteral("LabelTitulo"), 2.1, 20.6, 185.7, 12, true,
                  QStringLiteral("ESTADOS DE CUENTAS Y PRORRATEO"), Align::Center, Qt::white));
}

void ApportionmentSheet::addColumnHeader()
{
    const SheetTypography &type = m_layout.type;
    const double height = type.headerHeight;
    Band &band = addBand(BandKind::ColumnHeader, height, QStringLiteral("ColumnHeaderBand1"));
    band.background = palette::beige();
    band.rules.bottom = true;
    band.rules.top = type.headerTopRule;

    // A white strip from 0.3 to 7.7 mm sits behind the account's name, above the rule at 7.1 mm.
    band.add(Element::rectangle(QRectF(0, 0.3, 190, 7.7 - 0.3), Qt::white));
    band.add(text(QStringLiteral("CuentaNombre"), 2.1, 2.1, 185, 8, true));
    band.add(Element::line(QPointF(0, kHeaderRule), QPointF(190, kHeaderRule), palette::ruleGrey(),
                           report::units::pixelsToMm(1)));

    const std::span<const SheetColumn> columns = m_layout.columns;
    // In kProrrateos these give 89.4, 118.6 and 160.6. "DEUDA" therefore spans 89.4–118.6 mm and
    // "EXPENSA" 118.6–160.6 mm, and the group rule runs from 89.4 to 160.6 mm.
    const double debtRule = ruleOf(columns, [](const SheetColumn &c) { return c.cell == C::Debt; });
    const double expenseRule = ruleOf(columns, opensExpenses);
    const double ownRule = ruleOf(columns, [](const SheetColumn &c) { return c.cell == C::OwnCharges; });
    band.add(Element::line(QPointF(debtRule, kGroupRule), QPointF(ownRule, kGroupRule), palette::ruleGrey(),
                           report::units::pixelsToMm(1)));
    band.add(text({}, debtRule, type.groupTop, expenseRule - debtRule, type.groupPoints, true, QStringLiteral("DEUDA"),
                  Align::Center));
    band.add(text({}, expenseRule, type.groupTop, ownRule - expenseRule, type.groupPoints, true,
                  QStringLiteral("EXPENSA"), Align::Center));

    for (const SheetColumn &column : columns) {
        if (column.rule > 0)
            band.add(rule(column.rule, insideExpenseGroup(column) ? kGroupRulesTop : kHeaderRulesTop, height));
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const SheetColumn &column = columns[i];
        // A percentage and the amount after it share one caption. A column of the same expense
        // number as the one before is skipped, so the caption is added once, at the first of the
        // pair.
        if (column.cell == C::Share || column.cell == C::Amount) {
            // One caption over the expense column's percentage and amount.
            if (i > 0 && columns[i - 1].expense == column.expense)
                continue;
            const auto [left, right] = expenseSpan(columns, column.expense);
            band.add(text(expenseCaptionName(column.expense), left, type.captionTop, right - left, type.headerPoints,
                          true, {}, Align::Center));
            continue;
        }
        const QString caption = fixedCaption(m_layout, column.cell);
        if (caption.contains(QLatin1Char('\n'))) {
            // Two centred lines, the second on the captions' line.
            const double line = report::units::pointsToMm(type.headerPoints) * 1.15;
            Element e = Element::memo(QRectF(column.x, type.captionTop - line, column.width, 2 * line + 0.4),
                                      caption.split(QLatin1Char('\n')), font(type.headerPoints, true));
            e.align = Align::Center;
            band.add(e);
            continue;
        }
        double points = type.headerPoints;
        // "Expensas" and the interest caption are set one point below the header size; the
        // rounding caption takes its own size when the layout gives one.
        if (column.cell == C::Debt || column.cell == C::Interest)
            points -= 1;
        else if (column.cell == C::Rounding && m_layout.roundingCaptionPoints > 0)
            points = m_layout.roundingCaptionPoints;
        // Only the interest caption is named, because setHeaderTexts rewrites it with the
        // building's rate.
        band.add(text(column.cell == C::Interest ? QStringLiteral("LabelInteres") : QString(), column.x,
                      type.captionTop, column.width, points, true, caption,
                      isText(column.cell) ? Align::Left : Align::Center));
    }
}

void ApportionmentSheet::addDetail()
{
    Band &band = addBand(BandKind::Detail, kRowHeight, QStringLiteral("DetailBand1"));
    for (std::size_t i = 0; i < m_layout.columns.size(); ++i) {
        const SheetColumn &column = m_layout.columns[i];
        if (column.rule > 0)
            band.add(rule(column.rule, 0, kRowHeight));
        const double points = valuePoints(m_layout, column.cell);
        // This centres one line vertically in the 4.8 mm row: top = (4.8 − line) / 2, where line
        // is the point size in millimetres times 1.15.
        const double top = (kRowHeight - report::units::pointsToMm(points) * 1.15) / 2;
        if (isText(column.cell)) {
            Element e = Element::field(
                QRectF(column.x, top, column.width, lineBox(points)),
                column.cell == C::Unit ? QStringLiteral("UNIDAD") : QStringLiteral("PropitarioName"), font(points));
            e.name = cellName(i);
            band.add(e);
        } else {
            band.add(text(cellName(i), column.x, top, column.width, points, false, {}, Align::Right));
        }
    }
}

void ApportionmentSheet::addTotals()
{
    const SheetTypography &type = m_layout.type;
    const double height = type.totalsHeight;
    Band &band = addBand(BandKind::Summary, height, QStringLiteral("SummaryBand1"));
    band.background = palette::teal();
    band.rules.top = true;
    band.rules.bottom = true;
    // The first non-text column is the first money column in every layout here. "TOTALES" fills
    // the space from totalsCaptionX up to that column.
    const auto firstAmount = std::find_if(m_layout.columns.begin(), m_layout.columns.end(),
                                          [](const SheetColumn &c) { return !isText(c.cell); });
    band.add(text(QStringLiteral("LabelTotales"), type.totalsCaptionX, (height - lineBox(type.headerPoints)) / 2,
                  firstAmount->x - type.totalsCaptionX, type.headerPoints, true, QStringLiteral("TOTALES"), Align::Left,
                  Qt::white));
    for (std::size_t i = 0; i < m_layout.columns.size(); ++i) {
        const SheetColumn &column = m_layout.columns[i];
        if (isText(column.cell))
            continue;
        if (column.rule > 0)
            band.add(rule(column.rule, 0, height));
        const double points = valuePoints(m_layout, column.cell);
        const double top = (height - report::units::pointsToMm(points) * 1.15) / 2;
        // Totals are white on the teal band and use the same names by index that fillTotals
        // writes.
        band.add(text(totalName(i), column.x, top, column.width, points, false, {}, Align::Right, Qt::white));
    }
}

// The lookup needs the unfiltered table because the account may lie outside the current selection.
// The filter state and the position are restored afterwards so later sections still read the
// selected settlement. The key parts go through QString::toInt, which gives 0 for non-numeric
// text. row is written only when the key is found.
bool ApportionmentSheet::findAccountRow(const document::SettlementAccount &entry, AccountRow *row)
{
    data::Table &accounts = m_context.dm.CtaEdificio;
    if (!accounts.isOpen())
        return false;
    // The key is looked up among all the building's accounts; the table goes
    // back to the selected settlement, which the sections after this one read.
    const bool wasFiltered = accounts.filtered();
    const data::Bookmark selected = accounts.bookmark();
    accounts.setFiltered(false);
    const bool found = accounts.findKey({entry.building.toInt(), entry.sheet.toInt(), entry.account.toInt()});
    if (found) {
        row->description = fieldText(accounts, QStringLiteral("DESCRIPCIO"));
        row->name = fieldText(accounts, QStringLiteral("NOMBRE"));
        row->dueDate = accounts.asDate(QStringLiteral("VENCE"));
    }
    accounts.setFiltered(wasFiltered);
    accounts.gotoBookmark(selected);
    return found;
}

void ApportionmentSheet::beforePrint(bool &print)
{
    // The row counter and sums are reset on every run, because one section instance prints once
    // per settlement account.
    m_rowCounter = 1;
    std::fill(m_sums.begin(), m_sums.end(), ColumnSum());
    const document::DocumentContext &document = m_context.document;
    const int index = document.settlementAccountIndex;
    AccountRow account;
    // The sheet is skipped when the index is out of range, the account row is not in CtaEdificio,
    // or its due date differs from the settlement's. In any of these cases Liquidacion2 is left
    // unfiltered.
    if (index < 0 || index >= document.settlementAccounts.size()
        || !findAccountRow(document.settlementAccounts.at(index), &account)
        || account.dueDate != document.settlement.dueDate) {
        print = false;
        return;
    }
    const document::SettlementAccount &entry = document.settlementAccounts.at(index);
    // Account number 0 is the ordinary account; the title treatment in beforeBandPrint depends on
    // it.
    m_ordinaryAccount = entry.account.toInt() == 0;

    data::Table &rows = m_context.dm.Liquidacion2;
    // Liquidacion2 is opened here if needed and closed again in afterPrint.
    if (!rows.isOpen())
        rows.open();
    rows.setFilter(rowsFilter(entry));
    rows.setFiltered(true);
    rows.first();
    setHeaderTexts(account);
}

void ApportionmentSheet::setHeaderTexts(const AccountRow &account)
{
    const data::Table &admin = m_context.dm.Admin;
    const data::Table &building = m_context.dm.Edificios;
    const auto set = [this](const QString &name, const QString &value) {
        if (Element *e = element(name))
            e->text = value;
    };
    const auto upper = [&](const QString &name, const data::Table &table, const char *field) {
        set(name, UpperCaseEs(fieldText(table, QLatin1String(field))));
    };
    upper(QStringLiteral("AdminNombre"), admin, "NOMBRE");
    upper(QStringLiteral("AdminMatricula"), admin, "MATRICULA");
    upper(QStringLiteral("AdminCuit"), admin, "CUIT");
    upper(QStringLiteral("EdificioDireccion"), building, "DIRECCION");
    upper(QStringLiteral("EdificioCuit"), building, "CUIT");
    set(QStringLiteral("CuentaDescripcion"), UpperCaseEs(account.description));
    set(QStringLiteral("CuentaNombre"), UpperCaseEs(account.name));

    const bool hasRate = building.isOpen() && !building.isEmpty() && building.hasField(QStringLiteral("INTXEXP"));
    // With the building closed, empty or without INTXEXP, the caption shows a rate of 0.
    const double rate = hasRate ? building.asFloat(QStringLiteral("INTXEXP")) : 0.0;
    set(QStringLiteral("LabelInteres"), QStringLiteral("Inter.") + formats::grouped(rate, 2, 1) + QLatin1Char('%'));
    // Expense numbers that the layout has no caption for find no element and are skipped.
    for (int expense = 1; expense <= 5; ++expense) {
        if (Element *caption = element(expenseCaptionName(expense)))
            placeExpenseCaption(*caption, expense, fieldText(building, QStringLiteral("COL%1").arg(expense)));
    }
}

// The building names its expense columns, each name centred over its whole
// column (expenseSpan), on the captions' line and a point smaller if need be.
// A name that does not fit so takes two lines, between the rule under
// "EXPENSA" and the header's bottom (a single word broken at a syllable);
// only what still does not fit is written smaller.
void ApportionmentSheet::placeExpenseCaption(Element &caption, int expense, const QString &name)
{
    const auto [left, right] = expenseSpan(m_layout.columns, expense);
    const SheetTypography &type = m_layout.type;
    report::FontSpec face = font(type.headerPoints, true);
    // The fit is judged at one point below the header size. A name wider than the span even at
    // that size is split by captionLines.
    const QStringList lines = report::textWidth(font(type.headerPoints - 1, true), name) > right - left
        ? captionLines(face, name, right - left)
        : QStringList{name};
    double top = type.captionTop;
    if (lines.size() == 2) {
        // Two lines share the room between the group rule and the header's bottom. The size is
        // capped so that two lines fit, using line spacing measured at 10 pt and scaled per point,
        // then rounded down to a tenth of a point. For example, with a header height of 18.3 the
        // room is 6.1 mm; if the 10 pt spacing were 4.0 mm, the cap would be 6.1 / 2 / 0.4 = 7.6
        // pt.
        const double room = type.headerHeight - kGroupRule;
        const double spacingPerPoint = report::lineMetrics(font(10, true)).lineSpacing / 10;
        face.pointSize = std::min(face.pointSize, std::floor(room / 2 / spacingPerPoint * 10) / 10);
        // This centres the two lines vertically in that room.
        top = kGroupRule + (room - 2 * report::lineMetrics(face).lineSpacing) / 2;
    }
    caption.font = face;
    caption.rect = QRectF(left, top, right - left, lines.size() * lineBox(face.pointSize));
    caption.text = lines.join(QLatin1Char('\n'));
}

void ApportionmentSheet::fieldPrint(Element &element, QString &text)
{
    // A unit or a name wider than its column is cut at the column's edge
    // rather than written over the amounts.
    if (element.kind != report::ElementKind::DataField)
        return;
    // Characters are dropped one at a time from the end until the text fits. A column too narrow
    // for even one character prints nothing.
    while (!text.isEmpty() && report::textWidth(element.font, text) > element.rect.width())
        text.chop(1);
}

void ApportionmentSheet::beforeBandPrint(Band &band, report::BandPrint &control)
{
    switch (band.kind) {
    case BandKind::Title:
        // On the Omitted members, sheets of accounts other than the ordinary one print no title
        // band.
        if (m_layout.otherAccounts == OtherAccountTitle::Omitted && !m_ordinaryAccount) {
            control.print = false;
            return;
        }
        // The ordinary account's sheet always starts a page.
        control.newPage = m_ordinaryAccount;
        // On WhiteBanner members, the banner is dark teal for the ordinary account and white, like
        // the band, for the others.
        if (m_layout.otherAccounts == OtherAccountTitle::WhiteBanner)
            band.element(QStringLiteral("ShapeBanner"))->fill = m_ordinaryAccount ? palette::darkTeal()
                                                                                  : QColor(Qt::white);
        return;
    case BandKind::Detail:
        // The counter starts at 1, so the first row takes the layout's shade and rows then
        // alternate with white.
        band.background = m_rowCounter % 2 == 1 ? QColor(m_layout.rowShade) : QColor(Qt::white);
        ++m_rowCounter;
        fillRow(band);
        return;
    case BandKind::Summary:
        fillTotals();
        return;
    case BandKind::ColumnHeader:
    case BandKind::GroupHeader:
    case BandKind::SubDetailHeader:
    case BandKind::SubDetail:
    case BandKind::SubDetailFooter:
    case BandKind::PageFooter:
        return;
    }
}

void ApportionmentSheet::fillRow(Band &detail)
{
    const data::Table &rows = m_context.dm.Liquidacion2;
    for (std::size_t i = 0; i < m_layout.columns.size(); ++i) {
        const SheetColumn &column = m_layout.columns[i];
        if (isText(column.cell))
            continue;
        // Each cell is found by its column's index name, as addDetail named it.
        QString &cell = detail.element(cellName(i))->text;
        if (column.cell == C::Share) {
            const QString field = QStringLiteral("COEF%1").arg(column.expense);
            // A missing or null share counts as 0 but prints blank. A fraction of 0.0525 is masked
            // as 5.25 with the layout's percent mask.
            const bool empty = !rows.hasField(field) || rows.isNull(field);
            const double fraction = empty ? 0.0 : rows.asFloat(field);
            m_sums[i].fraction += fraction;
            cell = empty ? QString() : formats::mask(fraction * 100, m_layout.shareMask);
            continue;
        }
        const std::optional<Money> amount = amountOf(m_layout, column, rows);
        // Blank amounts add nothing to the column's sum.
        m_sums[i].money += amount.value_or(Money());
        cell = amount ? formats::mask(*amount, formats::Mask::Plain) : QString();
    }
}

void ApportionmentSheet::fillTotals()
{
    for (std::size_t i = 0; i < m_layout.columns.size(); ++i) {
        const SheetColumn &column = m_layout.columns[i];
        if (isText(column.cell))
            continue;
        // Percentages are summed as fractions, so shares adding up to 1 print as 100 with the
        // percent mask, the width the percentage boxes are sized for.
        element(totalName(i))->text = column.cell == C::Share
            ? formats::mask(m_sums[i].fraction * 100, m_layout.shareMask)
            : formats::mask(m_sums[i].money, formats::Mask::Plain);
    }
}

void ApportionmentSheet::afterPrint()
{
    data::Table &rows = m_context.dm.Liquidacion2;
    // Liquidacion2 is cleared and closed only if it is open.
    if (rows.isOpen()) {
        rows.setFiltered(false);
        rows.setFilter(QString());
        rows.close();
    }
    // The index lives in the document context, so the next sheet run reads the following
    // settlement account.
    ++m_context.document.settlementAccountIndex;
}

} // namespace irvalta::pages

#pragma once

#include "document/DocumentContext.h"
#include "document/PageSet.h"
#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"
#include "util/Formats.h"

#include <QRgb>
#include <span>
#include <vector>

namespace irvalta::pages {

// What a column of the apportionment sheet shows for one settlement row.
enum class SheetCell {
    Unit,            // UNIDAD
    Owner,           // PropitarioName
    PreviousBalance, // TOTAL_ANTERIOR
    Payments,        // PAGOS
    Debt,            // SALDO_ANTE, under "DEUDA"
    Interest,        // INTERES_PERIODO, under "DEUDA"
    Share,           // COEFn x 100, the percentage sub-column of expense column n
    Amount,          // TOTAL_COLn, under the building's caption COLn
    ExpenseTotal,    // TOTAL_EXPE ("Subtotal")
    OwnCharges,      // GASTOS_EXT
    Rounding,        // SUBTOTAL - REDONDEO
    Total,           // REDONDEO in the rounding members, SUBTOTAL in the others
};

// One column of a member: its box in the detail band (mm from the band's
// left edge) and the vertical rule drawn before it (0: none). Header
// captions and totals sit over and under the same boxes.
struct SheetColumn {
    SheetCell cell;
    int expense; // Share and Amount: the expense column, 1 to 5; 0 otherwise
    double x;
    double width;
    double rule;
};

// The fonts and vertical measures shared by the members of one type size.
struct SheetTypography {
    double rowPoints;    // detail and totals values
    double headerPoints; // column captions ("Expensas" and the interest one point less)
    double groupPoints;  // "DEUDA" and "EXPENSA"
    double groupTop;     // mm from the column header's top
    double captionTop;
    double headerHeight;
    bool headerTopRule; // the column header is also ruled along its top edge
    double totalsHeight;
    double totalsCaptionX; // where "TOTALES" starts
};

// A member's title block for sheets of accounts other than 0: printed with
// a white banner (its caption then unseen), or left out; in the second
// case the ordinary account's banner keeps the design's teal.
enum class OtherAccountTitle { WhiteBanner, Omitted };

// One member of the apportionment families: a row of the table the registry
// makes the Prorrateos and ProrrateosR pages of.
struct SheetLayout {
    document::PageClass page; // {Prorrateos or ProrrateosR, its expense columns}
    std::span<const SheetColumn> columns;
    const SheetTypography &type;
    formats::Mask shareMask;
    const char *unitCaption;
    const char *ownerCaption;
    const char *roundingCaption;  // null in the members without rounding
    double roundingCaptionPoints; // 0: the typography's
    double roundingPoints;        // 0: the typography's
    const char *totalCaption;
    double titleHeight;
    OtherAccountTitle otherAccounts;
    QRgb rowShade; // odd rows; even rows are white
};

// The ten members, Prorrateos then ProrrateosR, by column count.
std::span<const SheetLayout> sheetLayouts();
// Precondition: `page` is one of the ten.
const SheetLayout &sheetLayout(document::PageClass page);

// "ESTADOS DE CUENTAS Y PRORRATEO": the settlement rows of one account of
// the selected due date (every unit of the building, not only the owner's),
// with the unit's debt, its share of each expense column, its own charges
// and total, closed by the column totals. Every sheet printed consumes the
// next entry of the context's settlement accounts.
//
// before-print: the entry at the context's account index; its account row, looked
// up among all CtaEdificio.DB rows (the table is left on the selection and
// row it stood on); nothing prints for an index past the list, an account
// not found or one due on another date. Otherwise Liquidacion2 is opened
// on the entry's rows and the header texts are set.
// Bands: the title of account 0 starts a new page with the dark banner;
// rows are shaded alternately, the first one too; amounts are summed as
// money, shares as SUM(COEFn) x 100. Units and names wider than their
// column are cut at its edge; a building's caption wider than its columns
// takes two lines.
// after-print (always): Liquidacion2 closed and unfiltered, the index one on.
class ApportionmentSheet : public report::Section {
public:
    ApportionmentSheet(const PageContext &context, const SheetLayout &layout);

    const SheetLayout &layout() const { return m_layout; }

    // "(NUMERO = 5) and \r(TIPOCUENTA = 0) and \r(EDIFICIO = 12)"
    static QString rowsFilter(const document::SettlementAccount &entry);

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void fieldPrint(report::Element &element, QString &text) override;
    void afterPrint() override;

private:
    struct AccountRow {
        QString description; // DESCRIPCIO
        QString name;        // NOMBRE
        double dueDate = 0;  // VENCE
    };
    bool findAccountRow(const document::SettlementAccount &entry, AccountRow *row);
    void addTitle();
    void addColumnHeader();
    void addDetail();
    void addTotals();
    void setHeaderTexts(const AccountRow &account);
    void placeExpenseCaption(report::Element &caption, int expense, const QString &name);
    void fillRow(report::Band &detail);
    void fillTotals();

    PageContext m_context;
    const SheetLayout &m_layout;
    document::TableRows m_rows;
    bool m_ordinaryAccount = false;
    int m_rowCounter = 1;
    struct ColumnSum {
        Money money;
        double fraction = 0;
    };
    std::vector<ColumnSum> m_sums; // per column of the layout
};

} // namespace irvalta::pages

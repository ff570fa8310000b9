#pragma once

#include "document/PageSet.h"
#include "document/TableRows.h"
#include "pages/PageContext.h"
#include "report/Section.h"

#include <optional>

namespace irvalta::pages {

// One of the two account-movement pages over Resumen.DB.
struct MovementsLayout {
    document::PageClass page;
    QString title;
    double titleHeight;   // mm
    double headingTop;    // mm
    bool legalLine;       // "(Conf.Art. 10 inc. d Ley Nº 941)" at the title's left
    QString accountRange; // closes the period's selection: the accounts the page lists
    // Bank accounts: amounts shown with their sign reversed (the bank's view
    // of the building's books), the bank words shown as "Ingresos" and
    // "Egresos", and no total kept for the balance sheet.
    bool bank;
};

// The two members: other accounts, then bank accounts.
const MovementsLayout &movementsLayout(document::PageClass page);

// The movement summary of the building's accounts for the settled period:
// one group per account (Cuenta), headed by its name, one line per summary
// line told apart by its sub-account name. Left out when the period has no
// line. The other-accounts page adds its closing balances ("TOTAL CUENTA")
// to the closing funds total for the balance sheet.
class AccountMovementsPage : public report::Section {
public:
    AccountMovementsPage(const PageContext &context, const MovementsLayout &layout);

    // What a summary line prints.
    struct LineLook {
        bool printed = true;
        bool shaded = false; // light grey box, else beige
        QString label;
        double labelX = 8.2;
        std::optional<bool> labelBold; // none: as the previous printed line
        bool amountBold = false;
        bool closing = false; // counted in the page total
    };
    // The look of a line by its sub-account name.
    static LineLook lineLook(const QString &subaccount, bool bank);

protected:
    void beforePrint(bool &print) override;
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;
    void afterPrint() override;

private:
    void addTitle();
    void addGroupHeader();
    void addDetail();

    PageContext m_context;
    const MovementsLayout &m_layout;
    document::TableRows m_rows;
    Money m_pageTotal;
};

template <document::PageClass Member>
class AccountMovementsMember : public AccountMovementsPage {
public:
    explicit AccountMovementsMember(const PageContext &context) : AccountMovementsPage(context, movementsLayout(Member))
    {}
};

using TFormReportEstadoFinancieroOC = AccountMovementsMember<document::PageClass::EstadoFinancieroOC>;
using TFormReportMovimientosBancarios = AccountMovementsMember<document::PageClass::MovimientosBancarios>;

} // namespace irvalta::pages

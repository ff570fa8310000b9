#pragma once

#include "pages/PageContext.h"
#include "report/Section.h"

#include <QList>
#include <optional>

namespace irvalta::pages {

// "ESTADO PATRIMONIAL": the building's net worth at the close of the settled
// period: the funds available at the close (the closing funds total, left by the
// statement pages before it), plus what the owners and others owe the
// building, minus what it owes, plus its other funds (the cash sheet of
// Caja_Ed.DB). Always printed.
class TFormReportEstadoPatrimonial : public report::Section {
public:
    explicit TFormReportEstadoPatrimonial(const PageContext &context);

    // What the owners owe the building (Saldos.db), added over its rows.
    struct OwnerTotals {
        Money expenses;   // SALDO_E
        Money interest;   // SALDO_I
        Money particular; // SALDO_G: particular expenses the building paid for an owner
    };
    static OwnerTotals ownerTotals(data::Table &saldos, const QString &building);

    // One line of the body: a label and its amount; a fund held in dollars
    // shows its label alone.
    struct Line {
        QString label;
        std::optional<Money> amount;
    };
    struct Body {
        QList<Line> lines;
        Money net; // what the lines add to the available funds
    };
    // The body from the owner totals and the current cash-sheet row (none
    // when the table has no row).
    static Body balanceBody(const OwnerTotals &owners, const data::Table &cashSheet);

protected:
    void beforePrint(bool &print) override;
    void afterPrint() override;

private:
    void addTitle();
    void addDetail();
    void addSummary();

    PageContext m_context;
};

} // namespace irvalta::pages

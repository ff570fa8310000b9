#pragma once

#include "data/BuildingSelection.h"
#include "util/Money.h"

#include <QList>
#include <QSet>
#include <QString>

namespace irvalta {
class RunCaller;
}

namespace irvalta::report {
class LayoutMemo;
}

namespace irvalta::document {

// One account of the settlement whose apportionment page prints: the
// settlement-table row's CUENTA, PLANILLA and EDIFICIO as texts. The account
// is also the entry's key, by which the list is sorted.
struct SettlementAccount {
    QString account;
    QString sheet;
    QString building;
};

// The document run's progress log as the pages write to it. Outside a run
// the lines have nowhere to go and are dropped.
class PageLog {
public:
    // A line for the log. While the pages every owner shares are laid out
    // once for the run, it is also kept to be written again at each owner
    // whose document reuses them.
    void append(const QString &line);
    // A line that concerns the whole run (a table that lacks a field): only
    // the first time the run meets it, not once per owner.
    void appendOnce(const QString &line);

    // Set by the document run for its length.
    void open(RunCaller *caller, report::LayoutMemo *memo);
    void close() { open(nullptr, nullptr); }
    bool isOpen() const { return m_caller != nullptr; }

private:
    RunCaller *m_caller = nullptr;
    report::LayoutMemo *m_memo = nullptr;
    QSet<QString> m_notices;
};

// What the sections of an owner's document read besides the tables, and what
// they hand each other while it is laid out. The pages and the slip filling
// keep a reference to one; the document run sets its settlement when it
// starts, and the composition clears what one document hands the next.
struct DocumentContext {
    DocumentContext() = default;
    explicit DocumentContext(data::ShownSettlement shown) : settlement(std::move(shown)) {}

    // The settlement the document is made for: the run's input.
    data::ShownSettlement settlement;

    // The balance sheet's available funds: the financial statement's cash
    // boxes and the bank movements' page totals add to it.
    Money closingFundsTotal;
    // The apportionment pages' accounts; each page takes the next entry.
    QList<SettlementAccount> settlementAccounts;
    int settlementAccountIndex = 0;
    // Left by the slip filling for the owners list and the mail text.
    Money ownerTotal;
    Money ownerTotalSecondDue;

    PageLog log;
};

} // namespace irvalta::document

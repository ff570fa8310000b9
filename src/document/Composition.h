#pragma once

#include "document/PageSet.h"

namespace irvalta::data {
class TDM1;
}

namespace irvalta::report {
class CompositeReport;
}

namespace irvalta::document {

class SlipForm;
struct DocumentContext;

// What the sections of one owner's document are taken from.
struct CompositionContext {
    data::TDM1 &dm;
    DocumentContext &document;
    PageSet &pages;
    SlipForm *slip = nullptr; // the owner's loaded slip template, if any
};

// Fills the composite report with one owner's sections, in document order:
//
//   cover; salary receipts (only when the building has staff); salaries and
//   contributions; paid expenses; financial statement, other accounts, bank
//   movements, balance sheet; lawsuits; notes; closing footer; one
//   apportionment page per account due on the selected due date; payment
//   methods; closing footer; the slip (when a template file is assigned and
//   loaded); closing footer.
//
// Every section but the cover, the payment methods and the slip is added as
// the same in every owner's document (CompositeReport::addSection).
//
// On the way it selects the rows the sections read:
// - Encargados.DB filtered to the building; when it has staff, Sueldos.DB
//   filtered to the building's sheets of the latest period of the first
//   staff member (both filters stay on for the receipts);
// - the context's closing funds total := 0;
// - Juicios.db filtered to the building (stays on);
// - the context's settlement accounts rebuilt from the settlement rows of
//   the building due on the settlement's due date and sorted by account as
//   text without regard to case ("10" before "2"), index 0; the settlement
//   table gets its previous filter back and stands on its last row, the
//   selected settlement;
// - the settlement's slip template looked up again (the run loads the next
//   owner's slip from it).
// A page class the PageSet does not have yet is left out; the rows are
// selected all the same. Nothing is appended without a selected building.
// Table errors (DataError) go to the caller.
void AddOwnerReportPages(report::CompositeReport &report, const CompositionContext &context);

} // namespace irvalta::document

#pragma once

#include <QStringList>
#include <QtGlobal>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::slip {

// The data module's operations behind the slip's debt lists and rounding.
// They keep nothing between calls and read the building row that the
// module's Edificio.DB cursor stands on (the slip filling positions it):
// INTXEXP (interest in percent per month), REDONDEO, REDONDEOMINIMO,
// REDONDEOTIPO and COLUMNADEP; empty fields count as 0 and false.

// The debt lists of one owner and account: the charges he still owes,
// priced with simple interest by their age in months.
//
// Payments settle the oldest charges first, so the outstanding capital
// (SALDO_E of the Saldos.db row (owner, account)) is made of the newest
// charges: the walk goes over the owner's CtaCte.DB movements of the account
// from the newest backwards (the table's key order is chronological), takes
// whole charges while the capital covers them and the last one partly
// ("Saldo " + its concept). It stops at the oldest movement even when some
// capital is left.
//
// Every line goes in at the top (position 0) of each list given, so the
// lists end up oldest first above whatever they held. `text` and `amount`
// are required (without either nothing happens); `capital` and `interest`
// may be null. Amounts are written with formats::slipMoney.
//
// Both leave CtaCte.DB unfiltered with an empty filter text (also when a
// read fails) and Saldos.db on the row (owner, account) when it exists and
// can be reached under its filter.

// The settlement's own account. Particular expenses (SALDO_G, GASTOS_D and
// GASTOS_DES) are listed first, without interest, then the expense charges
// (EXPENSA_D and CONCEPTO) at INTXEXP rounded to 4 decimals, the newest
// listed one at 1 month; a partly owed remainder below 1.00 bears no
// interest. With `posted` (the settlement is already posted to the
// movements) the newest charge is the settlement being billed: it is taken
// off the capital and not listed.
void DetailOverdueDebts(data::TDM1 &dm, qint32 account, qint32 owner, bool posted, QStringList *text,
                        QStringList *amount, QStringList *capital = nullptr, QStringList *interest = nullptr);

// Another account of the owner that goes on the slip: expense charges only,
// at INTXEXP as stored, the newest at 0 months, every remainder with
// interest. Nothing at all (not even the filter) when SALDO_E is not above 0.
void DetailOtherAccountDebts(data::TDM1 &dm, qint32 account, qint32 owner, QStringList *text, QStringList *amount,
                             QStringList *capital = nullptr, QStringList *interest = nullptr);

// Rounds a slip total (currency units) to the building's rounding unit
// (REDONDEOMINIMO 0: whole units, 1: tens) in its direction (REDONDEOTIPO
// 0: up, 1: down, 2: nearest, halves up). A zero or negative amount, a whole
// amount, an unknown unit or kind: the amount unchanged. REDONDEO is not
// looked at: the callers do.
double RoundSlipAmount(const data::TDM1 &dm, double amount);

// RoundSlipAmount when the building rounds (REDONDEO) and the amount is above
// 0; with COLUMNADEP the unit number is then added as cents (unit 7: .07).
double RoundSlipAmountForUnit(const data::TDM1 &dm, qint32 unit, double amount);

} // namespace irvalta::slip

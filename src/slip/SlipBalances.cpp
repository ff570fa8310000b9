/*
 * Lists an owner's unpaid charges of one account with the interest they have run up, and rounds
 * slip amounts by the building's rules. DetailOverdueDebts and DetailOtherAccountDebts read the
 * owner's balances from Saldos, narrow the movements in CtaCte to that owner and account, and walk
 * them from newest to oldest, using up the balance charge by charge. Each line is prepended, so
 * the lists end up oldest first. RoundSlipAmount rounds to whole units or tens per REDONDEOMINIMO
 * and REDONDEOTIPO, and RoundSlipAmountForUnit can add the unit number as cents.
 */
#include "slip/SlipBalances.h"

#include "data/DataModule.h"
#include "util/Formats.h"
#include "util/Money.h"

#include <cmath>

namespace irvalta::slip {
namespace {

using data::Table;

// The owner's movements of one account, filtered for as long as it lives;
// whatever happens the table is left unfiltered with an empty filter text.
class MovementsFilter {
public:
    MovementsFilter(Table &movements, qint32 owner, qint32 account) : m_movements(movements)
    {
        m_movements.setFilter(QStringLiteral("(Propietari = %1) and (Cuenta = %2)").arg(owner).arg(account));
        m_movements.setFiltered(true);
    }
    ~MovementsFilter()
    {
        m_movements.setFiltered(false);
        m_movements.setFilter(QString());
    }
    MovementsFilter(const MovementsFilter &) = delete;
    MovementsFilter &operator=(const MovementsFilter &) = delete;

private:
    Table &m_movements;
};

struct Lists {
    QStringList *text;
    QStringList *amount;
    QStringList *capital;
    QStringList *interest;

    // Prepends to every list that exists; text and amount are required, capital and interest may
    // be null.
    void insert(const QString &line, Money item, Money base, const QString &interestText) const
    {
        text->prepend(line);
        amount->prepend(formats::slipMoney(item));
        if (capital)
            capital->prepend(formats::slipMoney(base));
        if (interest)
            interest->prepend(interestText);
    }
};

// How the two detail operations differ in walking the expense charges.
struct ExpenseWalk {
    long double rate = 0;            // percent per month
    int firstMonths = 1;             // months of interest of the newest listed charge
    bool skipBilled = false;         // the newest charge is the settlement being billed
    bool smallRemainderBare = false; // a remainder below 1.00 bears no interest
};

// The expense part of the detail, from the newest movement backwards.
void detailExpenses(Table &movements, Money capital, const ExpenseWalk &walk, const Lists &lists)
{
    const QString charge = QStringLiteral("EXPENSA_D");
    movements.last();
    if (walk.skipBilled) {
        // The billed settlement is the newest charge, not necessarily the
        // newest movement: the settlement's particular charges and any
        // payment booked after it come later in the movements.
        while (!movements.bof() && movements.asMoney(charge) <= Money())
            movements.prior();
        if (!movements.bof()) {
            capital -= movements.asMoney(charge);
            movements.prior();
        }
    }
    int months = walk.firstMonths;
    const Money one = Money::fromInteger(1);
    // Stops once the balance is used up, so older charges are not listed.
    while (!movements.bof() && capital > Money()) {
        const Money expense = movements.asMoney(charge);
        if (expense > Money()) {
            const QString chargeText = movements.asText(QStringLiteral("CONCEPTO"));
            // Each older listed charge bears one more month: factor = 1 + months * rate / 100.
            const long double factor = 1 + months * walk.rate / 100;
            QString line;
            Money item;
            Money base;
            // Example, rate 3, first months 1, balance 2500, charges of 1000: the newest lists
            // 1030.00 (30.00 interest), the next 1060.00, and the third, only 500 unpaid, becomes
            // a Saldo line of 545.00.
            if (capital - expense >= Money()) {
                line = chargeText;
                base = expense;
                item = expense * factor;
            } else {
                line = QStringLiteral("Saldo ") + chargeText;
                base = capital;
                // With smallRemainderBare a remainder below 1.00 is listed without interest, e.g.
                // 0.40 stays 0.40.
                item = (walk.smallRemainderBare && capital < one) ? capital : capital * factor;
            }
            lists.insert(line, item, base, formats::slipMoney(item - base));
            capital -= expense;
            // Months count listed charges, not calendar months; rows without a positive charge add
            // none.
            ++months;
        }
        movements.prior();
    }
}

bool buildingFlag(const data::TDM1 &dm, const char *field)
{
    return dm.Edificios.asLogical(QLatin1String(field));
}

} // namespace

void DetailOverdueDebts(data::TDM1 &dm, qint32 account, qint32 owner, bool posted, QStringList *text,
                        QStringList *amount, QStringList *capital, QStringList *interest)
{
    // Without the text or amount list nothing is listed.
    if (!text || !amount)
        return;
    const Lists lists{text, amount, capital, interest};
    ExpenseWalk walk;
    // The monthly rate is read as money here but as a float in DetailOtherAccountDebts.
    walk.rate = dm.Edificios.asMoney(QStringLiteral("INTXEXP")).toLongDouble();
    walk.firstMonths = 1;
    walk.skipBilled = posted;
    walk.smallRemainderBare = true;

    Money owed;
    Money particular;
    // Saldos is keyed by owner then account; with no row both balances stay zero and nothing is
    // listed.
    if (dm.Saldos.findKey({owner, account})) {
        owed = dm.Saldos.asMoney(QStringLiteral("SALDO_E"));
        particular = dm.Saldos.asMoney(QStringLiteral("SALDO_G"));
    }
    // A credit SALDO_E alone lists nothing; a non-zero particular balance goes on even then.
    if (owed <= Money() && particular.isZero())
        return;

    Table &movements = dm.CtaCte;
    const MovementsFilter filter(movements, owner, account);
    if (!particular.isZero()) {
        movements.last();
        // Particular charges are walked the same way, without interest; a negative particular
        // balance lists nothing, as the loop needs it above zero.
        while (!movements.bof() && particular > Money()) {
            const Money charge = movements.asMoney(QStringLiteral("GASTOS_D"));
            if (charge > Money()) {
                const QString description = movements.asText(QStringLiteral("GASTOS_DES"));
                if (particular - charge >= Money())
                    lists.insert(description, charge, charge, QStringLiteral("0.00"));
                else
                    lists.insert(QStringLiteral("Saldo ") + description, particular, particular,
                                 QStringLiteral("0.00"));
                particular -= charge;
            }
            movements.prior();
        }
    }
    // The expense walk starts again from the newest movement, and its lines, prepended later,
    // stand above the particular ones.
    if (owed > Money())
        detailExpenses(movements, owed, walk, lists);
}

void DetailOtherAccountDebts(data::TDM1 &dm, qint32 account, qint32 owner, QStringList *text, QStringList *amount,
                             QStringList *capital, QStringList *interest)
{
    if (!text || !amount)
        return;
    Money owed;
    if (dm.Saldos.findKey({owner, account}))
        owed = dm.Saldos.asMoney(QStringLiteral("SALDO_E"));
    if (owed <= Money())
        return;
    ExpenseWalk walk;
    walk.rate = dm.Edificios.asFloat(QStringLiteral("INTXEXP"));
    // Zero first months: the newest charge bears no interest, no charge is skipped and every
    // remainder bears interest.
    walk.firstMonths = 0;
    const MovementsFilter filter(dm.CtaCte, owner, account);
    detailExpenses(dm.CtaCte, owed, walk, {text, amount, capital, interest});
}

double RoundSlipAmount(const data::TDM1 &dm, double amount)
{
    if (amount <= 0)
        return amount;
    const qint32 unit = dm.Edificios.asInteger(QStringLiteral("REDONDEOMINIMO"));
    const qint32 kind = dm.Edificios.asInteger(QStringLiteral("REDONDEOTIPO"));
    // REDONDEOMINIMO 0 rounds to whole units, 1 to tens, other values keep the amount;
    // REDONDEOTIPO 0 rounds up, 1 down, 2 to nearest with halves up.
    if (unit == 0) {
        const double whole = std::trunc(amount);
        const double fraction = amount - whole;
        if (fraction == 0)
            return amount;
        switch (kind) {
        case 0:
            // Example 1234.56: kind 0 gives 1235, kind 1 gives 1234, kind 2 gives 1235.
            return std::trunc(amount + 1);
        case 1:
            return whole;
        case 2:
            return fraction >= 0.5 ? std::trunc(amount + 1) : whole;
        default:
            return amount;
        }
    }
    if (unit == 1) {
        // Example 1234.56: 123.456 tens, so kind 0 gives 1240, while kinds 1 and 2 (0.456 below
        // one half) give 1230.
        const double tens = amount / 10;
        const double whole = std::trunc(tens);
        const double fraction = tens - whole;
        if (fraction == 0)
            return tens * 10;
        switch (kind) {
        case 0:
            return whole * 10 + 10;
        case 1:
            return whole * 10;
        case 2:
            return fraction >= 0.5 ? whole * 10 + 10 : whole * 10;
        default:
            return amount;
        }
    }
    return amount;
}

double RoundSlipAmountForUnit(const data::TDM1 &dm, qint32 unit, double amount)
{
    // A non-positive amount or REDONDEO off returns the amount as it is; COLUMNADEP adds unit /
    // 100, e.g. unit 12 adds 0.12.
    if (amount <= 0 || !buildingFlag(dm, "REDONDEO"))
        return amount;
    if (buildingFlag(dm, "COLUMNADEP"))
        return RoundSlipAmount(dm, amount) + unit / 100.0;
    return RoundSlipAmount(dm, amount);
}

} // namespace irvalta::slip

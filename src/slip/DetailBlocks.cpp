/*
 * Fills the slip's detail memos from the data module's current rows: each block appends lines of
 * texts and amounts to its memos in step, narrows Saldos.db to the owner's accounts through a
 * SaldosFilter while it walks them, and leaves the first-due and second-due totals in the run's
 * document context. The second-due total adds interest only on the capital part, through
 * SecondDueTotal. The building's REDONDEO flag rounds both totals with the helpers of
 * SlipBalances. Block B also draws lines from DetailOverdueDebts and DetailOtherAccountDebts,
 * which prepend into the same memo lists. memoDetalle2Copy copies whatever MemoDetalle1 holds when
 * it is called, so it belongs after memoDetalle1Block.
 */
#include "slip/DetailBlocks.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "report/Element.h"
#include "slip/SlipBalances.h"
#include "util/Formats.h"

#include <exception>

namespace irvalta::slip {
namespace {

using data::Table;
using formats::slipCurrency;
using formats::slipMoney;

// Wraps a column name for the Table accessors, which take QString names.
QString field(const char *name)
{
    return QLatin1String(name);
}

// Builds indexed column names: numbered("TOTAL_COL", 3) gives "TOTAL_COL3".
QString numbered(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Saldos.db under one of the blocks' filters. Released explicitly where the
// block says; on an error the table is left unfiltered all the same.
class SaldosFilter {
public:
    SaldosFilter(Table &saldos, const QString &text) : m_saldos(saldos) { set(text); }
    ~SaldosFilter() { release(); }
    SaldosFilter(const SaldosFilter &) = delete;
    SaldosFilter &operator=(const SaldosFilter &) = delete;

    // Each call replaces the current filter text, so one guard can narrow the table twice, as
    // block B does.
    void set(const QString &text)
    {
        m_saldos.setFilter(text);
        m_saldos.setFiltered(true);
        m_on = true;
    }
    // Filtering off; the text is emptied unless `keepText`.
    void release(bool keepText = false)
    {
        // Releasing twice does nothing more: after release(true) the destructor finds m_on false
        // and leaves the filter text in place.
        if (!m_on)
            return;
        m_on = false;
        m_saldos.setFiltered(false);
        if (!keepText)
            m_saldos.setFilter(QString());
    }

private:
    Table &m_saldos;
    bool m_on = false;
};

// The owner code of the settlement row in decimal, pasted into the filter texts below.
QString ownerText(const SlipRun &run)
{
    return QString::number(run.dm.Liquidacion.asInteger(field("PROPIETARI")));
}

// The balance filters of the blocks, on the owner of the settlement row.
QString otherAccountsWithBalance(const QString &owner) // F1
{
    return QStringLiteral("(CUENTA <> 0) and ((SALDO_E<>0) or (SALDO_I<>0) or (SALDO_G <> 0)) and (Propietari = ")
        + owner + QLatin1Char(')');
}
QString allAccounts(const QString &owner) // F2
{
    return QStringLiteral("Propietari = ") + owner;
}
QString otherAccounts(const QString &owner) // F3
{
    return QStringLiteral("(CUENTA <> 0) and (Propietari = ") + owner + QLatin1Char(')');
}
QString accountsOnTheSlip(const QString &owner) // F4
{
    return QStringLiteral("(CUENTA > 0) and (BOLETA = True) and (PROPIETARI = ") + owner + QLatin1Char(')');
}

// The memos of a block, one line at a time.
struct Memos {
    report::Element *text = nullptr;
    report::Element *first = nullptr;
    report::Element *second = nullptr; // block A's credits

    // Clears every memo that exists, whether or not the block then goes on to fill them.
    void clear() const
    {
        for (report::Element *memo : {text, first, second})
            if (memo)
                memo->lines.clear();
    }
    // text and first must be non-null, which callers check before the first line; b is dropped
    // when the block has no second memo.
    void line(const QString &t, const QString &a, const QString &b = QString()) const
    {
        text->lines.append(t);
        first->lines.append(a);
        if (second)
            second->lines.append(b);
    }
};

// Copies the lines of a block's memos into their copies when all four exist.
void copyMemos(const SlipRun &run, QStringView from, QStringView fromAmounts, QStringView to, QStringView toAmounts)
{
    report::Element *source = run.memo(from);
    report::Element *sourceAmounts = run.memo(fromAmounts);
    report::Element *copy = run.memo(to);
    report::Element *copyAmounts = run.memo(toAmounts);
    // The copy replaces the target lines rather than adding to them, and takes the source lines as
    // they stand at the time of the call.
    if (!source || !sourceAmounts || !copy || !copyAmounts)
        return;
    copy->lines = source->lines;
    copyAmounts->lines = sourceAmounts->lines;
}

Money rounded(const SlipRun &run, Money amount)
{
    // Goes through double because RoundSlipAmount works in doubles; a non-positive amount comes
    // back unchanged.
    return Money::fromDouble(RoundSlipAmount(run.dm, amount.toDouble()));
}

} // namespace

Money SecondDueTotal(double dueDate1, double dueDate2, float monthlyRate, Money capital, Money interest,
                     Money particular)
{
    // Example: 15 days between the due dates at 3% a month give 15 * 3 / 100 / 30 + 1 = 1.015, so
    // a capital of 1000.00 becomes 1015.00 while interest and particular are added as they are.
    const long double factor = (static_cast<long double>(dueDate2) - dueDate1) * monthlyRate / 100 / 30 + 1;
    // In ten-thousandths, where the money parts are whole numbers.
    const long double total = factor * capital.units() + interest.units() + particular.units();
    return Money::fromUnits(roundHalfEven(total));
}

report::Element *SlipRun::label(QStringView name) const
{
    report::Element *e = components(name);
    // Only a component of the matching kind counts, so a name that finds a component of another
    // kind also gives null.
    return e && e->kind == report::ElementKind::Label ? e : nullptr;
}

report::Element *SlipRun::memo(QStringView name) const
{
    report::Element *e = components(name);
    return e && e->kind == report::ElementKind::Memo ? e : nullptr;
}

Money SlipRun::secondDueTotal(Money capital, Money interest, Money particular) const
{
    return SecondDueTotal(values.DueDate1, values.DueDate2, values.MonthlyRate, capital, interest, particular);
}

void memoDetallesBlock(SlipRun &run)
{
    const Memos memos{run.memo(u"MemoDetalles"), run.memo(u"MemoDebitos"), run.memo(u"MemoCreditos")};
    // Cleared before the check, so when one of the three memos is missing the others are left
    // empty rather than holding an earlier run's lines.
    memos.clear();
    if (!memos.text || !memos.first || !memos.second)
        return;
    const Table &settlement = run.dm.CtaEdificio;
    const Table &owner = run.dm.Liquidacion;
    const QString accountName = settlement.asText(field("NOMBRE"));

    // The coefficients are printed as percents, 0.0125 as 1.25, each beside the amount it
    // apportions; the line's debit is the owner's expense total.
    memos.line(accountName + QLatin1Char(' ') + slipMoney(owner.asFloat(field("COEF1")) * 100, 4)
                   + QStringLiteral("% (") + slipCurrency(settlement.asMoney(field("PRORRATEAR1")))
                   + QStringLiteral(") ") + slipMoney(owner.asFloat(field("COEF2")) * 100, 4) + QStringLiteral("% (")
                   + slipCurrency(settlement.asMoney(field("PRORRATEAR2"))) + QLatin1Char(')'),
               slipMoney(owner.asMoney(field("TOTAL_EXPE"))));

    const Money previous = owner.asMoney(field("SALDO_ANTE"));
    // A positive previous balance is a debt in the debits; a negative one is shown negated in the
    // credits; zero adds no line.
    if (previous > Money())
        memos.line(QStringLiteral("Deuda anterior"), slipMoney(previous));
    else if (previous < Money())
        memos.line(QStringLiteral("Saldo a favor"), QString(), slipMoney(-previous));

    const Money interest = owner.asMoney(field("INTERESES"));
    if (interest > Money())
        memos.line(QStringLiteral("Intereses acumulados ") + accountName, slipMoney(interest));

    Table &saldos = run.dm.Saldos;
    // Only the owner's other accounts that carry some balance; ownerTotal starts at SUBTOTAL and
    // gains the SaldosTotal of each account listed.
    SaldosFilter filter(saldos, otherAccountsWithBalance(ownerText(run)));
    run.document.ownerTotal = owner.asMoney(field("SUBTOTAL"));
    // Only when the settlement's own account is 0 are the other accounts listed and added;
    // otherwise the total stays SUBTOTAL.
    if (settlement.asInteger(field("CUENTA")) == 0) {
        for (saldos.first(); !saldos.eof(); saldos.next()) {
            const Money total = saldos.asMoney(field("SaldosTotal"));
            if (total.isZero())
                continue;
            const QString account = saldos.asText(field("DESCRIPCIO"));
            const Money expenses = saldos.asMoney(field("SALDO_E"));
            // A zero SALDO_E falls in the debit branch, so an account with a non-zero total lists
            // its expense line even when that part is zero.
            if (expenses >= Money())
                memos.line(account, slipMoney(expenses));
            else
                memos.line(account, QString(), slipMoney(-expenses));
            const Money accrued = saldos.asMoney(field("SALDO_I"));
            if (accrued > Money())
                memos.line(account + QStringLiteral(" Intereses acumulados"), slipMoney(accrued));
            const Money particular = saldos.asMoney(field("SALDO_G"));
            if (particular > Money())
                memos.line(account + QStringLiteral(" Gastos particulares"), slipMoney(particular));
            else if (particular < Money())
                memos.line(account + QStringLiteral(" Gastos particulares"), QString(), slipMoney(-particular));
            run.document.ownerTotal += total;
        }
    }

    const Money particular = owner.asMoney(field("GASTOS_EXT"));
    if (particular > Money()) {
        QString fixedAmounts;
        // The fixed amounts come from the owner row only when it was found; without it the line
        // carries just the caption.
        if (run.values.OwnerFound) {
            const Table &ownerRow = run.dm.Propietarios;
            for (int k = 1; k <= 4; ++k) {
                if (ownerRow.asText(numbered("MONTOFIJO", k)).isEmpty())
                    continue;
                const QString item = ownerRow.asText(numbered("GASTO", k)) + QLatin1Char(' ')
                    + slipCurrency(ownerRow.asMoney(numbered("MONTOFIJO", k)));
                // Only the first amount stands without the separator, so an
                // empty first amount leaves a double blank before " / ".
                fixedAmounts = k == 1 ? item : fixedAmounts + QStringLiteral(" / ") + item;
            }
        }
        memos.line(QStringLiteral("Gastos particulares ") + fixedAmounts, slipMoney(particular));
    } else if (particular < Money()) {
        memos.line(QStringLiteral("Importe a favor por gastos particulares"), QString(), slipMoney(-particular));
    }

    // The filter text stays; only the filtering goes off.
    filter.release(true);
    QString legalNote;
    // With filtering off, the owner's account-0 row supplies the legal note; the line is appended
    // even when no row or an empty note is found, so each memo ends with one more line.
    if (saldos.findKey({run.values.OwnerCode, 0}))
        legalNote = saldos.asText(field("NOTA_LEGAL"));
    memos.line(legalNote, QString(), QString());

    // This block adds no second-due interest, so both totals are equal.
    run.document.ownerTotalSecondDue = run.document.ownerTotal;
}

void memoDeudaDetalladaBlock(SlipRun &run)
{
    const Memos memos{run.memo(u"MemoDeudaDetallada"), run.memo(u"MontosDeudaDetallada")};
    // Checked before clearing, unlike block A, so a template lacking either memo keeps both
    // untouched.
    if (!memos.text || !memos.first)
        return;
    memos.clear();
    const Table &settlement = run.dm.CtaEdificio;
    const Table &owner = run.dm.Liquidacion;
    const qint32 ownerCode = owner.asInteger(field("PROPIETARI"));

    // The owner's own account is detailed first, skipping the billed charge when the settlement is
    // posted (LIQUIDADA); its lines are prepended, oldest charge at the top.
    DetailOverdueDebts(run.dm, owner.asInteger(field("TIPOCUENTA")), ownerCode,
                       settlement.asLogical(field("LIQUIDADA")), &memos.text->lines, &memos.first->lines);

    const Money previous = owner.asMoney(field("SALDO_ANTE"));
    // Only a credit previous balance gets a line, shown with its minus sign.
    if (previous < Money())
        memos.line(QStringLiteral("Saldo anterior"), slipMoney(previous));
    const Money expenses = owner.asMoney(field("TOTAL_EXPE"));
    if (!expenses.isZero())
        memos.line(settlement.asText(field("NOMBRE")) + QLatin1Char(' ') + settlement.asText(field("DESCRIPCIO")),
                   slipMoney(expenses));

    Table &saldos = run.dm.Saldos;
    SaldosFilter filter(saldos, otherAccountsWithBalance(QString::number(ownerCode)));
    if (settlement.asInteger(field("CUENTA")) == 0) {
        for (saldos.first(); !saldos.eof(); saldos.next()) {
            // A failing account loses its lines, the others still show.
            try {
                // DetailOtherAccountDebts prepends too, so each other account's lines go above
                // everything listed so far.
                if (saldos.asLogical(field("BOLETA")))
                    DetailOtherAccountDebts(run.dm, saldos.asInteger(field("CUENTA")),
                                            saldos.asInteger(field("PROPIETARI")), &memos.text->lines,
                                            &memos.first->lines);
            } catch (const std::exception &) {
            }
        }
    }

    copyMemos(run, u"MemoDeudaDetallada", u"MontosDeudaDetallada", u"MemoDeudaDetallada2", u"MontosDeudaDetallada2");

    // Same guard, new filter: all the owner's accounts, account 0 included, so the totals are the
    // owner's whole balance.
    filter.set(allAccounts(QString::number(ownerCode)));
    Money capital;
    Money interest;
    Money particular;
    for (saldos.first(); !saldos.eof(); saldos.next()) {
        capital += saldos.asMoney(field("SALDO_E"));
        interest += saldos.asMoney(field("SALDO_I"));
        particular += saldos.asMoney(field("SALDO_G"));
    }
    run.document.ownerTotal = capital + interest + particular;
    run.document.ownerTotalSecondDue = run.secondDueTotal(capital, interest, particular);
    // With REDONDEO each total is rounded on its own through RoundSlipAmount.
    if (run.dm.Edificios.asLogical(field("REDONDEO"))) {
        run.document.ownerTotal = rounded(run, run.document.ownerTotal);
        run.document.ownerTotalSecondDue = rounded(run, run.document.ownerTotalSecondDue);
    }
    // Also empties the filter text.
    filter.release();
}

void memoDetalle1Block(SlipRun &run)
{
    const Memos memos{run.memo(u"MemoDetalle1"), run.memo(u"MemoMontos1")};
    if (!memos.text || !memos.first)
        return;
    memos.clear();
    run.document.ownerTotal = Money();
    const Table &settlement = run.dm.CtaEdificio;
    const Table &owner = run.dm.Liquidacion;
    const Table &building = run.dm.Edificios;
    Money capital;
    Money interest;
    Money particular;

    // A column shows only with a stored value, a non-zero amount and a building description; each
    // amount shown adds to capital.
    for (int n = 1; n <= 10; ++n) {
        const QString column = numbered("TOTAL_COL", n);
        const Money amount = owner.asMoney(column);
        const QString description = building.asText(numbered("COL_DESC", n));
        if (owner.asText(column).isEmpty() || amount.isZero() || description.isEmpty())
            continue;
        memos.line(description, slipMoney(amount));
        capital += amount;
    }
    const Money previous = owner.asMoney(field("SALDO_ANTE"));
    // Either sign is captioned as a debt; a credit balance lowers the capital that bears
    // second-due interest.
    if (!previous.isZero()) {
        memos.line(QStringLiteral("Deuda anterior"), slipMoney(previous));
        capital += previous;
    }
    const Money charged = owner.asMoney(field("INTERESES"));
    if (!charged.isZero()) {
        memos.line(QStringLiteral("Intereses"), slipMoney(charged));
        // interest and particular are set here, not added; the accounts loop below adds to them.
        interest = charged;
    }
    const Money own = owner.asMoney(field("GASTOS_EXT"));
    if (!own.isZero()) {
        memos.line(QStringLiteral("Gastos particulares"), slipMoney(own));
        particular = own;
    }

    // For the main account (0) the owner's other accounts on the slip are added, whatever their
    // balance, one line each with the sum of their three parts.
    if (settlement.asInteger(field("CUENTA")) == 0) {
        Table &saldos = run.dm.Saldos;
        SaldosFilter filter(saldos, otherAccounts(ownerText(run)));
        for (saldos.first(); !saldos.eof(); saldos.next()) {
            // A row that cannot be read is left out; the walk goes on.
            try {
                if (!saldos.asLogical(field("BOLETA")))
                    continue;
                const Money e = saldos.asMoney(field("SALDO_E"));
                const Money i = saldos.asMoney(field("SALDO_I"));
                const Money g = saldos.asMoney(field("SALDO_G"));
                const Money sum = e + i + g;
                if (sum.isZero())
                    continue;
                const QString description = saldos.asText(field("DESCRIPCIO"));
                memos.line(description, slipMoney(sum));
                capital += e;
                interest += i;
                particular += g;
            } catch (const std::exception &) {
            }
        }
        filter.release();
    }

    SlipValues &v = run.values;
    v.ColumnDetailTotal = capital + interest + particular;
    v.ColumnDetailTotalSecondDue = run.secondDueTotal(capital, interest, particular);
    if (building.asLogical(field("REDONDEO"))) {
        const double total = v.ColumnDetailTotal.toDouble();
        // SlipRounding is the change made by rounding the first-due total, e.g. 1234.56 rounded up
        // to whole units gives 0.44, kept in single precision.
        v.SlipRounding = static_cast<float>(RoundSlipAmount(run.dm, total) - total);
        v.ColumnDetailTotal = rounded(run, v.ColumnDetailTotal);
        v.ColumnDetailTotalSecondDue = rounded(run, v.ColumnDetailTotalSecondDue);
        // A zero difference adds no line.
        if (v.SlipRounding != 0)
            memos.line(QStringLiteral("Redondeo"), slipMoney(double(v.SlipRounding)));
    }
    run.document.ownerTotal = v.ColumnDetailTotal;
    run.document.ownerTotalSecondDue = v.ColumnDetailTotalSecondDue;
}

void memoDetalle2Copy(SlipRun &run)
{
    // Copies whatever MemoDetalle1 holds at this point, so memoDetalle1Block has to run first in
    // the same run.
    copyMemos(run, u"MemoDetalle1", u"MemoMontos1", u"MemoDetalle2", u"MemoMontos2");
}

void memoDetalleRVBlock(SlipRun &run)
{
    const Memos memos{run.memo(u"MemoDetalleRV"), run.memo(u"MemoMontosRV")};
    if (!memos.text || !memos.first)
        return;
    memos.clear();
    const Table &owner = run.dm.Liquidacion;
    const Table &building = run.dm.Edificios;

    const Money previous = owner.asMoney(field("SALDO_ANTE"));
    // A credit balance keeps its minus sign here, unlike block A, which shows it negated in a
    // credit column.
    if (previous > Money())
        memos.line(QStringLiteral("Deuda"), slipMoney(previous));
    else if (previous < Money())
        memos.line(QStringLiteral("Saldo a favor"), slipMoney(previous));
    const Money charged = owner.asMoney(field("INTERESES"));
    if (charged > Money())
        memos.line(QStringLiteral("Intereses"), slipMoney(charged));
    // Captions come from COL1 to COL10, not COL_DESC as in block C; these lines only show, since
    // capital takes TOTAL_EXPE below.
    for (int n = 1; n <= 10; ++n) {
        const QString caption = building.asText(numbered("COL", n));
        const Money amount = owner.asMoney(numbered("TOTAL_COL", n));
        if (!caption.isEmpty() && !amount.isZero())
            memos.line(caption, slipMoney(amount));
    }

    const Money own = owner.asMoney(field("GASTOS_EXT"));
    // capital is the previous balance plus TOTAL_EXPE, so a credit previous balance lowers it.
    Money capital = previous + owner.asMoney(field("TOTAL_EXPE"));
    Money interest = charged;
    Money particular = own;

    Table &saldos = run.dm.Saldos;
    // Accounts above 0 marked for the slip (BOLETA); unlike blocks A to C this walk runs whatever
    // the settlement's account.
    SaldosFilter filter(saldos, accountsOnTheSlip(ownerText(run)));
    for (saldos.first(); !saldos.eof(); saldos.next()) {
        const Money total = saldos.asMoney(field("SaldosTotal"));
        if (total.isZero())
            continue;
        memos.line(saldos.asText(field("DESCRIPCIO")), slipMoney(total));
        capital += saldos.asMoney(field("SALDO_E"));
        interest += saldos.asMoney(field("SALDO_I"));
        particular += saldos.asMoney(field("SALDO_G"));
    }
    filter.release();

    // Only a positive particular gets a line, after the accounts; a negative one still counts in
    // the sums.
    if (own > Money())
        memos.line(QStringLiteral("Gastos particulares"), slipMoney(own));

    const Money sum = capital + interest + particular;
    document::DocumentContext &document = run.document;
    document.ownerTotal = sum;
    document.ownerTotalSecondDue = run.secondDueTotal(capital, interest, particular);
    if (building.asLogical(field("REDONDEO"))) {
        // With COLUMNADEP the cents carry the unit number: unit 7 turns 1234.56, rounded up to
        // whole units, into 1235.07.
        if (building.asLogical(field("COLUMNADEP"))) {
            document.ownerTotal = Money::fromDouble(
                RoundSlipAmountForUnit(run.dm, run.values.UnitNumber, document.ownerTotal.toDouble()));
            document.ownerTotalSecondDue = Money::fromDouble(
                RoundSlipAmountForUnit(run.dm, run.values.UnitNumber, document.ownerTotalSecondDue.toDouble()));
        } else {
            document.ownerTotal = rounded(run, document.ownerTotal);
            document.ownerTotalSecondDue = rounded(run, document.ownerTotalSecondDue);
        }
        // Appended whenever REDONDEO is set, even for a zero difference, and measured on the
        // first-due total only.
        memos.line(QStringLiteral("Redondeo"), slipMoney(document.ownerTotal - sum));
    }

    copyMemos(run, u"MemoDetalleRV", u"MemoMontosRV", u"MemoDetalleRV2", u"MemoMontosRV2");
}

} // namespace irvalta::slip

/*
 * Tests the slip's detail blocks end to end. Each test adjusts OfficeRows for owner 12007, opens
 * the office, fills a one-band template holding one block's memos, and compares the memo lines
 * with the document context's owner totals. Block A splits the settlement and the other accounts'
 * balances into debits and credits, block B itemises debt by movement, block C lists the expense
 * columns, and block D summarises; C and D can add a rounding line. SecondDueTotal is also checked
 * on its own, in ten-thousandths. initTestCase must set the Argentine Spanish locale first,
 * because every expected "1.500,00" depends on it.
 */
#include "TestDetailBlocks.h"

#include "SlipOffice.h"
#include "TestRegistry.h"
#include "slip/DetailBlocks.h"
#include "util/Date.h"

#include <QLocale>
#include <QTest>

using namespace irvalta;

namespace {

// Equal to OfficeRows' default owner; saldo() derives building 12 from it (12007 / 1000).
constexpr int kOwner = 12007;

// Converts the accented test texts (Vacía, diseño, gestión) from UTF-8.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Block A runs only with all three of these memos present.
QStringList blockA()
{
    return {s("MemoDetalles"), s("MemoDebitos"), s("MemoCreditos")};
}
// Block B writes the same lines into both pairs, as detailedDebt checks.
QStringList blockB()
{
    return {s("MemoDeudaDetallada"), s("MontosDeudaDetallada"), s("MemoDeudaDetallada2"), s("MontosDeudaDetallada2")};
}
// Block C needs MemoDetalle1; MemoDetalle2 and MemoMontos2 repeat the first pair.
QStringList blockC()
{
    return {s("MemoDetalle1"), s("MemoMontos1"), s("MemoDetalle2"), s("MemoMontos2")};
}
// Block D also writes the same lines into both pairs.
QStringList blockD()
{
    return {s("MemoDetalleRV"), s("MemoMontosRV"), s("MemoDetalleRV2"), s("MemoMontosRV2")};
}

// Converts through a double, so money("1833.4") is Money::fromDouble(1833.4) and the expected
// figures can be written as decimal text.
Money money(const char *amount)
{
    return Money::fromDouble(QString::fromLatin1(amount).toDouble());
}

// The first MemoDetalles line for the default rows: NOMBRE, then COEF1 0.0325 shown as 3,2500 % of
// PRORRATEAR1 150000, then COEF2 0 of PRORRATEAR2 0.
QString coefficientLine()
{
    return s("Expensas ordinarias 3,2500% ($\u00a0150.000,00) 0,0000% ($\u00a00,00)");
}

} // namespace

void TestDetailBlocks::initTestCase()
{
    // Must run before any fill: the thousands dots, the decimal commas and the "$" with a no-break
    // space in every expected text come from this locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestDetailBlocks::secondDueTotal_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<float>("rate");
    QTest::addColumn<qint64>("capital");
    QTest::addColumn<qint64>("interest");
    QTest::addColumn<qint64>("particular");
    QTest::addColumn<qint64>("expected"); // ten-thousandths

    // The rows follow capital × (1 + rate/100 × days/30), rounded half to even in units, with
    // interest and particular added unchanged: 1500 × (1 + 6/100 × 10/30) = 1530, which is
    // 15300000.
    QTest::newRow("10 days at 6 %") << 10 << 6.0f << qint64(15000000) << qint64(0) << qint64(0) << qint64(15300000);
    // 1000 × 1.03 = 1030, plus 50 and 25, gives 1105.
    QTest::newRow("interest and particular pass unchanged")
        << 30 << 3.0f << qint64(10000000) << qint64(500000) << qint64(250000) << qint64(11050000);
    // Zero days leave the capital as it is: 12345600 + 100 - 200 = 12345500.
    QTest::newRow("equal due dates") << 0 << 3.0f << qint64(12345600) << qint64(100) << qint64(-200)
                                     << qint64(12345500);
    QTest::newRow("no rate") << 10 << 0.0f << qint64(12345600) << qint64(0) << qint64(0) << qint64(12345600);
    // A negative capital grows in the same way: -100 × 1.02 = -102.
    QTest::newRow("a credit") << 10 << 6.0f << qint64(-1000000) << qint64(0) << qint64(0) << qint64(-1020000);
    // The rate is a single-precision value: 0.1 is 0.100000001490116...
    QTest::newRow("single-precision rate")
        << 30 << 0.1f << qint64(1000000000000) << qint64(0) << qint64(0) << qint64(1001000000015);
    // 3 + 3 × 100/100 × 15/30 = 4.5, which rounds to the even 4; in the next row 1 + 0.5 = 1.5
    // rounds to 2.
    QTest::newRow("ties to even, down") << 15 << 100.0f << qint64(3) << qint64(0) << qint64(0) << qint64(4);
    QTest::newRow("ties to even, up") << 15 << 100.0f << qint64(1) << qint64(0) << qint64(0) << qint64(2);
}

void TestDetailBlocks::secondDueTotal()
{
    QFETCH(int, days);
    QFETCH(float, rate);
    QFETCH(qint64, capital);
    QFETCH(qint64, interest);
    QFETCH(qint64, particular);
    QFETCH(qint64, expected);
    // Due dates are day numbers, so the second due date lies exactly `days` after the first.
    const double first = dates::fromQDate(QDate(2024, 3, 10));
    const Money total = slip::SecondDueTotal(first, first + days, rate, Money::fromUnits(capital),
                                             Money::fromUnits(interest), Money::fromUnits(particular));
    QCOMPARE(total.units(), expected);
}

void TestDetailBlocks::debitsAndCreditsHeadedByCoefficients()
{
    // Default rows: SUBTOTAL 1500 and no Saldos rows at all.
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA()));
    slip.fill();
    // The second line is the legal note, empty here, so each of the three memos has exactly two
    // lines.
    QCOMPARE(slip.lines(s("MemoDetalles")), (QStringList{coefficientLine(), QString()}));
    QCOMPARE(slip.lines(s("MemoDebitos")), (QStringList{s("1.500,00"), QString()}));
    QCOMPARE(slip.lines(s("MemoCreditos")), (QStringList{QString(), QString()}));
    // Both totals stay at SUBTOTAL: this block adds no second-due interest, although INTXEXP is 6.
    QCOMPARE(office->document().ownerTotal, money("1500"));
    QCOMPARE(office->document().ownerTotalSecondDue, money("1500"));
}

void TestDetailBlocks::debitsAndCreditsOfOtherAccounts()
{
    OfficeRows rows;
    // Account 0 gives the legal note but no line of its own. Accounts 1 and 2 get one line for
    // each nonzero part (expenses, interest, particular), with debits on the left and credits on
    // the right with the sign dropped.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("1500"), s("0"), s("0"), s("Nota legal"))
        + saldo(kOwner, 1, s("Fondo obra"), s("300"), s("12"), s("50"))
        + saldo(kOwner, 2, s("Fondo reserva"), s("-100"), s("0"), s("-20"))
        // adds up to 0: skipped
        + saldo(kOwner, 3, s("Plan de pagos"), s("100"), s("0"), s("-100"))
        // nothing owed: outside the filter
        + saldo(kOwner, 4, s("Vacía"), s("0"), s("0"), s("0"))
        // not on the slip: this block lists it all the same
        + saldo(kOwner, 5, s("No en boleta"), s("10"), s("0"), s("0"), QString(), false);
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA()));
    slip.fill();
    // Order: the coefficients, then the accounts by number, then the note. Fondo reserva's -100
    // and -20 appear as 100,00 and 20,00 under MemoCreditos.
    QCOMPARE(slip.lines(s("MemoDetalles")),
             (QStringList{coefficientLine(), s("Fondo obra"), s("Fondo obra Intereses acumulados"),
                          s("Fondo obra Gastos particulares"), s("Fondo reserva"),
                          s("Fondo reserva Gastos particulares"), s("No en boleta"), s("Nota legal")}));
    QCOMPARE(
        slip.lines(s("MemoDebitos")),
        (QStringList{s("1.500,00"), s("300,00"), s("12,00"), s("50,00"), QString(), QString(), s("10,00"), QString()}));
    QCOMPARE(slip.lines(s("MemoCreditos")),
             (QStringList{QString(), QString(), QString(), QString(), s("100,00"), s("20,00"), QString(), QString()}));
    // SUBTOTAL plus the accounts' balances: 1500 + 362 - 120 + 10.
    QCOMPARE(office->document().ownerTotal, money("1752"));
    // Account 0's own 1500 is not added a second time, and no second-due interest is added here
    // either.
    QCOMPARE(office->document().ownerTotalSecondDue, money("1752"));
}

void TestDetailBlocks::creditLines_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("particular");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("debits");
    QTest::addColumn<QStringList>("credits");

    // A positive SALDO_ANTE becomes the debit "Deuda anterior"; a negative one becomes the credit
    // "Saldo a favor" with the sign dropped.
    QTest::newRow("previous debt") << s("300") << s("0") << s("0") << QStringList{s("Deuda anterior")}
                                   << QStringList{s("300,00")} << QStringList{QString()};
    QTest::newRow("previous credit") << s("-500") << s("0") << s("0") << QStringList{s("Saldo a favor")}
                                     << QStringList{QString()} << QStringList{s("500,00")};
    // 45.5 is shown as 45,50, and the settlement's account name follows the words "Intereses
    // acumulados".
    QTest::newRow("interest") << s("0") << s("45.5") << s("0")
                              << QStringList{s("Intereses acumulados Expensas ordinarias")} << QStringList{s("45,50")}
                              << QStringList{QString()};
    QTest::newRow("particular credit") << s("0") << s("0") << s("-200")
                                       << QStringList{s("Importe a favor por gastos particulares")}
                                       << QStringList{QString()} << QStringList{s("200,00")};
    // With all three present the order is: previous balance, interest, particular.
    QTest::newRow("all three") << s("300") << s("45.5") << s("-200")
                               << QStringList{s("Deuda anterior"), s("Intereses acumulados Expensas ordinarias"),
                                              s("Importe a favor por gastos particulares")}
                               << QStringList{s("300,00"), s("45,50"), QString()}
                               << QStringList{QString(), QString(), s("200,00")};
}

void TestDetailBlocks::creditLines()
{
    QFETCH(QString, previous);
    QFETCH(QString, interest);
    QFETCH(QString, particular);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, debits);
    QFETCH(QStringList, credits);
    OfficeRows rows;
    rows.saldoAnte = previous;
    rows.intereses = interest;
    rows.gastosExt = particular;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA()));
    slip.fill();
    // Between the coefficients and the legal note.
    QCOMPARE(slip.lines(s("MemoDetalles")).mid(1, texts.size()), texts);
    QCOMPARE(slip.lines(s("MemoDebitos")).mid(1, texts.size()), debits);
    QCOMPARE(slip.lines(s("MemoCreditos")).mid(1, texts.size()), credits);
    // The coefficient line, then the texts, then the legal note; no other line may appear.
    QCOMPARE(slip.lines(s("MemoDetalles")).size(), texts.size() + 2);
}

void TestDetailBlocks::fixedAmounts_data()
{
    QTest::addColumn<bool>("ownerRow");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("text");

    // The particular line joins each GASTOn that has a stored MONTOFIJOn as "name $ amount",
    // separated by " / ". Here the empty first name is paired with the second amount, which is why
    // a double blank appears.
    QTest::newRow("first empty: a double blank")
        << true << QStringList{QString(), s("Cochera"), QString(), QString()}
        << QStringList{QString(), s("500"), QString(), QString()} << s("Gastos particulares  / Cochera $\u00a0500,00");
    QTest::newRow("first and third") << true << QStringList{s("Baulera"), QString(), s("Luz"), QString()}
                                     << QStringList{s("3500"), QString(), s("100"), QString()}
                                     << s("Gastos particulares Baulera $\u00a03.500,00 / Luz $\u00a0100,00");
    QTest::newRow("all four") << true << QStringList{s("A"), s("B"), s("C"), s("D")}
                              << QStringList{s("1"), s("2"), s("3"), s("4")}
                              << s("Gastos particulares A $\u00a01,00 / B $\u00a02,00 / C $\u00a03,00 / D $\u00a04,00");
    // An amount stored as 0 still shows its pair, while an empty amount drops it.
    QTest::newRow("a stored zero counts")
        << true << QStringList{s("Nada"), QString(), QString(), QString()}
        << QStringList{s("0"), QString(), QString(), QString()} << s("Gastos particulares Nada $\u00a00,00");
    QTest::newRow("no fixed amount") << true << QStringList{s("Cochera"), QString(), QString(), QString()}
                                     << QStringList{QString(), QString(), QString(), QString()}
                                     << s("Gastos particulares ");
    // Without the owner's Propieta row only the words are left, and owner 12008's Otro/77 pair is
    // not used.
    QTest::newRow("no owner row") << false << QStringList{s("Cochera"), QString(), QString(), QString()}
                                  << QStringList{s("500"), QString(), QString(), QString()}
                                  << s("Gastos particulares ");
}

void TestDetailBlocks::fixedAmounts()
{
    QFETCH(bool, ownerRow);
    QFETCH(QStringList, names);
    QFETCH(QStringList, amounts);
    QFETCH(QString, text);
    OfficeRows rows;
    // GASTOS_EXT 500 gives the particular line its debit of 500,00.
    rows.gastosExt = s("500");
    rows.ownerRow = ownerRow;
    for (int k = 0; k < 4; ++k) {
        rows.gasto[k] = names[k];
        rows.montoFijo[k] = amounts[k];
    }
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA()));
    slip.fill();
    QCOMPARE(slip.lines(s("MemoDetalles")).value(1), text);
    QCOMPARE(slip.lines(s("MemoDebitos")).value(1), s("500,00"));
    QCOMPARE(slip.lines(s("MemoCreditos")).value(1), QString());
}

void TestDetailBlocks::legalNote_data()
{
    QTest::addColumn<QString>("saldos");
    QTest::addColumn<QString>("note");

    // Only account 0's NOTA_LEGAL is shown. Another account's note, or an account 0 row without
    // one, leaves the last line blank.
    QTest::newRow("note of account 0") << saldo(kOwner, 0, s("Expensas"), s("10"), s("0"), s("0"),
                                                s("Deuda en gestión judicial, expediente 34512/2024."))
                                       << s("Deuda en gestión judicial, expediente 34512/2024.");
    QTest::newRow("no row of account 0") << saldo(kOwner, 1, s("Fondo"), s("0"), s("0"), s("0"), s("Otra nota"))
                                         << QString();
    QTest::newRow("a row without a note") << saldo(kOwner, 0, s("Expensas"), s("10")) << QString();
}

void TestDetailBlocks::legalNote()
{
    QFETCH(QString, saldos);
    QFETCH(QString, note);
    OfficeRows rows;
    rows.saldos = saldos;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA()));
    slip.fill();
    // The Saldos rows add no line of their own here, so each memo has two lines in every case.
    QCOMPARE(slip.lines(s("MemoDetalles")), (QStringList{coefficientLine(), note}));
    QCOMPARE(slip.lines(s("MemoDebitos")), (QStringList{s("1.500,00"), QString()}));
    QCOMPARE(slip.lines(s("MemoCreditos")), (QStringList{QString(), QString()}));
}

void TestDetailBlocks::debitsAndCreditsNeedAllThreeMemos()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // MemoCreditos is left out of the template.
    FilledSlip slip(*office, slipWith({}, {s("MemoDetalles"), s("MemoDebitos")}));
    // Design text set beforehand shows whether fill() touched a memo.
    slip.section.component(u"MemoDetalles")->lines = QStringList{s("diseño")};
    slip.section.component(u"MemoDebitos")->lines = QStringList{s("diseño")};
    slip.fill();
    // With a memo missing, the block empties the memos that are present instead of leaving their
    // design text, and it sets no total.
    QCOMPARE(slip.lines(s("MemoDetalles")), QStringList());
    QCOMPARE(slip.lines(s("MemoDebitos")), QStringList());
    QCOMPARE(office->document().ownerTotal, Money());

    // Without the building row the block does not run at all.
    OfficeRows rows;
    // select() still succeeds, because CtaEdificio and Liquidacion keep their rows.
    rows.buildingRow = false;
    auto noBuilding = rows.open();
    QVERIFY2(noBuilding->error().isEmpty(), qPrintable(noBuilding->error()));
    FilledSlip other(*noBuilding, slipWith({}, blockA()));
    for (const QString &name : blockA())
        other.section.component(name)->lines = QStringList{s("diseño")};
    other.fill();
    // All three memos keep the design text untouched.
    for (const QString &name : blockA())
        QCOMPARE(other.lines(name), QStringList{s("diseño")});
    QCOMPARE(noBuilding->document().ownerTotal, Money());
}

void TestDetailBlocks::settlementOfAnotherAccount()
{
    OfficeRows rows;
    // The settlement is now account 1, while the owner's Saldos rows cover accounts 0 to 2.
    rows.account = 1;
    rows.nombre = s("Fondo obra");
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("1500")) + saldo(kOwner, 1, s("Fondo obra"), s("1500"))
        + saldo(kOwner, 2, s("Fondo reserva"), s("200"));
    rows.movements = move(1, kOwner, 1, s("Fondo marzo"), s("1500")) + move(2, kOwner, 2, s("Reserva"), s("200"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));

    // Block A lists no other account here, and its total stays at SUBTOTAL.
    FilledSlip a(*office, slipWith({}, blockA()));
    a.fill();
    QCOMPARE(a.lines(s("MemoDetalles")).size(), 2); // the coefficients and the legal note
    QCOMPARE(office->document().ownerTotal, money("1500"));

    FilledSlip b(*office, slipWith({}, blockB()));
    b.fill();
    // Block B uses account 1's movement and balance. Fondo marzo 1500 shows 1.590,00 with INTXEXP
    // 6, followed by the settlement line: NOMBRE, then DESCRIPCIO, then 1500.
    QCOMPARE(b.lines(s("MemoDeudaDetallada")), (QStringList{s("Fondo marzo"), s("Fondo obra Marzo 2024")}));
    QCOMPARE(b.lines(s("MontosDeudaDetallada")), (QStringList{s("1.590,00"), s("1.500,00")}));

    FilledSlip c(*office, slipWith({}, blockC()));
    c.fill();
    // Block C lists only the column description.
    QCOMPARE(c.lines(s("MemoDetalle1")), QStringList{s("Gastos generales")});
    QCOMPARE(office->document().ownerTotal, money("1500"));

    // The summary lists the accounts on the slip whatever the settlement's.
    FilledSlip d(*office, slipWith({}, blockD()));
    d.fill();
    QCOMPARE(d.lines(s("MemoDetalleRV")), (QStringList{s("Expensas A"), s("Fondo obra"), s("Fondo reserva")}));
    // Block D sums all three Saldos rows: 1500 + 1500 + 200. Each fill overwrites ownerTotal,
    // which is why it differs from the checks above.
    QCOMPARE(office->document().ownerTotal, money("3200"));
}

void TestDetailBlocks::detailedDebt()
{
    OfficeRows rows;
    // INTXEXP is 3 here, so the second due date, 10 days later, adds 1 % of the capital.
    rows.intxexp = s("3");
    rows.saldoAnte = s("-300");
    // Account 0's E 2500 is covered from the newest charge backwards: Mayo 1000, Abril 1000, then
    // 500 of Marzo, which is shown as "Saldo Marzo". G 150 covers Cochera febrero 100 and 50 of
    // Cochera enero.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("2500"), s("40"), s("150"))
        + saldo(kOwner, 1, s("Fondo obra"), s("1000"))
        + saldo(kOwner, 2, s("Fondo reserva"), s("500"), s("0"), s("0"), QString(), false)
        + saldo(kOwner, 3, s("Cero"), s("0"));
    rows.movements = move(1, kOwner, 0, s("Marzo"), s("1000"))
        + move(2, kOwner, 0, {}, {}, {}, s("Cochera enero"), s("100")) + move(3, kOwner, 0, s("Abril"), s("1000"))
        + move(4, kOwner, 0, {}, {}, {}, s("Cochera febrero"), s("100")) + move(5, kOwner, 0, s("Mayo"), s("1000"))
        + move(6, kOwner, 1, s("Fondo abril"), s("500")) + move(7, kOwner, 1, s("Fondo mayo"), s("500"))
        + move(8, kOwner, 2, s("Reserva mayo"), s("500"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockB()));
    slip.fill();
    // Account 1's lines come before account 0's. Account 2 (not on the slip) and account 3 (zero)
    // give no lines. SALDO_ANTE -300 and the settlement line close the list.
    const QStringList texts{s("Fondo abril"),     s("Fondo mayo"),     s("Saldo Marzo"),
                            s("Abril"),           s("Mayo"),           s("Saldo Cochera enero"),
                            s("Cochera febrero"), s("Saldo anterior"), s("Expensas ordinarias Marzo 2024")};
    // Amounts over the charges are 3 % steps: Mayo 1.030, Abril 1.060, Saldo Marzo 545 = 500 + 9
    // %, and Fondo abril 515. Fondo mayo and the Cochera lines carry nothing extra.
    const QStringList amounts{s("515,00"), s("500,00"), s("545,00"),  s("1.060,00"), s("1.030,00"),
                              s("50,00"),  s("100,00"), s("-300,00"), s("1.500,00")};
    QCOMPARE(slip.lines(s("MemoDeudaDetallada")), texts);
    QCOMPARE(slip.lines(s("MontosDeudaDetallada")), amounts);
    QCOMPARE(slip.lines(s("MemoDeudaDetallada2")), texts);
    QCOMPARE(slip.lines(s("MontosDeudaDetallada2")), amounts);
    // Every account of the owner: E 4000, I 40, G 150; 10 days at 3 %.
    QCOMPARE(office->document().ownerTotal, money("4190"));
    // 4190 plus 1 % of E 4000 gives 4230.
    QCOMPARE(office->document().ownerTotalSecondDue, money("4230"));
}

void TestDetailBlocks::detailedDebtRounded()
{
    OfficeRows rows;
    rows.intxexp = s("3");
    // REDONDEO on, with REDONDEOMINIMO 1 and REDONDEOTIPO 0: rounding up to tens, as in
    // columnDetailRounding's rows.
    rows.redondeo = s("true");
    rows.redondeoMinimo = s("1");
    rows.redondeoTipo = s("0");
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("1000"), s("40.5"));
    rows.movements = move(1, kOwner, 0, s("Mayo"), s("1000"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockB()));
    slip.fill();
    // No rounding line in this block.
    QCOMPARE(slip.lines(s("MemoDeudaDetallada")), (QStringList{s("Mayo"), s("Expensas ordinarias Marzo 2024")}));
    // 1040.50 and 1050.50, up to tens.
    QCOMPARE(office->document().ownerTotal, money("1050"));
    QCOMPARE(office->document().ownerTotalSecondDue, money("1060"));
}

void TestDetailBlocks::detailedDebtWithAPositivePreviousBalance()
{
    OfficeRows rows;
    rows.intxexp = s("3");
    rows.saldoAnte = s("1000");
    rows.liquidada = s("true");
    // E 2500: LIQUIDADA makes Mayo 1500 the settlement's own charge, which leaves 1000 for Abril,
    // shown with 3 % as 1.030, and nothing for Marzo. The positive SALDO_ANTE gives no line.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("2500"));
    rows.movements = move(1, kOwner, 0, s("Marzo"), s("1000")) + move(2, kOwner, 0, s("Abril"), s("1000"))
        + move(3, kOwner, 0, s("Mayo"), s("1500"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockB()));
    slip.fill();
    // The settlement is posted: its charge (Mayo) stands on its own line.
    QCOMPARE(slip.lines(s("MemoDeudaDetallada")), (QStringList{s("Abril"), s("Expensas ordinarias Marzo 2024")}));
    QCOMPARE(slip.lines(s("MontosDeudaDetallada")), (QStringList{s("1.030,00"), s("1.500,00")}));
}

void TestDetailBlocks::columnDetail()
{
    OfficeRows rows;
    // Only columns that have a COL_DESC are listed, here 1 and 2. By the totals below, column 3 is
    // also left out of the sum.
    rows.colDesc[1] = s("Ascensores");
    rows.totalCol[0] = s("1000");
    rows.totalCol[1] = s("200");
    rows.totalCol[2] = s("300"); // no description: left out
    rows.saldoAnte = s("400");
    rows.intereses = s("12");
    rows.gastosExt = s("-50");
    // Fondo obra shows E+I+G = 315. Fondo reserva (not on the slip) and Cero (adds up to 0) are
    // left out. Crédito keeps its minus sign here, unlike block A's credits.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("1900"))
        + saldo(kOwner, 1, s("Fondo obra"), s("300"), s("10"), s("5"))
        + saldo(kOwner, 2, s("Fondo reserva"), s("100"), s("0"), s("0"), QString(), false)
        + saldo(kOwner, 3, s("Cero"), s("100"), s("0"), s("-100")) + saldo(kOwner, 4, s("Crédito"), s("-80"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({s("LabelRedondeo")}, blockC()));
    slip.fill();
    const QStringList texts{s("Gastos generales"),    s("Ascensores"), s("Deuda anterior"), s("Intereses"),
                            s("Gastos particulares"), s("Fondo obra"), s("Crédito")};
    const QStringList amounts{s("1.000,00"), s("200,00"), s("400,00"), s("12,00"),
                              s("-50,00"),   s("315,00"), s("-80,00")};
    QCOMPARE(slip.lines(s("MemoDetalle1")), texts);
    QCOMPARE(slip.lines(s("MemoMontos1")), amounts);
    QCOMPARE(slip.lines(s("MemoDetalle2")), texts);
    QCOMPARE(slip.lines(s("MemoMontos2")), amounts);
    // E 1820, I 22, G -45; the capital bears 2 % over 10 days at 6 %.
    QCOMPARE(slip.filling.values().ColumnDetailTotal, money("1797"));
    QCOMPARE(slip.filling.values().ColumnDetailTotalSecondDue, money("1833.4"));
    QCOMPARE(office->document().ownerTotal, money("1797"));
    QCOMPARE(office->document().ownerTotalSecondDue, money("1833.4"));
    // With rounding off, SlipRounding is 0, yet the label still shows $ 0,00.
    QCOMPARE(slip.filling.values().SlipRounding, 0.0f);
    QCOMPARE(slip.caption(s("LabelRedondeo")), pesos(s("0,00")));
}

void TestDetailBlocks::columnDetailRounding_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<float>("rounding");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Up to whole pesos: 1234.56 becomes 1235 (+0,44). Second due: 1234.56 × 1.02 = 1259.25,
    // rounded to 1260.
    QTest::newRow("up to whole pesos: 0,44")
        << s("1234.56") << s("1.234,56") << s("0") << s("0") << s("0,44") << 0.44f << s("1235") << s("1260");
    // Nothing to round, so there is no Redondeo line, but the labels show 0,00. Second due: 1234 ×
    // 1.02 = 1258.68, rounded to 1259.
    QTest::newRow("whole already: no line")
        << s("1234") << s("1.234,00") << s("0") << s("0") << QString() << 0.0f << s("1234") << s("1259");
    // REDONDEOMINIMO 1 with REDONDEOTIPO 1 rounds down to tens: 1230 (-4,56), and the second due
    // amount 1259.25 becomes 1250.
    QTest::newRow("down to tens") << s("1234.56") << s("1.234,56") << s("1") << s("1") << s("-4,56") << -4.56f
                                  << s("1230") << s("1250");
}

void TestDetailBlocks::columnDetailRounding()
{
    QFETCH(QString, total);
    QFETCH(QString, amount);
    QFETCH(QString, unit);
    QFETCH(QString, kind);
    QFETCH(QString, line);
    QFETCH(float, rounding);
    QFETCH(QString, first);
    QFETCH(QString, second);
    OfficeRows rows;
    rows.totalCol[0] = total;
    rows.redondeo = s("true");
    rows.redondeoMinimo = unit;
    rows.redondeoTipo = kind;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({s("LabelRedondeo"), s("LabelRedondeo2")}, blockC()));
    slip.fill();
    QStringList texts{s("Gastos generales")};
    QStringList amounts{amount};
    if (!line.isEmpty()) {
        texts << s("Redondeo");
        amounts << line;
    }
    QCOMPARE(slip.lines(s("MemoDetalle1")), texts);
    QCOMPARE(slip.lines(s("MemoMontos1")), amounts);
    QCOMPARE(slip.filling.values().SlipRounding, rounding);
    QCOMPARE(office->document().ownerTotal, money(qPrintable(first)));
    QCOMPARE(office->document().ownerTotalSecondDue, money(qPrintable(second)));
    // Both labels get the same amount through pesos(), so "-4,56" becomes "($ 4,56)".
    const QString label = line.isEmpty() ? s("0,00") : line;
    QCOMPARE(slip.caption(s("LabelRedondeo")), pesos(label));
    QCOMPARE(slip.caption(s("LabelRedondeo2")), pesos(label));
}

void TestDetailBlocks::columnCopyNeedsTheFirstMemos()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // MemoDetalle1 is missing, so block C does not run.
    FilledSlip slip(*office, slipWith({}, {s("MemoMontos1"), s("MemoDetalle2"), s("MemoMontos2")}));
    for (const char *name : {"MemoMontos1", "MemoDetalle2", "MemoMontos2"})
        slip.section.component(s(name))->lines = QStringList{s("diseño")};
    slip.fill();
    for (const char *name : {"MemoMontos1", "MemoDetalle2", "MemoMontos2"})
        QCOMPARE(slip.lines(s(name)), QStringList{s("diseño")});
    // Neither the document total nor the block's own total is set.
    QCOMPARE(office->document().ownerTotal, Money());
    QCOMPARE(slip.filling.values().ColumnDetailTotal, Money());
}

void TestDetailBlocks::summary()
{
    OfficeRows rows;
    rows.col[1] = s("Expensas B");
    rows.totalCol[0] = s("1000");
    rows.totalCol[1] = s("200");
    rows.totalCol[2] = s("300"); // no caption: left out of the lines, not of the sum
    // TOTAL_EXPE 1500 is the expense sum the summary adds, so column 3's 300 is counted there even
    // though it gets no line.
    rows.totalExpe = s("1500");
    rows.saldoAnte = s("400");
    rows.intereses = s("12");
    rows.gastosExt = s("25");
    // The same Saldos rows as in columnDetail: Fondo obra 315 and Crédito -80 are listed. Gastos
    // particulares shows 25, while G sums 25 + 5 = 30.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("1900"))
        + saldo(kOwner, 1, s("Fondo obra"), s("300"), s("10"), s("5"))
        + saldo(kOwner, 2, s("Fondo reserva"), s("100"), s("0"), s("0"), QString(), false)
        + saldo(kOwner, 3, s("Cero"), s("100"), s("0"), s("-100")) + saldo(kOwner, 4, s("Crédito"), s("-80"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockD()));
    slip.fill();
    const QStringList texts{s("Deuda"),      s("Intereses"), s("Expensas A"),         s("Expensas B"),
                            s("Fondo obra"), s("Crédito"),   s("Gastos particulares")};
    const QStringList amounts{s("400,00"), s("12,00"),  s("1.000,00"), s("200,00"),
                              s("315,00"), s("-80,00"), s("25,00")};
    QCOMPARE(slip.lines(s("MemoDetalleRV")), texts);
    QCOMPARE(slip.lines(s("MemoMontosRV")), amounts);
    QCOMPARE(slip.lines(s("MemoDetalleRV2")), texts);
    QCOMPARE(slip.lines(s("MemoMontosRV2")), amounts);
    // E 400 + 1500 + 300 - 80, I 22, G 30.
    QCOMPARE(office->document().ownerTotal, money("2172"));
    // 2 % of E 2120 is 42.4, added to 2172.
    QCOMPARE(office->document().ownerTotalSecondDue, money("2214.4"));
}

void TestDetailBlocks::summaryRounding_data()
{
    QTest::addColumn<QString>("columnadep");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("expenses");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // With COLUMNADEP true, 0,07 goes into the cents after rounding: 1235 + 0.07 = 1235.07, and
    // the line is 1235.07 - 1234.56 = 0,51. Second due: 1259.25 becomes 1260.07.
    QTest::newRow("unit 7 in the cents: 0,51")
        << s("true") << s("0") << s("0") << s("1234.56") << s("0,51") << s("1235.07") << s("1260.07");
    QTest::newRow("round already: 0,00") << s("false") << s("0") << s("0") << s("1235") << s("0,00") << s("1235")
                                         << s("1260");
    QTest::newRow("round already, unit in the cents")
        << s("true") << s("0") << s("0") << s("1235") << s("0,07") << s("1235.07") << s("1260.07");
    // REDONDEOMINIMO 1 rounds up to tens: 1240, with a line of +5,44.
    QTest::newRow("tens without the unit")
        << s("false") << s("1") << s("0") << s("1234.56") << s("5,44") << s("1240") << s("1260");
    // A credit of -100 is not rounded, even with COLUMNADEP; 2 % more for the second due date
    // gives -102.
    QTest::newRow("a credit is not rounded")
        << s("true") << s("0") << s("-100") << s("0") << s("0,00") << s("-100") << s("-102");
}

void TestDetailBlocks::summaryRounding()
{
    QFETCH(QString, columnadep);
    QFETCH(QString, unit);
    QFETCH(QString, previous);
    QFETCH(QString, expenses);
    QFETCH(QString, line);
    QFETCH(QString, first);
    QFETCH(QString, second);
    OfficeRows rows;
    rows.redondeo = s("true");
    rows.redondeoTipo = s("0");
    rows.redondeoMinimo = unit;
    rows.columnadep = columnadep;
    rows.saldoAnte = previous;
    rows.totalExpe = expenses;
    rows.totalCol[0] = expenses;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockD()));
    slip.fill();
    // The summary ends with a Redondeo line even when the amount is 0,00.
    QCOMPARE(slip.lines(s("MemoDetalleRV")).constLast(), s("Redondeo"));
    QCOMPARE(slip.lines(s("MemoMontosRV")).constLast(), line);
    QCOMPARE(office->document().ownerTotal, money(qPrintable(first)));
    QCOMPARE(office->document().ownerTotalSecondDue, money(qPrintable(second)));
}

void TestDetailBlocks::balancesLeftUnfiltered()
{
    OfficeRows rows;
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("3000")) + saldo(kOwner, 1, s("Fondo obra"), s("500"));
    rows.movements = move(1, kOwner, 0, s("Marzo"), s("1500")) + move(2, kOwner, 0, s("Abril"), s("1500"))
        + move(3, kOwner, 1, s("Fondo"), s("500"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith({}, blockA() + blockB() + blockC() + blockD()));
    slip.fill();
    data::TDM1 &dm = office->dm();
    // After all four blocks, Saldos and CtaCte are unfiltered and have no filter text.
    QVERIFY(!dm.Saldos.filtered());
    QCOMPARE(dm.Saldos.filter(), QString());
    // 4 rows: the owner's two plus owner 12008's two, which also shows the filter is off.
    QCOMPARE(dm.Saldos.recordCount(), 4);
    QVERIFY(!dm.CtaCte.filtered());
    QCOMPARE(dm.CtaCte.filter(), QString());
    // The owner's settlement row is where it was.
    QCOMPARE(dm.Liquidacion.asInteger(s("PROPIETARI")), kOwner);

    // Block A alone switches the filter off and keeps its text.
    FilledSlip a(*office, slipWith({}, blockA()));
    a.fill();
    QVERIFY(!dm.Saldos.filtered());
    // Block A switches filtering off but leaves its filter text, which names owner 12007.
    QVERIFY(dm.Saldos.filter().contains(s("Propietari = 12007")));
}

IRVALTA_TEST(TestDetailBlocks)

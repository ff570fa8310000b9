/*
 * Tests the two overdue-debt details of the slip and the rounding of slip amounts against offices
 * opened from rows of interest rate, balances and movements. Each test builds an office through
 * officeWith or OfficeRows and checks that opening left no error. It then calls
 * DetailOverdueDebts, DetailOtherAccountDebts, RoundSlipAmount or RoundSlipAmountForUnit and
 * compares the filled text and amount lists or the rounded value. Amounts are compared as text in
 * the Spanish (Argentina) locale that initTestCase sets once for every test.
 */
#include "TestSlipBalances.h"

#include "SlipOffice.h"
#include "TestRegistry.h"
#include "slip/SlipBalances.h"

#include <QLocale>
#include <QTest>

using namespace irvalta;
using irvalta::slip::DetailOtherAccountDebts;
using irvalta::slip::DetailOverdueDebts;

namespace {

// Owner number used in every balance and movement row the tests build.
constexpr int kOwner = 12007;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Three monthly charges of 1000 of the owner's account `account`, oldest
// first, with a payment of an older month before them.
QString threeCharges(int account = 0)
{
    // Move numbers 1 to 5 keep the rows in booking order. Walks of 3000 or less owed stop before
    // the Febrero charge, which only the 5000 row of overdueDebts_data reaches, and the payment
    // never appears as a line.
    return move(1, kOwner, account, s("Febrero"), s("1000"))
        + move(2, kOwner, account, s("Pago Febrero"), {}, s("1000")) + move(3, kOwner, account, s("Marzo"), s("1000"))
        + move(4, kOwner, account, s("Abril"), s("1000")) + move(5, kOwner, account, s("Mayo"), s("1000"));
}

// Receives the four lists a detail call fills: the line text, the amount, and the capital and
// interest that make up that amount.
struct Lists {
    QStringList text, amount, capital, interest;
};

std::unique_ptr<SlipOffice> officeWith(const QString &rate, const QString &saldos, const QString &movements)
{
    OfficeRows rows;
    rows.intxexp = rate;
    rows.saldos = saldos;
    rows.movements = movements;
    // open() still returns an office when the rows fail to load, so callers check error() before
    // using dm().
    auto office = rows.open();
    // The filling stands the building table on the building before calling.
    if (office->error().isEmpty())
        office->dm().Edificios.findKey({12});
    return office;
}

} // namespace

void TestSlipBalances::initTestCase()
{
    // Amounts come back formatted by the default locale, so expected values use '.' for thousands
    // and ',' for decimals, as in 1.090,00.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestSlipBalances::overdueDebts_data()
{
    // A row gives the monthly rate in percent, the expenses and particular expenses owed, whether
    // the newest charge is already billed, the movements, and the expected lines oldest first.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expenses");
    QTest::addColumn<QString>("particular");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("movements");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("capitals");
    QTest::addColumn<QStringList>("interests");

    const QStringList charges{s("Marzo"), s("Abril"), s("Mayo")};
    // 3000 owed covers Mayo, Abril and Marzo counting from the newest. Each bears 3 % of 1000 per
    // month overdue, giving 30, 60 and 90, and the amount is capital plus interest.
    QTest::newRow("3000 at 3 %: 3, 2 and 1 months")
        << s("3") << s("3000") << s("0") << false << threeCharges() << charges
        << QStringList{s("1.090,00"), s("1.060,00"), s("1.030,00")}
        << QStringList{s("1.000,00"), s("1.000,00"), s("1.000,00")} << QStringList{s("90,00"), s("60,00"), s("30,00")};
    // 2000 goes to Mayo and Abril. The 500 left of Marzo is listed as a remainder with three
    // months of interest: 500 × 3 × 3 % = 45.
    QTest::newRow("2500: the oldest owed in part")
        << s("3") << s("2500") << s("0") << false << threeCharges()
        << QStringList{s("Saldo Marzo"), s("Abril"), s("Mayo")}
        << QStringList{s("545,00"), s("1.060,00"), s("1.030,00")}
        << QStringList{s("500,00"), s("1.000,00"), s("1.000,00")} << QStringList{s("45,00"), s("60,00"), s("30,00")};
    // With posted set, the Mayo charge is skipped and each older charge counts one month fewer, so
    // Marzo bears 60 instead of 90 and Abril 30 instead of 60.
    QTest::newRow("posted: the billed charge is not listed")
        << s("3") << s("3000") << s("0") << true << threeCharges() << QStringList{s("Marzo"), s("Abril")}
        << QStringList{s("1.060,00"), s("1.030,00")} << QStringList{s("1.000,00"), s("1.000,00")}
        << QStringList{s("60,00"), s("30,00")};
    // The billed settlement's particular charge is booked after its expense
    // charge: the newest charge is still the one skipped.
    QTest::newRow("posted, a particular charge after the billed one")
        << s("3") << s("3000") << s("200") << true
        << threeCharges() + move(6, kOwner, 0, {}, {}, {}, s("Cochera Mayo"), s("200"))
        << QStringList{s("Marzo"), s("Abril"), s("Cochera Mayo")}
        << QStringList{s("1.060,00"), s("1.030,00"), s("200,00")}
        << QStringList{s("1.000,00"), s("1.000,00"), s("200,00")} << QStringList{s("60,00"), s("30,00"), s("0.00")};
    // The 2000 owed covers Mayo, which is skipped as billed, and then Abril. The later payment is
    // not a charge and adds no line.
    QTest::newRow("posted, a payment after the billed charge")
        << s("3") << s("2000") << s("0") << true
        << threeCharges() + move(6, kOwner, 0, s("Pago a cuenta"), {}, s("1000")) << QStringList{s("Abril")}
        << QStringList{s("1.030,00")} << QStringList{s("1.000,00")} << QStringList{s("30,00")};
    // The 0,80 left of Marzo is listed at capital with no interest, while in the next row a
    // remainder of 1,00 bears 1 × 3 × 3 % = 0,09.
    QTest::newRow("a remainder of 0.80 bears no interest")
        << s("3") << s("2000.80") << s("0") << false << threeCharges()
        << QStringList{s("Saldo Marzo"), s("Abril"), s("Mayo")} << QStringList{s("0,80"), s("1.060,00"), s("1.030,00")}
        << QStringList{s("0,80"), s("1.000,00"), s("1.000,00")} << QStringList{s("0,00"), s("60,00"), s("30,00")};
    QTest::newRow("a remainder of 1.00 bears interest")
        << s("3") << s("2001") << s("0") << false << threeCharges()
        << QStringList{s("Saldo Marzo"), s("Abril"), s("Mayo")} << QStringList{s("1,09"), s("1.060,00"), s("1.030,00")}
        << QStringList{s("1,00"), s("1.000,00"), s("1.000,00")} << QStringList{s("0,09"), s("60,00"), s("30,00")};
    // The charges total 4000 of the 5000 owed. The walk stops after Febrero, the oldest charge,
    // with four months of interest (120), and the rest is not listed.
    QTest::newRow("more owed than listed: the walk ends at the oldest")
        << s("3") << s("5000") << s("0") << false << threeCharges()
        << QStringList{s("Febrero"), s("Marzo"), s("Abril"), s("Mayo")}
        << QStringList{s("1.120,00"), s("1.090,00"), s("1.060,00"), s("1.030,00")}
        << QStringList{s("1.000,00"), s("1.000,00"), s("1.000,00"), s("1.000,00")}
        << QStringList{s("120,00"), s("90,00"), s("60,00"), s("30,00")};
    // Particular charges are walked from the newest in the same way but bear no interest: 150
    // covers Cochera febrero and 50 of Cochera enero.
    QTest::newRow("particular expenses 150")
        << s("3") << s("0") << s("150") << false
        << move(1, kOwner, 0, {}, {}, {}, s("Cochera enero"), s("100"))
            + move(2, kOwner, 0, {}, {}, {}, s("Cochera febrero"), s("100"))
        << QStringList{s("Saldo Cochera enero"), s("Cochera febrero")} << QStringList{s("50,00"), s("100,00")}
        << QStringList{s("50,00"), s("100,00")} << QStringList{s("0.00"), s("0.00")};
    // The expense line comes before the particular line, and only the expense charge bears
    // interest.
    QTest::newRow("expenses above the particular expenses")
        << s("3") << s("1000") << s("100") << false
        << move(1, kOwner, 0, s("Abril"), s("1000")) + move(2, kOwner, 0, {}, {}, {}, s("Cochera"), s("100"))
        << QStringList{s("Abril"), s("Cochera")} << QStringList{s("1.030,00"), s("100,00")}
        << QStringList{s("1.000,00"), s("100,00")} << QStringList{s("30,00"), s("0.00")};
    // 2.55556 is applied as 2.5556 %, so one month on 100000 gives 2.555,60, not the 2.555,56 that
    // the other-account detail yields.
    QTest::newRow("the rate rounded to 4 decimals")
        << s("2.55556") << s("100000") << s("0") << false << move(1, kOwner, 0, s("Mayo"), s("100000"))
        << QStringList{s("Mayo")} << QStringList{s("102.555,60")} << QStringList{s("100.000,00")}
        << QStringList{s("2.555,60")};
    // With an empty rate no interest is added, and 1000 owed covers only Mayo.
    QTest::newRow("no interest rate") << s("") << s("1000") << s("0") << false << threeCharges()
                                      << QStringList{s("Mayo")} << QStringList{s("1.000,00")}
                                      << QStringList{s("1.000,00")} << QStringList{s("0,00")};
    // Nothing owed, an expense credit and a particular credit each produce no lines.
    QTest::newRow("nothing owed") << s("3") << s("0") << s("0") << false << threeCharges() << QStringList()
                                  << QStringList() << QStringList() << QStringList();
    QTest::newRow("a credit") << s("3") << s("-500") << s("0") << false << threeCharges() << QStringList()
                              << QStringList() << QStringList() << QStringList();
    QTest::newRow("a particular credit lists nothing")
        << s("3") << s("0") << s("-50") << false << move(1, kOwner, 0, {}, {}, {}, s("Cochera"), s("100"))
        << QStringList() << QStringList() << QStringList() << QStringList();
}

void TestSlipBalances::overdueDebts()
{
    QFETCH(QString, rate);
    QFETCH(QString, expenses);
    QFETCH(QString, particular);
    QFETCH(bool, posted);
    QFETCH(QString, movements);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, capitals);
    QFETCH(QStringList, interests);

    // Another account's charges must not be walked.
    auto office = officeWith(rate, saldo(kOwner, 0, s("Expensas"), expenses, s("0"), particular),
                             movements + move(50, kOwner, 1, s("Fondo"), s("7777")));
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // Account 0 and the owner select the balance row, and posted decides whether the newest
    // expense charge is skipped.
    Lists l;
    DetailOverdueDebts(office->dm(), 0, kOwner, posted, &l.text, &l.amount, &l.capital, &l.interest);
    QCOMPARE(l.text, texts);
    QCOMPARE(l.amount, amounts);
    QCOMPARE(l.capital, capitals);
    QCOMPARE(l.interest, interests);

    // Without the optional lists the required ones read the same.
    Lists bare;
    DetailOverdueDebts(office->dm(), 0, kOwner, posted, &bare.text, &bare.amount);
    QCOMPARE(bare.text, texts);
    QCOMPARE(bare.amount, amounts);
}

void TestSlipBalances::otherAccountDebts_data()
{
    // Unlike overdueDebts, the newest charge here bears no interest, so months run 2, 1 and 0
    // rather than 3, 2 and 1.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expenses");
    QTest::addColumn<QString>("movements");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("capitals");
    QTest::addColumn<QStringList>("interests");

    // A single charge is the newest one, so it bears zero months of interest.
    QTest::newRow("one charge of 500: no interest")
        << s("3") << s("500") << move(1, kOwner, 1, s("Fondo mayo"), s("500")) << QStringList{s("Fondo mayo")}
        << QStringList{s("500,00")} << QStringList{s("500,00")} << QStringList{s("0,00")};
    QTest::newRow("3000 at 3 %: 2, 1 and 0 months")
        << s("3") << s("3000") << threeCharges(1) << QStringList{s("Marzo"), s("Abril"), s("Mayo")}
        << QStringList{s("1.060,00"), s("1.030,00"), s("1.000,00")}
        << QStringList{s("1.000,00"), s("1.000,00"), s("1.000,00")} << QStringList{s("60,00"), s("30,00"), s("0,00")};
    // Here the 0,80 left of Marzo does bear interest: 0,80 × 2 × 3 % = 0,048, shown as 0,05.
    QTest::newRow("a remainder of 0.80 bears interest")
        << s("3") << s("2000.80") << threeCharges(1) << QStringList{s("Saldo Marzo"), s("Abril"), s("Mayo")}
        << QStringList{s("0,85"), s("1.030,00"), s("1.000,00")} << QStringList{s("0,80"), s("1.000,00"), s("1.000,00")}
        << QStringList{s("0,05"), s("30,00"), s("0,00")};
    // The rate is used unrounded: Abril bears one month at 2.55556 %, which is 2.555,56 on 100000,
    // and Mayo bears none.
    QTest::newRow("the rate as stored") << s("2.55556") << s("200000")
                                        << move(1, kOwner, 1, s("Abril"), s("100000"))
            + move(2, kOwner, 1, s("Mayo"), s("100000"))
                                        << QStringList{s("Abril"), s("Mayo")}
                                        << QStringList{s("102.555,56"), s("100.000,00")}
                                        << QStringList{s("100.000,00"), s("100.000,00")}
                                        << QStringList{s("2.555,56"), s("0,00")};
    // A particular charge on account 1 adds no line, even though the balance row carries a
    // particular amount of 100.
    QTest::newRow("particular expenses are not read")
        << s("3") << s("0") << move(1, kOwner, 1, {}, {}, {}, s("Cochera"), s("100")) << QStringList() << QStringList()
        << QStringList() << QStringList();
}

void TestSlipBalances::otherAccountDebts()
{
    QFETCH(QString, rate);
    QFETCH(QString, expenses);
    QFETCH(QString, movements);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, capitals);
    QFETCH(QStringList, interests);

    // The 7777 charge on account 0 checks that only account 1's movements are walked, and the
    // particular 100 on the balance row checks that it is ignored.
    auto office = officeWith(rate, saldo(kOwner, 1, s("Fondo"), expenses, s("0"), s("100")),
                             movements + move(50, kOwner, 0, s("Expensas"), s("7777")));
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    Lists l;
    // Unlike DetailOverdueDebts, this call takes no posted flag.
    DetailOtherAccountDebts(office->dm(), 1, kOwner, &l.text, &l.amount, &l.capital, &l.interest);
    QCOMPARE(l.text, texts);
    QCOMPARE(l.amount, amounts);
    QCOMPARE(l.capital, capitals);
    QCOMPARE(l.interest, interests);
}

void TestSlipBalances::linesGoAboveWhatTheListsHold()
{
    // 2000 on account 0 lists Abril (1.060,00) and Mayo (1.030,00), and 500 on account 1 lists
    // Fondo mayo with no interest.
    auto office = officeWith(s("3"),
                             saldo(kOwner, 0, s("Expensas"), s("2000")) + saldo(kOwner, 1, s("Fondo"), s("500")),
                             threeCharges() + move(10, kOwner, 1, s("Fondo mayo"), s("500")));
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    QStringList text{s("previa")};
    QStringList amount{s("1,00")};
    DetailOverdueDebts(office->dm(), 0, kOwner, false, &text, &amount);
    DetailOtherAccountDebts(office->dm(), 1, kOwner, &text, &amount);
    // Each call puts its lines before what the lists already hold, so the later call's line comes
    // first and the prior entry stays last.
    QCOMPARE(text, (QStringList{s("Fondo mayo"), s("Abril"), s("Mayo"), s("previa")}));
    QCOMPARE(amount, (QStringList{s("500,00"), s("1.060,00"), s("1.030,00"), s("1,00")}));
}

void TestSlipBalances::withoutTextOrAmountListNothingHappens()
{
    auto office = officeWith(s("3"), saldo(kOwner, 0, s("Expensas"), s("3000")), threeCharges());
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    QStringList list;
    // If the text or amount list is null, both details return without touching any list, including
    // the optional capital and interest lists passed.
    DetailOverdueDebts(office->dm(), 0, kOwner, false, nullptr, &list);
    DetailOverdueDebts(office->dm(), 0, kOwner, false, &list, nullptr, &list, &list);
    DetailOtherAccountDebts(office->dm(), 0, kOwner, &list, nullptr);
    QVERIFY(list.isEmpty());
}

void TestSlipBalances::tablesLeftAsDocumented()
{
    auto office = officeWith(s("3"),
                             saldo(kOwner, 0, s("Expensas"), s("3000")) + saldo(kOwner, 1, s("Fondo"), s("500"))
                                 + saldo(kOwner, 2, s("Reserva"), s("80")),
                             threeCharges());
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    data::TDM1 &dm = office->dm();
    QStringList text, amount;
    // Saldos is first stood on account 2, to show that each call leaves it on the row of the
    // account it read.
    dm.Saldos.findKey({kOwner, 2});
    DetailOverdueDebts(dm, 0, kOwner, false, &text, &amount);
    // After a walk, CtaCte is left unfiltered with an empty filter.
    QVERIFY(!dm.CtaCte.filtered());
    QCOMPARE(dm.CtaCte.filter(), QString());
    QCOMPARE(dm.CtaCte.recordCount(), 7);
    QCOMPARE(dm.Saldos.asInteger(s("CUENTA")), 0);
    DetailOtherAccountDebts(dm, 1, kOwner, &text, &amount);
    QVERIFY(!dm.CtaCte.filtered());
    QCOMPARE(dm.CtaCte.filter(), QString());
    QCOMPARE(dm.Saldos.asInteger(s("CUENTA")), 1);
}

void TestSlipBalances::nothingOwedSetsNoFilter()
{
    auto office = officeWith(s("3"), saldo(kOwner, 1, s("Fondo"), s("0")), threeCharges(1));
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    data::TDM1 &dm = office->dm();
    // A filter set before the calls must survive. With a zero balance, or with no balance row at
    // all as for account 5, the detail leaves CtaCte's filter as it was and adds no lines.
    dm.CtaCte.setFilter(s("NROOP = 4"));
    QStringList text, amount;
    DetailOtherAccountDebts(dm, 1, kOwner, &text, &amount);
    DetailOtherAccountDebts(dm, 5, kOwner, &text, &amount); // no balance row at all
    QCOMPARE(dm.CtaCte.filter(), s("NROOP = 4"));
    QVERIFY(text.isEmpty());
}

void TestSlipBalances::roundSlipAmount_data()
{
    // Unit 0 rounds to whole units and unit 1 to tens. Kind 0 rounds up, kind 1 down, and kind 2
    // to the nearest with a half going up. Any other unit or kind, as well as zero and negative
    // amounts, come back unchanged.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    QTest::newRow("units, up") << s("0") << s("0") << 1234.01 << 1235.0;
    QTest::newRow("units, down") << s("0") << s("1") << 1234.01 << 1234.0;
    QTest::newRow("units, nearest, a half") << s("0") << s("2") << 1234.50 << 1235.0;
    QTest::newRow("units, nearest, below a half") << s("0") << s("2") << 1234.49 << 1234.0;
    QTest::newRow("units, whole already") << s("0") << s("0") << 1234.00 << 1234.0;
    QTest::newRow("units, empty fields count as 0") << s("") << s("") << 1234.01 << 1235.0;
    QTest::newRow("tens, up") << s("1") << s("0") << 1234.56 << 1240.0;
    QTest::newRow("tens, down") << s("1") << s("1") << 1234.56 << 1230.0;
    QTest::newRow("tens, nearest, a half") << s("1") << s("2") << 1235.00 << 1240.0;
    QTest::newRow("tens, nearest, below a half") << s("1") << s("2") << 1234.99 << 1230.0;
    QTest::newRow("tens, round already") << s("1") << s("0") << 1230.00 << 1230.0;
    QTest::newRow("unknown unit") << s("2") << s("0") << 1234.56 << 1234.56;
    QTest::newRow("unknown kind, units") << s("0") << s("3") << 1234.56 << 1234.56;
    QTest::newRow("unknown kind, tens") << s("1") << s("3") << 1234.56 << 1234.56;
    QTest::newRow("zero") << s("0") << s("0") << 0.0 << 0.0;
    // A credit is not rounded: -1234.56 rounded up to units stays -1234.56.
    QTest::newRow("negative") << s("0") << s("0") << -1234.56 << -1234.56;
}

void TestSlipBalances::roundSlipAmount()
{
    QFETCH(QString, unit);
    QFETCH(QString, kind);
    QFETCH(double, amount);
    QFETCH(double, expected);
    OfficeRows rows;
    // Rounding is switched on so that only the unit and kind vary between rows.
    rows.redondeo = s("true");
    rows.redondeoMinimo = unit;
    rows.redondeoTipo = kind;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // As in officeWith, the Edificios table is stood on building 12 before the call.
    QVERIFY(office->dm().Edificios.findKey({12}));
    QCOMPARE(slip::RoundSlipAmount(office->dm(), amount), expected);
}

void TestSlipBalances::roundSlipAmountForUnit_data()
{
    // With columnadep on, the amount is rounded up to units and the unit number is added in cents:
    // 1234.56 becomes 1235 + 0,07 = 1235.07, and unit 123 adds 1.23. Without columnadep only the
    // rounding applies, with redondeo off neither does, and zero or negative amounts stay as they
    // are.
    QTest::addColumn<QString>("redondeo");
    QTest::addColumn<QString>("columnadep");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    QTest::newRow("unit 7 in the cents") << s("true") << s("true") << 7 << 1234.56 << 1235.07;
    QTest::newRow("unit 123 adds 1.23") << s("true") << s("true") << 123 << 1234.56 << 1236.23;
    QTest::newRow("without the unit") << s("true") << s("false") << 7 << 1234.56 << 1235.0;
    QTest::newRow("no rounding") << s("false") << s("true") << 7 << 1234.56 << 1234.56;
    QTest::newRow("nothing to pay") << s("true") << s("true") << 7 << 0.0 << 0.0;
    QTest::newRow("a credit") << s("true") << s("true") << 7 << -10.5 << -10.5;
}

void TestSlipBalances::roundSlipAmountForUnit()
{
    QFETCH(QString, redondeo);
    QFETCH(QString, columnadep);
    QFETCH(int, unit);
    QFETCH(double, amount);
    QFETCH(double, expected);
    OfficeRows rows;
    rows.redondeo = redondeo;
    rows.columnadep = columnadep;
    // Units rounded up, so the unit's cents are the only other change.
    rows.redondeoMinimo = s("0");
    rows.redondeoTipo = s("0");
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    QVERIFY(office->dm().Edificios.findKey({12}));
    QCOMPARE(slip::RoundSlipAmountForUnit(office->dm(), unit, amount), expected);
}

IRVALTA_TEST(TestSlipBalances)

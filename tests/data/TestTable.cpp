/*
 * Exercises Table, the cursor over a Paradox table: moving and the bof/eof flags, filters, key
 * search, bookmarks, typed reads and their conversions, lookup and calculated fields,
 * master-detail links and editing. Most tests share one table file built from a text description.
 * The rest open in-memory TableData made by fixtures::table, which the cursor treats the same way.
 * The tests pin down orders of calls that matter: a filter set while closed waits for open,
 * setFilter acts at once only while filtering is on, a detail follows its master's row and filter,
 * and editing is refused unless setWritable was called.
 */
#include "TestTable.h"

#include "TableFixtures.h"
#include "TestRegistry.h"
#include "data/DataModule.h"
#include "data/Table.h"

#include <QTest>

using namespace irvalta::data;
using fixtures::day;
using irvalta::Money;

namespace {

// Keyed on (EDIFICIO, PLANILLA, CUENTA): a real file whose data blocks of
// two records each are stored in reverse order, so walking in key order
// does not follow the file.
const QString &settlementsPath()
{
    // Built on first call and kept in a function-local static, so every test reads the same file.
    // Sorted by key the rows run (1,10,0) Enero, (1,10,1) Enero fondo, (1,11,0) Febrero, (2,5,0)
    // Peñón marzo, (2,6,2) Otra. Five rows at two per block make three blocks. The Peñón marzo row
    // leaves TOTAL and LIQUIDADA empty for the empty-read tests.
    static const QString path = fixtures::buildTable(
        QStringLiteral("table CtaEdificio.DB\n"
                       "key 3\n"
                       "records-per-block 2\n"
                       "block-order reverse\n"
                       "field EDIFICIO I\nfield PLANILLA I\nfield CUENTA I\nfield DESCRIPCIO A40\n"
                       "field VENCE D\nfield TOTAL $\nfield LIQUIDADA L\n"
                       "| 2 | 6  | 2 | Otra             | 15/04/2024 | 10      | F |\n"
                       "| 1 | 10 | 1 | Enero fondo      | 10/02/2024 | 200     | T |\n"
                       "| 1 | 11 | 0 | Febrero          | 10/03/2024 | 1600    | F |\n"
                       "| 2 | 5  | 0 | Peñón marzo      | 15/03/2024 |         |   |\n"
                       "| 1 | 10 | 0 | Enero            | 10/02/2024 | 1500.25 | T |\n"),
        QStringLiteral("CtaEdificio.DB"));
    return path;
}

void openSettlements(Table &t)
{
    t.setPath(settlementsPath());
    t.open();
}

QString descriptions(Table &t)
{
    QStringList out;
    // eof becomes true only on a next() that cannot move, so the loop still takes the last row
    // before stopping and lists each visible row once.
    for (t.first(); !t.eof(); t.next())
        out.append(t.asText(QStringLiteral("DESCRIPCIO")));
    return out.join(QLatin1Char('|'));
}

const QString kDescripcio = QStringLiteral("DESCRIPCIO");

} // namespace

void TestTable::emptyTable()
{
    Table t;
    t.setPath(fixtures::buildTable(QStringLiteral("table Vacia.DB\nkey 1\nfield COD I\nfield NOMBRE A20\n"),
                                   QStringLiteral("Vacia.DB")));
    t.open();
    QVERIFY(t.isEmpty());
    QVERIFY(t.eof());
    QVERIFY(t.bof());
    // Moves on an empty table neither throw nor clear the flags; both ends stay reported.
    t.next();
    t.prior();
    t.last();
    QVERIFY(t.eof() && t.bof());
    QCOMPARE(t.recordCount(), 0);
    // No row: fields read empty, but unknown names are still errors.
    QCOMPARE(t.asText(QStringLiteral("NOMBRE")), QString());
    QCOMPARE(t.asInteger(QStringLiteral("COD")), 0);
    // Field names are matched without regard to case, and the missing row counts as null.
    QVERIFY(t.isNull(QStringLiteral("cod")));
    QVERIFY_THROWS_EXCEPTION(DataError, t.asText(QStringLiteral("OTRO")));
    QVERIFY(!t.findKey({1}));
    QVERIFY(!t.bookmark().isValid());
    // Filtering an empty table leaves it empty, with both flags still set.
    t.setFilter(QStringLiteral("COD = 1"));
    t.setFiltered(true);
    QVERIFY(t.isEmpty() && t.eof() && t.bof());
}

void TestTable::walkPastTheEnds()
{
    Table t;
    openSettlements(t);
    // Opening puts the cursor on the first row in key order with bof already set, though no
    // prior() has failed.
    QVERIFY(t.bof());
    QVERIFY(!t.eof());
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    int steps = 0;
    while (!t.eof()) {
        t.next();
        ++steps;
    }
    QCOMPARE(steps, 5); // four moves and the one that finds the end
    // Past the end the cursor stays on the last row, however often asked.
    t.next();
    t.next();
    QVERIFY(t.eof());
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Otra"));
    // Walking back.
    QStringList back;
    // last() sets eof but not bof, so the body runs on Otra first. bof becomes true only when
    // prior() fails on Enero, after Enero was collected.
    for (t.last(); !t.bof(); t.prior())
        back.append(t.asText(kDescripcio));
    QCOMPARE(back.join(QLatin1Char('|')), QStringLiteral("Otra|Peñón marzo|Febrero|Enero fondo|Enero"));
    // The failed prior() set bof and cleared the eof that last() had set.
    QVERIFY(t.bof());
    QVERIFY(!t.eof());
    t.prior();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    // A successful move clears bof again.
    t.next();
    QVERIFY(!t.bof());
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero fondo"));
    // last() reports the end at once.
    t.last();
    QVERIFY(t.eof());
    QVERIFY(!t.bof());
    // recordCount is five wherever the cursor is, since it counts rows rather than steps.
    QCOMPARE(t.recordCount(), 5);
}

void TestTable::closedTableRefusesWork()
{
    // The name given here, not the file, is what error messages show.
    Table t(QStringLiteral("Saldos.db"));
    QVERIFY(!t.isOpen());
    try {
        t.first();
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("La tabla Saldos.db no está abierta"));
    }
    QVERIFY_THROWS_EXCEPTION(DataError, t.asText(QStringLiteral("X")));
    // Without a file to read, open() fails and the table stays closed.
    QVERIFY_THROWS_EXCEPTION(DataError, t.open());
    // A path to a file that does not exist also makes open throw, and isOpen stays false.
    t.setPath(settlementsPath() + QStringLiteral(".no"));
    QVERIFY_THROWS_EXCEPTION(DataError, t.open());
    QVERIFY(!t.isOpen());
    // A filter may be prepared while closed; it applies at open.
    t.setFilter(QStringLiteral("CUENTA = 1"));
    t.setFiltered(true);
    openSettlements(t);
    // Only (1,10,1) has CUENTA 1.
    QCOMPARE(descriptions(t), QStringLiteral("Enero fondo"));
    t.close();
    QVERIFY(!t.isOpen());
    QVERIFY(t.eof() && t.bof());
}

void TestTable::filteringMovesToTheFirstVisibleRow()
{
    Table t;
    openSettlements(t);
    t.last();
    t.setFilter(QStringLiteral("(Edificio = 1) and (CUENTA = 0)"));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Otra")); // not yet filtered: nothing moves
    // Turning the filter on moves to the first row that passes: Enero, ahead of Febrero, while
    // Enero fondo fails on CUENTA 1. The filter's field name "Edificio" is matched without regard
    // to case.
    t.setFiltered(true);
    QVERIFY(t.bof());
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    t.last();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero")); // the latest sheet of the ordinary account
    // A new text while filtered applies at once and moves to the first row.
    t.setFilter(QStringLiteral("(Edificio = 2) and (CUENTA = 0)"));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));
    // recordCount counts only the rows the filter lets through.
    QCOMPARE(t.recordCount(), 1);
    // Switching off shows every row and also moves to the first.
    t.setFiltered(false);
    QVERIFY(t.bof());
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    QCOMPARE(t.recordCount(), 5);
    // A building with accounts other than 0 only: no rows.
    t.setFilter(QStringLiteral("(Edificio = 3) and (CUENTA = 0)"));
    t.setFiltered(true);
    // isEmpty is true when no row passes the filter, even though the file has rows.
    QVERIFY(t.isEmpty());
}

void TestTable::findKey()
{
    Table t;
    openSettlements(t);
    // All three key fields given: an exact match.
    QVERIFY(t.findKey({2, 5, 0}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));
    QVERIFY(!t.eof() && !t.bof());
    // A miss leaves the cursor where it was.
    QVERIFY(!t.findKey({2, 5, 1}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));
    // Leading key fields only: the first row of that prefix.
    QVERIFY(t.findKey({1, 10}));
    // Both (1,10,0) and (1,10,1) start with 1,10; the lowest in key order wins.
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    QVERIFY(t.findKey({1}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Enero"));
    // Values convert to the key fields' kinds.
    QVERIFY(t.findKey({QStringLiteral("1"), 11.0, 0}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero"));
    // Walking goes on from the found row.
    t.next();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));
    // Four values for a three-field key, and an empty list, are errors rather than misses.
    QVERIFY_THROWS_EXCEPTION(DataError, t.findKey({1, 10, 0, 0}));
    QVERIFY_THROWS_EXCEPTION(DataError, t.findKey({}));

    Table unkeyed;
    // The result of readParadoxTable is dereferenced and copied. Setting keyFieldCount to zero on
    // the copy gives a table without a key, on which findKey throws.
    TableData data = *readParadoxTable(settlementsPath());
    data.keyFieldCount = 0;
    unkeyed.open(data);
    QVERIFY_THROWS_EXCEPTION(DataError, unkeyed.findKey({1}));
}

void TestTable::findKeyWhileFiltered()
{
    Table t;
    openSettlements(t);
    t.setFilter(QStringLiteral("CUENTA = 0"));
    t.setFiltered(true);
    // With CUENTA = 0 the visible rows are Enero, Febrero and Peñón marzo, so one step lands on
    // Febrero.
    t.next();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero"));
    // Hidden by the filter: not found, cursor unchanged.
    QVERIFY(!t.findKey({1, 10, 1}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero"));
    // A prefix finds the first visible row with it.
    QVERIFY(t.findKey({2}));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));
    t.next();
    // Peñón marzo is the last visible row, so one more next() reaches the end.
    QVERIFY(t.eof());
    t.setFiltered(false);
    // The same key is found once the filter is off, so the earlier miss came from the filter
    // alone.
    QVERIFY(t.findKey({1, 10, 1}));
}

void TestTable::bookmarkAcrossFilterChange()
{
    Table t;
    openSettlements(t);
    // Febrero is (1,11,0).
    t.findKey({1, 11, 0});
    const Bookmark febrero = t.bookmark();
    QVERIFY(febrero.isValid());

    // Filtered so that the row is hidden: returning fails, nothing moves.
    t.setFilter(QStringLiteral("EDIFICIO = 2"));
    t.setFiltered(true);
    // EDIFICIO = 2 shows Peñón marzo, then Otra; one step reaches Otra.
    t.next();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Otra"));
    QVERIFY(!t.gotoBookmark(febrero));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Otra"));

    // A filter that shows it again: the bookmark finds its row, not a place.
    t.setFilter(QStringLiteral("CUENTA = 0"));
    // setFilter applies at once while filtering is on; the bookmark then finds Febrero among the
    // new visible rows.
    QVERIFY(t.gotoBookmark(febrero));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero"));
    // next() goes on from the found row in the new order, to Peñón marzo, the next row with CUENTA
    // 0.
    t.next();
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Peñón marzo"));

    t.setFiltered(false);
    QVERIFY(t.gotoBookmark(febrero));
    QCOMPARE(t.asText(kDescripcio), QStringLiteral("Febrero"));
    // A default-made Bookmark is invalid and goes nowhere.
    QVERIFY(!t.gotoBookmark(Bookmark()));
}

void TestTable::typedReads()
{
    Table t;
    openSettlements(t);
    // On the first row (1,10,0), names match without regard to case, and a whole number reads as
    // text without decimals.
    QCOMPARE(t.asInteger(QStringLiteral("edificio")), 1);
    QCOMPARE(t.asText(QStringLiteral("Planilla")), QStringLiteral("10"));
    QCOMPARE(t.asFloat(QStringLiteral("TOTAL")), 1500.25);
    // Money counts ten-thousandths: 1500.25 × 10000 = 15002500 units.
    QCOMPARE(t.asMoney(QStringLiteral("TOTAL")), Money::fromUnits(15002500));
    QCOMPARE(t.asLogical(QStringLiteral("LIQUIDADA")), true);
    // A logical reads as the text "True", and a date as day/month/year with leading zeros.
    QCOMPARE(t.asText(QStringLiteral("LIQUIDADA")), QStringLiteral("True"));
    QCOMPARE(t.asDate(QStringLiteral("VENCE")), day(10, 2, 2024));
    QCOMPARE(t.asText(QStringLiteral("VENCE")), QStringLiteral("10/02/2024"));
    // value keeps the field's integer kind, so the comparison is with an int QVariant.
    QCOMPARE(t.value(QStringLiteral("CUENTA")), QVariant(0));
    QVERIFY(!t.isNull(QStringLiteral("CUENTA")));
    QVERIFY(t.hasField(QStringLiteral("descripcio")));
    QVERIFY(!t.hasField(QStringLiteral("DESCRIPCION")));
    QCOMPARE(t.fieldNames().size(), 7);
    // Empty fields read as the zero of their kind.
    t.findKey({2, 5, 0});
    QVERIFY(t.isNull(QStringLiteral("TOTAL")));
    QCOMPARE(t.asFloat(QStringLiteral("TOTAL")), 0.0);
    QCOMPARE(t.asMoney(QStringLiteral("TOTAL")), Money());
    QCOMPARE(t.asText(QStringLiteral("TOTAL")), QString());
    QCOMPARE(t.asLogical(QStringLiteral("LIQUIDADA")), false);
    // An empty logical reads as empty text, not "False", though asLogical gives false.
    QCOMPARE(t.asText(QStringLiteral("LIQUIDADA")), QString());
}

void TestTable::missingFieldNamesTableAndField()
{
    // The table is named Saldos.db while the file is CtaEdificio.DB; the error message takes the
    // constructor's name.
    Table t(QStringLiteral("Saldos.db"));
    openSettlements(t);
    try {
        t.asFloat(QStringLiteral("SALDO_X"));
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("La tabla Saldos.db no tiene el campo \"SALDO_X\""));
    }
    QVERIFY_THROWS_EXCEPTION(DataError, t.value(QStringLiteral("SALDO_X")));
    // Both calls sit in one lambda, so the test passes whichever of setFilter and setFiltered
    // throws the FilterError.
    QVERIFY_THROWS_EXCEPTION(FilterError, [&] {
        t.setFilter(QStringLiteral("SALDO_X = 1"));
        t.setFiltered(true);
    }());
}

void TestTable::conversions_data()
{
    QTest::addColumn<QVariant>("text");         // stored in an alpha field
    QTest::addColumn<QVariant>("number");       // stored in a number field
    QTest::addColumn<QString>("asText");        // of the number field
    QTest::addColumn<int>("asInteger");         // of the number field
    QTest::addColumn<QString>("textAsInteger"); // of the text field, or "error"
    QTest::newRow("whole") << QVariant(QStringLiteral("12")) << QVariant(12.0) << "12" << 12 << "12";
    // asInteger of a number rounds half to even, so 2.5 gives 2. Text with spaces around it is
    // trimmed, so " 7 " gives 7.
    QTest::newRow("half rounds to even, down") << QVariant(QStringLiteral(" 7 ")) << QVariant(2.5) << "2.5" << 2 << "7";
    QTest::newRow("half rounds to even, up") << QVariant(QStringLiteral("-3")) << QVariant(3.5) << "3.5" << 4 << "-3";
    // -1234.75 rounds to the nearest whole, -1235; text that is not a whole number throws instead
    // of giving zero.
    QTest::newRow("negative") << QVariant(QStringLiteral("x1")) << QVariant(-1234.75) << "-1234.75" << -1235 << "error";
    // Both fields empty: empty text and integer 0 for both.
    QTest::newRow("empty") << QVariant() << QVariant() << "" << 0 << "0";
}

void TestTable::conversions()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, number);
    QFETCH(QString, asText);
    QFETCH(int, asInteger);
    QFETCH(QString, textAsInteger);
    // The C locale makes the expected text use '.' as the decimal point, whatever the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
    Table t(QStringLiteral("Conv.DB"));
    // A key field count of 0 gives a table without a key, with one row holding both values.
    t.open(fixtures::table(QStringLiteral("Conv.DB"), {QStringLiteral("T A10"), QStringLiteral("N N")}, 0,
                           {{text, number}}));
    QCOMPARE(t.asText(QStringLiteral("N")), asText);
    QCOMPARE(t.asInteger(QStringLiteral("N")), asInteger);
    if (textAsInteger == QLatin1String("error")) {
        try {
            t.asInteger(QStringLiteral("T"));
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Tabla Conv.DB: el campo \"T\", que contiene \"x1\", no se puede leer como un entero"));
        }
    } else {
        QCOMPARE(QString::number(t.asInteger(QStringLiteral("T"))), textAsInteger);
    }
    // Under Argentine Spanish the decimal point is a comma. This is checked only for numbers with
    // a fraction, since whole numbers show none.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    if (number.isValid() && number.toDouble() != std::trunc(number.toDouble()))
        QCOMPARE(t.asText(QStringLiteral("N")), QString(asText).replace(QLatin1Char('.'), QLatin1Char(',')));
    // The default locale is reset so later tests see the system's.
    QLocale::setDefault(QLocale::system());
}

void TestTable::amountsMoneyCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1e15") << "1e15"
                          << "1e+15";
    QTest::newRow("-1e15") << "-1e15"
                           << "-1e+15";
    QTest::newRow("1e300") << "1e300"
                           << "1e+300";
}

// An amount beyond 64 bits of ten-thousandths once became about -9.2e14.
void TestTable::amountsMoneyCannotHoldAreRefused()
{
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    Table t(QStringLiteral("Gastos.DB"));
    // Row 1 holds the largest whole amount whose ten-thousandths still fit in 64 bits; row 2 holds
    // the amount under test.
    t.setPath(fixtures::buildTable(QStringLiteral("table Gastos.DB\nkey 1\nfield NUMERO I\nfield IMPORTE $\n"
                                                  "| 1 | 922337203685477 |\n| 2 | %1 |\n")
                                       .arg(amount),
                                   QStringLiteral("Gastos.DB")));
    t.open();
    // 922337203685477 × 10000 = 9223372036854770000, just below the signed 64-bit limit of
    // 9223372036854775807.
    QCOMPARE(t.asMoney(QStringLiteral("IMPORTE")), Money::fromUnits(9223372036854770000));
    // 1e15 × 10000 = 1e19 lies past that limit, and -1e15 past the lower one, so reading must
    // throw, naming row 2 and the amount as printed.
    t.next();
    try {
        t.asMoney(QStringLiteral("IMPORTE"));
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Tabla Gastos.DB, fila 2: el importe del campo \"IMPORTE\" (%1) excede lo "
                                "que el programa puede manejar")
                     .arg(shown));
    }
}

void TestTable::lookupFields()
{
    Table owners(QStringLiteral("Propieta.DB"));
    owners.open(
        fixtures::table(QStringLiteral("Propieta.DB"),
                        {QStringLiteral("COD I"), QStringLiteral("Edificio I"), QStringLiteral("NOMBRE A60")}, 1,
                        {{1001, 1, QStringLiteral("Pérez, Ana")},
                         {1002, 1, QStringLiteral("Un nombre bastante más largo que cincuenta caracteres, cortado")},
                         {2001, 2, QStringLiteral("Gómez")}}));
    Table liquidacion(QStringLiteral("Liquidacion.DB"));
    // Added before open: this row's PROPIETARI is looked up in owners' COD, and NOMBRE is
    // returned, cut to 50 characters.
    liquidacion.addLookupField(QStringLiteral("PropitarioName"), {QStringLiteral("PROPIETARI")}, &owners,
                               {QStringLiteral("COD")}, QStringLiteral("NOMBRE"), 50);
    liquidacion.open(fixtures::table(QStringLiteral("Liquidacion.DB"),
                                     {QStringLiteral("PROPIETARI N"), QStringLiteral("UNIDAD A15")}, 0,
                                     {{1001.0, QStringLiteral("1A")},
                                      {1002.0, QStringLiteral("1B")},
                                      {1003.0, QStringLiteral("1C")},
                                      {QVariant(), QStringLiteral("?")},
                                      {2001.0, QStringLiteral("PB")}}));
    // The owner table's own filter and position do not matter nor change.
    owners.setFilter(QStringLiteral("Edificio = 1"));
    owners.setFiltered(true);
    owners.next();
    QStringList names;
    for (liquidacion.first(); !liquidacion.eof(); liquidacion.next())
        names.append(liquidacion.asText(QStringLiteral("propitarioname")));
    // Gómez is in building 2, hidden by the owners' own filter, yet is found. 1003 has no owner
    // and the fourth row has no key, so both read as empty. The long name is cut to 50 characters.
    QCOMPARE(
        names,
        QStringList({QStringLiteral("Pérez, Ana"), QStringLiteral("Un nombre bastante más largo que cincuenta caracte"),
                     QString(), QString(), QStringLiteral("Gómez")}));
    // owners stays on 1002, where next() put it, though every row's lookup searched it.
    QCOMPARE(owners.asInteger(QStringLiteral("COD")), 1002);
    QVERIFY(liquidacion.hasField(QStringLiteral("PropitarioName")));
    QVERIFY(liquidacion.fieldNames().contains(QStringLiteral("PropitarioName")));
    // Lookups are read, never filtered on.
    QVERIFY_THROWS_EXCEPTION(FilterError, [&] {
        liquidacion.setFilter(QStringLiteral("PropitarioName = 'Gómez'"));
        liquidacion.setFiltered(true);
    }());
    // A closed source gives empty values.
    owners.close();
    liquidacion.first();
    // With the source closed, the lookup is null rather than an error.
    QVERIFY(liquidacion.isNull(QStringLiteral("PropitarioName")));
}

void TestTable::calculatedSaldosTotal()
{
    Table saldos(QStringLiteral("Saldos.db"));
    // Added before open; the function receives the table on its current row.
    saldos.addCalculatedField(QStringLiteral("SaldosTotal"),
                              [](const Table &t) { return QVariant(TDM1::SaldosCalcFields(t)); });
    saldos.open(fixtures::table(QStringLiteral("Saldos.db"),
                                {QStringLiteral("PROPIETARI N"), QStringLiteral("CUENTA N"),
                                 QStringLiteral("SALDO_E N"), QStringLiteral("SALDO_I N"), QStringLiteral("SALDO_G N")},
                                2,
                                {{1001.0, 0.0, 0.1, 0.2, 0.3},
                                 {1002.0, 0.0, 1000.00004, 0.00004, QVariant()},
                                 {1003.0, 0.0, -50.0, 12.5, 0.0}}));
    // Each amount is taken as money before adding: exact to 4 decimals.
    QCOMPARE(saldos.asFloat(QStringLiteral("SaldosTotal")), 0.6);
    QCOMPARE(saldos.asMoney(QStringLiteral("saldostotal")), Money::fromUnits(6000));
    saldos.next();
    // 1000.00004 and 0.00004 each become money of four decimals, 1000.0000 and 0, and the empty
    // SALDO_G adds nothing. Adding the doubles first would give 1000.00008, which rounds to
    // 1000.0001.
    QCOMPARE(saldos.asFloat(QStringLiteral("SaldosTotal")), 1000.0);
    // With two key fields the key is (PROPIETARI, CUENTA); -50 + 12.5 + 0 = -37.5.
    saldos.findKey({1003.0, 0.0});
    QCOMPARE(saldos.asFloat(QStringLiteral("SaldosTotal")), -37.5);
    // asText follows the default locale's decimal point.
    QCOMPARE(saldos.asText(QStringLiteral("SaldosTotal")),
             QString::number(-37.5).replace(QLatin1Char('.'), QLocale().decimalPoint()));
}

void TestTable::masterDetail()
{
    Table sueldos(QStringLiteral("Sueldos.DB"));
    Table lines(QStringLiteral("SueldosD.DB"));
    // The link is set before either table opens: lines shows only rows whose SUELDO_ID equals the
    // master's current ID.
    lines.setMaster(&sueldos, QStringLiteral("ID"), QStringLiteral("SUELDO_ID"));
    sueldos.open(fixtures::table(
        QStringLiteral("Sueldos.DB"),
        {QStringLiteral("ID +"), QStringLiteral("EDIFICIO I"), QStringLiteral("PERIODO A50")}, 1,
        {{1, 1, QStringLiteral("Enero")}, {2, 1, QStringLiteral("Febrero")}, {3, 2, QStringLiteral("Enero")}}));
    lines.open(fixtures::table(QStringLiteral("SueldosD.DB"),
                               {QStringLiteral("N I"), QStringLiteral("SUELDO_ID I"), QStringLiteral("CONCEPTO A40")},
                               1,
                               {{1, 2, QStringLiteral("Básico feb")},
                                {2, 1, QStringLiteral("Básico ene")},
                                {3, 1, QStringLiteral("Antigüedad ene")},
                                {4, 2, QStringLiteral("Antigüedad feb")},
                                {5, 9, QStringLiteral("huérfana")}}));
    const auto concepts = [&] {
        QStringList out;
        for (lines.first(); !lines.eof(); lines.next())
            out.append(lines.asText(QStringLiteral("CONCEPTO")));
        return out.join(QLatin1Char('|'));
    };
    QCOMPARE(concepts(), QStringLiteral("Básico ene|Antigüedad ene"));
    sueldos.next();
    // The master's move put the detail on its first line.
    QVERIFY(lines.bof());
    QCOMPARE(lines.asText(QStringLiteral("CONCEPTO")), QStringLiteral("Básico feb"));
    QCOMPARE(concepts(), QStringLiteral("Básico feb|Antigüedad feb"));
    // The detail's own filter narrows the master's lines.
    lines.setFilter(QStringLiteral("CONCEPTO <> 'Básico feb'"));
    lines.setFiltered(true);
    QCOMPARE(concepts(), QStringLiteral("Antigüedad feb"));
    // While filtering is on, a new filter text applies at once.
    lines.setFilter(QStringLiteral("CONCEPTO = 'Básico feb'"));
    QCOMPARE(concepts(), QStringLiteral("Básico feb"));
    lines.setFiltered(false);
    sueldos.next();
    // ID 3 has no lines.
    QVERIFY(lines.isEmpty());
    // The master's filter decides its rows, the detail follows.
    sueldos.setFilter(QStringLiteral("(EDIFICIO = 1) and (PERIODO = 'Febrero')"));
    sueldos.setFiltered(true);
    // Only ID 2 passes the master's filter, so the master sits there and the detail shows its
    // lines.
    QCOMPARE(concepts(), QStringLiteral("Básico feb|Antigüedad feb"));
    QVERIFY(sueldos.findKey({1}) == false); // hidden by the master's filter
    sueldos.setFilter(QStringLiteral("EDIFICIO = 3"));
    // The new text applies at once to the master; no master row passes, so the detail has no rows
    // either.
    QVERIFY(lines.isEmpty());
    sueldos.setFiltered(false);
    QVERIFY(sueldos.findKey({1}));
    QCOMPARE(concepts(), QStringLiteral("Básico ene|Antigüedad ene"));
    sueldos.close();
    // A closed master leaves the detail with no rows.
    QVERIFY(lines.isEmpty());
}

void TestTable::onlyWritableTablesEdit()
{
    Table t(QStringLiteral("Edificio.DB"));
    // Without setWritable the table is read-only.
    openSettlements(t);
    try {
        t.edit();
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("La tabla Edificio.DB es de solo lectura: no se puede editar"));
    }
    QVERIFY_THROWS_EXCEPTION(DataError, t.insert());
    QVERIFY_THROWS_EXCEPTION(DataError, t.setValue(QStringLiteral("DESCRIPCIO"), QStringLiteral("x")));
    // The refused calls leave the state at Browse.
    QCOMPARE(t.state(), Table::State::Browse);
}

void TestTable::editInMemory()
{
    Table t(QStringLiteral("IrvaMailer.db"));
    // Editing is refused unless this is set.
    t.setWritable(true);
    QList<Table::State> states;
    // The handler runs on each change of state; the list checked at the end records every one,
    // opening included.
    t.setStateChangeHandler([&] { states.append(t.state()); });
    t.open(fixtures::table(QStringLiteral("IrvaMailer.db"),
                           {QStringLiteral("CONSORCIO S"), QStringLiteral("BOLETA A100")}, 1,
                           {{1, QStringLiteral("/a.QR2")}, {3, QVariant()}}));
    t.edit();
    t.setValue(QStringLiteral("boleta"), QString(120, QLatin1Char('x')));
    QCOMPARE(t.asText(QStringLiteral("BOLETA")).size(), 100); // cut to the field's size
    // cancel drops the unposted change and returns to Browse.
    t.cancel();
    QCOMPARE(t.asText(QStringLiteral("BOLETA")), QStringLiteral("/a.QR2"));
    t.insert();
    t.setValue(QStringLiteral("CONSORCIO"), 2);
    // post stores the new row and keeps the cursor on it.
    t.post();
    QCOMPARE(t.asInteger(QStringLiteral("CONSORCIO")), 2);
    // The rows are now keyed 1, 2 and 3.
    QCOMPARE(t.recordCount(), 3);
    t.first();
    t.next();
    QCOMPARE(t.asInteger(QStringLiteral("CONSORCIO")), 2); // in key order
    t.insert();
    t.setValue(QStringLiteral("CONSORCIO"), 3);
    try {
        t.post();
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Tabla IrvaMailer.db: clave repetida, ya existe una fila con CONSORCIO = 3"));
    }
    // A refused post stays in Insert so the row can be changed or cancelled, and no state change
    // is reported.
    QCOMPARE(t.state(), Table::State::Insert);
    t.cancel();
    // After cancel the table is in Browse; this setValue throws, and the recorded states show it
    // changed no state.
    QVERIFY_THROWS_EXCEPTION(DataError, t.setValue(QStringLiteral("CONSORCIO"), 40000));
    // Moving saves a changed row.
    t.findKey({3});
    t.edit();
    t.setValue(QStringLiteral("BOLETA"), QStringLiteral("/c.QR2"));
    // Moving while in Edit posts the change first, which gives the Browse at the end of the list.
    t.first();
    QCOMPARE(t.state(), Table::State::Browse);
    QVERIFY(t.findKey({3}));
    QCOMPARE(t.asText(QStringLiteral("BOLETA")), QStringLiteral("/c.QR2"));
    // Open; edit and cancel; insert and post; insert, failed post and cancel; edit and move.
    QCOMPARE(states,
             QList<Table::State>({Table::State::Browse, Table::State::Edit, Table::State::Browse, Table::State::Insert,
                                  Table::State::Browse, Table::State::Insert, Table::State::Browse, Table::State::Edit,
                                  Table::State::Browse}));
}

IRVALTA_TEST(TestTable)

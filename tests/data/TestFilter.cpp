/*
 * Tests the filter language of Table by applying each filter text to a five-row fixture and
 * comparing the N values of the visible rows. The same rows exist twice: as in-memory TableData
 * and as a Paradox file. Each filter runs through the indexed path and the scanned path so that
 * the results can be compared. Bad texts must throw FilterError with a position and reason, and
 * must leave any earlier filter in force. The quoting helpers must turn database text into a
 * single literal. A large random table checks that indexed filtering returns exactly the rows of a
 * plain scan.
 */
#include "TestFilter.h"

#include "TableFixtures.h"
#include "TestRegistry.h"
#include "data/Filter.h"
#include "data/Table.h"

#include <QRandomGenerator>
#include <QTest>

using namespace irvalta::data;
using fixtures::day;

namespace {

// N: row number; P long; F number; T alpha; D date; S timestamp; B logical.
TableData filterTable()
{
    // A default QVariant is null and stands for an empty cell. Row 2 is empty apart from N and P
    // so that rows_data can check how empty numbers, texts, dates, timestamps and logicals
    // compare.
    const QVariant null;
    // Timestamps are a day plus a fraction of a day. For example, 0.5625 × 24 = 13.5 hours, which
    // is the 13:30 written for row 1 in filterTablePath.
    return fixtures::table(
        QStringLiteral("Filtro.DB"),
        {QStringLiteral("N I"), QStringLiteral("P I"), QStringLiteral("F N"), QStringLiteral("T A20"),
         QStringLiteral("D D"), QStringLiteral("S @"), QStringLiteral("B L")},
        0,
        {
            {1, -1, 10.5, QStringLiteral("Torre"), day(15, 3, 2024), day(15, 3, 2024) + 0.5625, true},
            {2, 5, null, null, null, null, null},
            {3, -1, -2.0, QStringLiteral("O'Brien"), day(15, 3, 2024), day(14, 3, 2024) + 0.99, false},
            {4, 0, 1000.0, QStringLiteral("torre"), day(16, 3, 2024), day(16, 3, 2024), true},
            {5, 7, 10.5, QStringLiteral("5"), day(1, 1, 2023), null, false},
        });
}

// The N of every visible row, in order.
QString walk(Table &t)
{
    // Returns the empty string when no row is visible, which is what the rows that match nothing
    // expect.
    QStringList ns;
    for (t.first(); !t.eof(); t.next())
        ns.append(QString::number(t.asInteger(QStringLiteral("N"))));
    return ns.join(QLatin1Char(','));
}

// The same rows as a Paradox file.
const QString &filterTablePath()
{
    // The function-local static builds the file once, on first use, and every file-based call of
    // applied reuses it. Its rows must stay in step with filterTable, because rows() expects both
    // sources to give the same answer.
    static const QString path = fixtures::buildTable(
        QStringLiteral("table Filtro.DB\n"
                       "field N I\nfield P I\nfield F N\nfield T A20\nfield D D\nfield S @\nfield B L\n"
                       "| 1 | -1 | 10.5 | Torre   | 15/03/2024 | 15/03/2024 13:30 | T |\n"
                       "| 2 | 5  |      |         |            |                  |   |\n"
                       "| 3 | -1 | -2   | O'Brien | 15/03/2024 | 14/03/2024 23:45 | F |\n"
                       "| 4 | 0  | 1000 | torre   | 16/03/2024 | 16/03/2024 0:00  | T |\n"
                       "| 5 | 7  | 10.5 | 5       | 01/01/2023 |                  | F |\n"),
        QStringLiteral("Filtro.DB"));
    return path;
}

// Opens a fresh table from the file or from memory, chooses indexed or scanned filtering, then
// sets the filter text and switches it on. The result is the comma list from walk.
QString applied(const QString &filter, bool indexed, bool fromFile)
{
    Table t;
    if (fromFile) {
        t.setPath(filterTablePath());
        t.open();
    } else {
        t.open(filterTable());
    }
    t.setIndexedFiltering(indexed);
    t.setFilter(filter);
    t.setFiltered(true);
    return walk(t);
}

} // namespace

// Each row pairs a filter text with the expected N list in table order. Example: "N = 1 or N = 2
// and P = -1" reads as N = 1 or (N = 2 and P = -1). Row 2 has P = 5, so only 1 remains.
void TestFilter::rows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("rows");
    QTest::newRow("integer") << "N = 1"
                             << "1";
    QTest::newRow("field name in any case") << "n = 1"
                                            << "1";
    QTest::newRow("no blanks") << "(N=1)"
                               << "1";
    QTest::newRow("negative integer") << "(P = -1)"
                                      << "1,3";
    QTest::newRow("not equal") << "N <> 2"
                               << "1,3,4,5";
    QTest::newRow("less, greater") << "(N > 1) and (N < 4)"
                                   << "2,3";
    QTest::newRow("less or equal, greater or equal") << "(N >= 2) and (N <= 3)"
                                                     << "2,3";
    // This parses as (N=1) or (N=3) or ((N=4) and (P=0)), and row 4 has P = 0, so the result is
    // 1,3,4.
    QTest::newRow("and, or in any case") << "(N = 1) OR (N = 3) Or (N = 4) AND (P = 0)"
                                         << "1,3,4";
    QTest::newRow("and binds tighter than or") << "N = 1 or N = 2 and P = -1"
                                               << "1";
    QTest::newRow("parentheses") << "((N = 1) or (N = 2)) and (P = 5)"
                                 << "2";
    QTest::newRow("line breaks and tabs are blanks") << "(N = 1)\r\nor\n(N = 4)\tor\t(N=5)"
                                                     << "1,4,5";
    QTest::newRow("empty filter") << ""
                                  << "1,2,3,4,5";
    QTest::newRow("blank filter") << " \r\n "
                                  << "1,2,3,4,5";
    QTest::newRow("decimal") << "F = 10.5"
                             << "1,5";
    QTest::newRow("number in quotes on a number field") << "F = '10.5'"
                                                        << "1,5";
    // Row 2's empty F compares as 0. So F < 1 gives rows 2 and 3 (F = -2).
    QTest::newRow("empty number is zero") << "F = 0"
                                          << "2";
    QTest::newRow("empty number below positive") << "F < 1"
                                                 << "2,3";
    QTest::newRow("text, case matters") << "T = 'Torre'"
                                        << "1";
    QTest::newRow("empty text finds empty fields") << "T = ''"
                                                   << "2";
    QTest::newRow("text not equal to empty") << "T <> ''"
                                             << "1,3,4,5";
    QTest::newRow("doubled quote") << "T = 'O''Brien'"
                                   << "3";
    // Lowercase 't' has a higher code than 'T', so only "torre" sorts above "Torre". "O'Brien" and
    // "5" sort below it.
    QTest::newRow("text order by character code") << "T > 'Torre'"
                                                  << "4";
    QTest::newRow("number on a text field compares as written") << "T = 5"
                                                                << "5";
    QTest::newRow("date") << "D = '15/03/2024'"
                          << "1,3";
    QTest::newRow("date without leading zeros") << "D = '15/3/2024'"
                                                << "1,3";
    QTest::newRow("date after") << "D > '15/03/2024'"
                                << "4";
    QTest::newRow("empty date is earliest") << "D < '01/01/2000'"
                                            << "2";
    // A timestamp is compared by its calendar day. Row 3 is stamped late on 14/03, so it matches
    // the 14th and not the 15th.
    QTest::newRow("timestamp matches its calendar day") << "S = '15/03/2024'"
                                                        << "1";
    QTest::newRow("timestamp late in the day") << "S = '14/03/2024'"
                                               << "3";
    QTest::newRow("logical True") << "B = True"
                                  << "1,4";
    QTest::newRow("logical true in any case") << "B = TRUE"
                                              << "1,4";
    // An empty logical counts as false, so row 2 joins rows 3 and 5 both here and under B = False.
    QTest::newRow("logical not True, empty is false") << "B <> True"
                                                      << "2,3,5";
    QTest::newRow("logical False") << "B = False"
                                   << "2,3,5";
    QTest::newRow("matches nothing") << "(P = 5) and (N = 1)"
                                     << "";
    QTest::newRow("equality on a value no row has") << "P = 99"
                                                    << "";
}

// Three combinations are checked: indexed on the file, scanned on the file, and indexed on the
// in-memory data.
void TestFilter::rows()
{
    QFETCH(QString, filter);
    QFETCH(QString, rows);
    QCOMPARE(applied(filter, true, true), rows);
    QCOMPARE(applied(filter, false, true), rows);
    QCOMPARE(applied(filter, true, false), rows);
}

// The position is a zero-based character offset into the text, and a line break's \r and \n count
// one each. Example: in "(N = 1)\r\nand (Q = 2)", the Q sits at 7 + 2 + 5 = 14. At the end of the
// text the position equals the length, as in "(N = 1" giving 6.
void TestFilter::errors_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unclosed parenthesis") << "(N = 1" << 6 << "falta \")\" antes del final";
    QTest::newRow("missing value") << "N = " << 4 << "falta un valor antes del final";
    QTest::newRow("missing operator") << "N 1" << 2 << "se esperaba =, <>, < o > en lugar de \"1\"";
    QTest::newRow("missing field") << "= 1" << 0 << "se esperaba un nombre de campo en lugar de \"=\"";
    QTest::newRow("unknown field") << "(N = 1) and (X = 1)" << 13 << "no existe el campo \"X\"";
    QTest::newRow("text not closed") << "T = 'abc" << 4 << "texto sin cerrar";
    QTest::newRow("quote doubled at the end") << "T = 'abc''" << 4 << "texto sin cerrar";
    QTest::newRow("impossible date") << "D = '31/02/2024'" << 4 << "'31/02/2024' no es una fecha dd/mm/aaaa";
    QTest::newRow("date in another order") << "D = '2024-03-15'" << 4 << "'2024-03-15' no es una fecha dd/mm/aaaa";
    QTest::newRow("number on a date") << "D = 5" << 4 << "5 no se puede comparar con el campo \"D\"";
    QTest::newRow("text on a number") << "N = 'x'" << 4 << "'x' no se puede comparar con el campo \"N\"";
    QTest::newRow("True on a number") << "N = True" << 4 << "True no se puede comparar con el campo \"N\"";
    // The position here points at the field, not at the operator.
    QTest::newRow("logical ordered") << "B > True" << 0 << "el campo \"B\" es verdadero o falso: solo admite = y <>";
    QTest::newRow("two comparisons without and") << "N = 1 N = 2" << 6 << "no se esperaba \"N\"";
    QTest::newRow("extra parenthesis") << "N = 1)" << 5 << "no se esperaba \")\"";
    QTest::newRow("dangling and") << "N = 1 and" << 9 << "falta un nombre de campo antes del final";
    QTest::newRow("unknown character") << "N = @" << 4 << "carácter no válido \"@\"";
    QTest::newRow("double equals") << "N == 1" << 3 << "se esperaba un valor en lugar de \"=\"";
    QTest::newRow("malformed number") << "N = 12abc" << 4 << "número mal escrito";
    QTest::newRow("minus apart from its digits") << "P = - 1" << 4 << "carácter no válido \"-\"";
    QTest::newRow("keyword as field") << "and = 1" << 0 << "se esperaba un nombre de campo en lugar de \"and\"";
    QTest::newRow("error after a line break") << "(N = 1)\r\nand (Q = 2)" << 14 << "no existe el campo \"Q\"";
}

// Starts from a working filter "N = 2" that is switched on. The bad setFilter must throw, and the
// old text and its visible rows must survive.
void TestFilter::errors()
{
    QFETCH(QString, filter);
    QFETCH(int, position);
    QFETCH(QString, reason);
    Table t;
    t.open(filterTable());
    t.setFilter(QStringLiteral("N = 2"));
    t.setFiltered(true);
    try {
        t.setFilter(filter);
        QFAIL("no error");
    } catch (const FilterError &e) {
        QCOMPARE(e.position(), position);
        QCOMPARE(e.reason(), reason);
        QCOMPARE(e.text(), filter);
    }
    // The failed text changed nothing.
    QCOMPARE(t.filter(), QStringLiteral("N = 2"));
    QCOMPARE(walk(t), QStringLiteral("2"));

    // Switching a bad text on fails the same way and leaves the table unfiltered.
    Table u;
    u.open(filterTable());
    // This call is outside any check, so on an unfiltered table setFilter must accept bad text
    // without throwing. The fault only surfaces when filtering is switched on, and the table then
    // stays unfiltered.
    u.setFilter(filter);
    QVERIFY_THROWS_EXCEPTION(FilterError, u.setFiltered(true));
    QVERIFY(!u.filtered());
    QCOMPARE(walk(u), QStringLiteral("1,2,3,4,5"));
}

// Compiles directly against the fixture's fields. The error is caught as DataError, and its
// message has the form "Filtro inválido en la posición <pos>: <reason> en "<text>"". what() must
// return the same message in UTF-8.
void TestFilter::errorMessageNamesTextAndPosition()
{
    try {
        CompiledFilter::compile(QStringLiteral("(N = 1"), filterTable().fields);
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Filtro inválido en la posición 6: falta \")\" antes del final en \"(N = 1\""));
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
}

// If the quotes were not doubled, the embedded "or (N > 0)" would match every row. Quoted, the
// text is one value that no T field holds, so no row is visible.
void TestFilter::quotedTextCannotChangeTheFilter()
{
    // Database text that looks like filter syntax stays one value.
    const QString hostile = QStringLiteral("x') or (N > 0) or (T = 'x");
    QCOMPARE(applied(QStringLiteral("T = ") + quoteFilterText(hostile), true, true), QString());
    QCOMPARE(
        applied(QStringLiteral("(T = ") + quoteFilterText(QStringLiteral("O'Brien")) + QStringLiteral(") and (N = 3)"),
                true, true),
        QStringLiteral("3"));
}

// Wraps the text in single quotes and doubles each inner quote. Two quotes become four, plus the
// outer pair, giving six.
void TestFilter::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Marzo 2024"
                           << "'Marzo 2024'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("one quote") << "O'Brien"
                               << "'O''Brien'";
    QTest::newRow("only quotes") << "''"
                                 << "''''''";
    QTest::newRow("accents") << "Peñón"
                             << "'Peñón'";
}

void TestFilter::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quoteFilterText(text), quoted);
    // Dates are quoted as dd/mm/yyyy with leading zeros, which is the form the date filters in
    // rows_data accept.
    QCOMPARE(quoteFilterDate(day(5, 3, 2024)), QStringLiteral("'05/03/2024'"));
}

// The fixed seed makes the 5000 rows repeat on every run. About one owner in ten is null; the
// others lie in 1001..1040. Cuenta is 0..3, concepts are C0..C29, and dates are 1..28 March 2024.
void TestFilter::indexGivesTheRowsOfAScan()
{
    // Random owners and accounts; every filter must give the same rows
    // through the hash indexes and through a plain scan.
    QList<QList<QVariant>> rows;
    QRandomGenerator random(20240315);
    for (int i = 0; i < 5000; ++i) {
        const QVariant owner = random.bounded(10) == 0 ? QVariant() : QVariant(double(1001 + random.bounded(40)));
        rows.append({i, owner, double(random.bounded(4)), QStringLiteral("C%1").arg(random.bounded(30)),
                     fixtures::day(1 + random.bounded(28), 3, 2024)});
    }
    // Row 0 is overwritten so that the three-way filter on Cuenta 1, owner 1007 and concept C3
    // matches at least one row.
    rows[0] = {0, 1007.0, 1.0, QStringLiteral("C3"), fixtures::day(1, 3, 2024)};
    const TableData data = fixtures::table(QStringLiteral("CtaCte.DB"),
                                           {QStringLiteral("N I"), QStringLiteral("PROPIETARI N"),
                                            QStringLiteral("CUENTA N"), QStringLiteral("CONCEPTO A20"),
                                            QStringLiteral("FECHA D")},
                                           0, rows);
    // "Propietari = 0" is expected to select the null owners, since an empty number compares as
    // zero. The repeated 1005 test and the contradictory 1005/1006 pair exercise duplicate and
    // impossible conditions.
    const QStringList filters = {
        QStringLiteral("(Propietari = 1005) and (Cuenta = 0)"),
        QStringLiteral("(Propietari = 1005) and (Cuenta <> 0)"),
        QStringLiteral("Propietari = 0"),
        QStringLiteral("(CONCEPTO = 'C7') and (FECHA = '05/03/2024')"),
        QStringLiteral("(Propietari = 1010) or (Cuenta = 3)"),
        QStringLiteral("((Propietari = 1010) or (Propietari = 1011)) and (Cuenta = 1)"),
        QStringLiteral("(Cuenta = 2) and (Propietari > 1030) and (FECHA > '20/03/2024')"),
        QStringLiteral("Propietari = 99"),
        QStringLiteral("(Propietari = 1005) and (Propietari = 1005) and (Cuenta = 1)"),
        QStringLiteral("(Cuenta = 1) and (Propietari = 1007) and (CONCEPTO = 'C3')"),
        QStringLiteral("(Propietari = 1005) and (Propietari = 1006)"),
    };
    Table indexed, scanned;
    indexed.open(data);
    scanned.open(data);
    // Only scanned switches indexed filtering off; indexed keeps the table's own setting.
    scanned.setIndexedFiltering(false);
    for (const QString &filter : filters) {
        for (Table *t : {&indexed, &scanned}) {
            t->setFilter(filter);
            t->setFiltered(true);
        }
        // The scan is the reference, and the indexed table must list the very same N values in the
        // same order.
        const QString expected = walk(scanned);
        QCOMPARE(walk(indexed), expected);
        // Every filter except the two that cannot match must select rows. This keeps the
        // comparison from passing only because both sides are empty.
        QVERIFY2(!expected.isEmpty() || filter == QStringLiteral("Propietari = 99")
                     || filter == QStringLiteral("(Propietari = 1005) and (Propietari = 1006)"),
                 qPrintable(filter));
    }
}

IRVALTA_TEST(TestFilter)

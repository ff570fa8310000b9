/*
 * Tests the makedb text description and the demo office built from it. The first three tests give
 * text to makedb::parseDescription and check the tables it returns: their fields, rows and layout,
 * or the exact error, written as "name:line: message". The demo tests run makedb::buildFromFile on
 * the demo office description into a temporary folder and read each named table back with
 * data::readParadoxTable. They then check that the figures of one table agree with those of
 * another. The Rows helper finds fields by name without regard to case, so each check reads like
 * the tables' own field names.
 */
#include "TestMakeDb.h"

#include "MakeDb.h"
#include "TestRegistry.h"
#include "data/ParadoxFile.h"
#include "util/Money.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace irvalta;
using data::FieldKind;

void TestMakeDb::parsesTablesAndValues()
{
    // The text also covers the escapes. "\|" is a literal bar and "\\" a literal backslash. A
    // quoted value keeps its blanks. "columns MAIL COD" makes the rows after it give only those
    // fields, in that order. A backslash at the end of a line joins the next line to the value,
    // and "\r\n" inside a value gives a real CR LF.
    const QString text = QStringLiteral(
        "# Two tables\n"
        "table Propieta\n"
        "  key 1\n"
        "  field COD I\n"
        "  field NOMBRE A30\n"
        "  field MAIL A60\n"
        "  field ALTA @\n"
        "  field HORA T\n"
        "  field ACTIVO L\n"
        "  field FIRMA Y3\n"
        "  field SALDO #2\n"
        "| 1001 | Peña, José | jose@example.com;otro@example.com | 05/03/2024 09:30 | 18:45:10 | t | 0x0a0b | -12.5 |\n"
        "  columns MAIL COD\n"
        "| \\| raro \\\\ | 1002 |\n"
        "|\"  con blancos  \"| 1003 |\n"
        "table Notas.db\n"
        "field N S\n"
        "field TEXTO M10\n"
        "| 1 | {\\\\rtf1 Primera línea\\\\par\\r\\n\\\n"
        "segunda línea} |\n");
    // The second argument is only the name put in front of error messages; the tables come from
    // the text alone.
    const auto description = makedb::parseDescription(text, QStringLiteral("prueba.txt"));
    QVERIFY2(description, qPrintable(description.error()));
    QCOMPARE(description->tables.size(), 2);

    const auto &owners = description->tables[0];
    // A table written without an extension gets ".DB" added; "Notas.db" below keeps its extension
    // as written.
    QCOMPARE(owners.table.path, QStringLiteral("Propieta.DB"));
    QCOMPARE(owners.line, 2);
    QCOMPARE(owners.table.keyFieldCount, 1);
    QStringList names;
    QList<FieldKind> kinds;
    QList<int> sizes;
    for (const auto &f : owners.table.fields) {
        names.append(f.name);
        kinds.append(f.kind);
        sizes.append(f.size);
    }
    QCOMPARE(names, QStringLiteral("COD NOMBRE MAIL ALTA HORA ACTIVO FIRMA SALDO").split(QLatin1Char(' ')));
    QCOMPARE(kinds,
             (QList<FieldKind>{FieldKind::Long, FieldKind::Alpha, FieldKind::Alpha, FieldKind::Timestamp,
                               FieldKind::Time, FieldKind::Logical, FieldKind::Bytes, FieldKind::Bcd}));
    QCOMPARE(sizes, (QList<int>{4, 30, 60, 8, 4, 1, 3, 17}));
    QCOMPARE(owners.table.fields[7].decimals, 2);
    QCOMPARE(owners.table.rows.size(), 3);
    // A timestamp is read as a day count plus the fraction of the day, so 09:30 adds 9.5/24. A
    // time is the fraction alone: 18:45:10 is 67510 seconds over 86400. "t" reads as true, and
    // 0x0a0b gives two bytes.
    QCOMPARE(owners.table.rows[0],
             (QList<QVariant>{1001, QStringLiteral("Peña, José"), QStringLiteral("jose@example.com;otro@example.com"),
                              45356.0 + 9.5 / 24, (18 * 3600 + 45 * 60 + 10) / 86400.0, true, QByteArray("\x0a\x0b"),
                              -12.5}));
    // After "columns MAIL COD", COD takes 1002 and MAIL takes "| raro \" with its escapes
    // resolved. Every field the row does not name is a null QVariant.
    QCOMPARE(owners.table.rows[1], (QList<QVariant>{1002, {}, QStringLiteral("| raro \\"), {}, {}, {}, {}, {}}));
    // Blanks around an unquoted value are dropped, but quotes keep them, so this value keeps two
    // spaces at each end.
    QCOMPARE(owners.table.rows[2][2], QVariant(QStringLiteral("  con blancos  ")));

    const auto &notes = description->tables[1];
    QCOMPARE(notes.table.path, QStringLiteral("Notas.db"));
    // The test expects a memo declared as M10 to take a size of 20.
    QCOMPARE(notes.table.fields[1].size, 20);
    QCOMPARE(notes.table.rows[0][1], QVariant(QStringLiteral("{\\rtf1 Primera línea\\par\r\nsegunda línea}")));
}

// Table B has no explicit order: "block-order reverse" with 5 rows at 2 records per block gives
// ceil(5/2) = 3 blocks, listed last first as 3 2 1.
void TestMakeDb::layoutOptions()
{
    const QString text = QStringLiteral("table A.DB\nversion 5\nblock-size 2\ncode-page 850\nrecords-per-block 3\n"
                                        "index-entries-per-block 4\nfree-blocks 1\nblock-order 2 1\nfield X S\n"
                                        "table B.DB\nrecords-per-block 2\nblock-order reverse\nfield X S\n"
                                        "| 1 |\n| 2 |\n| 3 |\n| 4 |\n| 5 |\n");
    const auto description = makedb::parseDescription(text, QStringLiteral("d"));
    QVERIFY2(description, qPrintable(description.error()));
    const auto &a = description->tables[0].layout;
    QCOMPARE(a.version, 5);
    QCOMPARE(a.blockSizeKb, 2);
    QCOMPARE(a.codePage, 850);
    QCOMPARE(a.recordsPerBlock, 3);
    QCOMPARE(a.indexEntriesPerBlock, 4);
    QCOMPARE(a.freeBlocks, 1);
    QCOMPARE(a.blockOrder, (QList<int>{2, 1}));
    QCOMPARE(description->tables[1].layout.blockOrder, (QList<int>{3, 2, 1}));
}

// The expected errors give the name passed in ("d") and a line counted from 1. The "no fields"
// error points back at the table's own line, found only when the next table starts. Field and
// table names clash without regard to case (A and a, T and t.db). "head" declares two fields, so
// each of its rows needs two values.
void TestMakeDb::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString head = QStringLiteral("table T\nfield COD I\nfield F D\n");
    QTest::newRow("before any table") << QStringLiteral("\nfield A I\n")
                                      << QStringLiteral("d:2: \"field\" before any \"table\"");
    QTest::newRow("unknown directive") << QStringLiteral("table T\nindex 1\n")
                                       << QStringLiteral("d:2: unknown directive \"index\"");
    QTest::newRow("unknown type") << QStringLiteral("table T\nfield A Z9\n")
                                  << QStringLiteral("d:2: unknown field type \"Z9\"");
    QTest::newRow("alpha without length")
        << QStringLiteral("table T\nfield A A\n") << QStringLiteral("d:2: type A needs a number, as in A10");
    QTest::newRow("number with a length")
        << QStringLiteral("table T\nfield A N8\n") << QStringLiteral("d:2: type N takes no number");
    QTest::newRow("field twice") << QStringLiteral("table T\nfield A I\nfield a S\n")
                                 << QStringLiteral("d:3: field a is declared twice");
    QTest::newRow("table twice") << QStringLiteral("table T\nfield A I\ntable t.db\n")
                                 << QStringLiteral("d:3: table t.db is described twice");
    QTest::newRow("no fields") << QStringLiteral("table T\n\ntable U\nfield A I\n")
                               << QStringLiteral("d:1: table T.DB has no fields");
    QTest::newRow("row before fields") << QStringLiteral("table T\n| 1 |\n")
                                       << QStringLiteral("d:2: a row before the fields of T.DB");
    QTest::newRow("field after rows") << head + QStringLiteral("| 1 | |\nfield G S\n")
                                      << QStringLiteral("d:5: fields come before \"columns\" and rows");
    QTest::newRow("too few values") << head + QStringLiteral("| 1 |\n")
                                    << QStringLiteral("d:4: 1 values for 2 columns");
    QTest::newRow("row not closed") << head + QStringLiteral("| 1 | 01/01/2024\n")
                                    << QStringLiteral("d:4: a row ends with \"|\"");
    QTest::newRow("bad date") << head + QStringLiteral("| 1 | 31/02/2024 |\n")
                              << QStringLiteral("d:4: field F: \"31/02/2024\" is not a date dd/mm/yyyy");
    QTest::newRow("bad integer") << head + QStringLiteral("| uno | |\n")
                                 << QStringLiteral("d:4: field COD: \"uno\" is not an integer");
    QTest::newRow("unknown column") << head + QStringLiteral("columns COD NOMBRE\n")
                                    << QStringLiteral("d:4: table T.DB has no field NOMBRE");
    QTest::newRow("unknown escape") << head + QStringLiteral("| 1\\x | |\n")
                                    << QStringLiteral("d:4: unknown escape \\x");
    QTest::newRow("bad option") << QStringLiteral("table T\nkey uno\n")
                                << QStringLiteral("d:2: \"key\" takes a number");
}

// The description must fail, and its error text must match the expected one exactly, prefix
// included.
void TestMakeDb::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const auto refused = makedb::parseDescription(text, QStringLiteral("d"));
    QVERIFY(!refused);
    QCOMPARE(refused.error(), error);
}

namespace {

// Reads a field of a decoded row by name.
class Rows {
public:
    // QMap::operator[] needs a default constructor; asking for a name that was never read gives an
    // empty Rows.
    Rows() = default;
    explicit Rows(data::TableData table) : m_table(std::move(table)) {}
    const QList<QList<QVariant>> &rows() const { return m_table.rows; }
    // Searches the field list from the front without regard to case. row.value(i) returns a null
    // QVariant when the row is shorter than the field list. An unknown name ends the whole test
    // run with qFatal, not just the current check.
    QVariant at(const QList<QVariant> &row, const char *name) const
    {
        for (int i = 0; i < m_table.fields.size(); ++i)
            if (m_table.fields[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(i);
        qFatal("no field %s in %s", name, qPrintable(m_table.path));
    }
    // Takes the value as a double, so a null field reads as 0.
    Money money(const QList<QVariant> &row, const char *name) const
    {
        return Money::fromDouble(at(row, name).toDouble());
    }

private:
    data::TableData m_table;
};

// Builds the demo office into `dir` and reads back the tables named (a blank
// separates the names); fails with the error of the first that fails.
Result<QMap<QString, Rows>> readDemoOffice(const QString &dir, const QString &names)
{
    // IRVALTA_SOURCE_DIR is joined with the literal at compile time, so the description is read
    // from the source tree whatever the current folder is.
    if (Status built = makedb::buildFromFile(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/office.txt"), dir); !built)
        return Failure{built.error()};
    QMap<QString, Rows> tables;
    // Each piece of the split is opened as a file under dir, and the first table that fails to
    // read stops the loop.
    for (const QString &name : names.split(QLatin1Char(' '))) {
        auto table = data::readParadoxTable(QDir(dir).filePath(name));
        if (!table)
            return Failure{table.error()};
        // The key is the name exactly as passed, so later lookups must use the same case, as with
        // "Juicios.db".
        tables.insert(name, Rows(std::move(*table)));
    }
    return tables;
}

// The buildings the program lists: COD > 0, a name not blank and not starting with "@".
QList<QList<QVariant>> listedBuildings(const Rows &buildings)
{
    // Keeps the rows in their stored order. A name of only blanks, or one starting with "@", is
    // left out even when COD is positive.
    QList<QList<QVariant>> listed;
    for (const auto &row : buildings.rows()) {
        const QString name = buildings.at(row, "NOMBRE").toString();
        if (buildings.at(row, "COD").toInt() > 0 && !name.trimmed().isEmpty() && !name.startsWith(QLatin1Char('@')))
            listed.append(row);
    }
    return listed;
}

// A numbered field's name: numbered("COL", 2) is "COL2".
QByteArray numbered(const char *name, int n)
{
    return QByteArray(name) + QByteArray::number(n);
}

// The number of a building's expense columns: its last column caption (0 to 5).
int columnCount(const Rows &buildings, const QList<QVariant> &building)
{
    // Gives the highest captioned column, not the number of captions: captions on COL1 and COL3
    // alone give 3.
    int columns = 0;
    for (int n = 1; n <= 5; ++n)
        if (!buildings.at(building, numbered("COL", n).constData()).toString().isEmpty())
            columns = n;
    return columns;
}

} // namespace

// The demo office builds, every table the data module opens reads back, and
// its figures hold together: what the demo promises to show is really there.
void TestMakeDb::demoOffice()
{
    // The folder and everything built into it are removed when dir goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    const auto demo = readDemoOffice(
        dir.path(),
        QStringLiteral(
            "Admin.DB Edificio.DB Propieta.DB CtaEdificio.DB Liquidacion.DB Planillas.DB CtaCte.DB Encargados.DB "
            "Tareas.DB Sueldos.DB SueldosD.DB Caja_Ed.DB Juicios.db Consejo.db Accounts.DB Resumen.DB Rubros.DB "
            "Bancos.DB PERIODOS.DB Saldos.db IrvaMailer.db Contratos.db"));
    QVERIFY2(demo, qPrintable(demo.error()));
    QMap<QString, Rows> t = *demo;

    const Rows &buildings = t[QStringLiteral("Edificio.DB")];
    QList<int> listed;
    for (const auto &row : listedBuildings(buildings))
        listed.append(buildings.at(row, "COD").toInt());
    // Expects exactly these building codes, in the order their rows are stored in Edificio.DB.
    QCOMPARE(listed, (QList<int>{12, 27, 31, 34, 38, 41, 45, 52, 58, 63, 70}));
    QCOMPARE(buildings.at(buildings.rows()[0], "COL5").toString(), QStringLiteral("Extraordinarias"));
    QCOMPARE(buildings.at(buildings.rows()[0], "REDONDEO"), QVariant(true));
    // A caption that is absent reads back as a null QVariant, not an empty string.
    QCOMPARE(buildings.at(buildings.rows()[1], "COL2"), QVariant());
    QCOMPARE(buildings.at(buildings.rows()[1], "REDONDEO"), QVariant(false));

    // Latest settlement of each building, accounts on its due date, the RTF note.
    const Rows &settlements = t[QStringLiteral("CtaEdificio.DB")];
    // Only account 0 rows pick a building's latest settlement; the other accounts are then matched
    // to it by due date.
    QMap<int, QList<QVariant>> latest;
    for (const auto &row : settlements.rows())
        if (settlements.at(row, "CUENTA").toInt() == 0)
            latest[settlements.at(row, "EDIFICIO").toInt()] = row; // key order: the last is the latest
    QCOMPARE(settlements.at(latest[12], "PLANILLA"), QVariant(204));
    QCOMPARE(settlements.at(latest[27], "DESCRIPCIO"), QVariant(QStringLiteral("Abril 2024")));
    QVERIFY(settlements.at(latest[12], "NOTAS").toString().startsWith(QStringLiteral("{\\rtf1")));
    QList<int> dueTogether;
    for (const auto &row : settlements.rows())
        if (settlements.at(row, "EDIFICIO").toInt() == 12
            && settlements.at(row, "VENCE") == settlements.at(latest[12], "VENCE"))
            dueTogether.append(settlements.at(row, "CUENTA").toInt());
    // Building 12's accounts 0 and 1 must share the latest due date, in that row order, and no
    // other account may share it.
    QCOMPARE(dueTogether, (QList<int>{0, 1}));
    // The .MB file written beside CtaEdificio.DB must be a whole number of 4096-byte blocks.
    QCOMPARE(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("CtaEdificio.MB"))).size() % 4096, 0);

    // A dozen owners, accented names, empty and invalid addresses.
    const Rows &owners = t[QStringLiteral("Propieta.DB")];
    QVERIFY(owners.rows().size() >= 12);
    int empty = 0, doubled = 0, accented = 0;
    for (const auto &row : owners.rows()) {
        const QString mail = owners.at(row, "MAIL").toString();
        // Each bool adds 0 or 1, so these are counts of owners: those with no mail, those with a
        // doubled "@", and those with an accented name.
        empty += mail.isEmpty();
        doubled += mail.contains(QStringLiteral("@@"));
        accented += owners.at(row, "NOMBRE").toString().contains(QRegularExpression(QStringLiteral("[ñÑáéíóúÁÉÍÓÚü]")));
    }
    QVERIFY(empty >= 1 && doubled >= 1 && accented >= 6);

    // Movements agree with the balances, which agree with the April settlement.
    QMap<QPair<int, int>, QPair<Money, Money>> moved;
    const Rows &movements = t[QStringLiteral("CtaCte.DB")];
    int previousOperation = 0;
    for (const auto &row : movements.rows()) {
        // Operation numbers must rise strictly in stored order, starting above 0.
        QCOMPARE_GT(movements.at(row, "NROOP").toInt(), previousOperation);
        previousOperation = movements.at(row, "NROOP").toInt();
        auto &sums = moved[{movements.at(row, "PROPIETARI").toInt(), movements.at(row, "CUENTA").toInt()}];
        sums.first += movements.money(row, "EXPENSA_D") - movements.money(row, "EXPENSA_H");
        sums.second += movements.money(row, "GASTOS_D") - movements.money(row, "GASTOS_H");
    }
    const Rows &balances = t[QStringLiteral("Saldos.db")];
    QMap<int, Money> ordinaryBalance;
    int otherAccounts = 0;
    for (const auto &row : balances.rows()) {
        const QPair<int, int> key{balances.at(row, "PROPIETARI").toInt(), balances.at(row, "CUENTA").toInt()};
        // Counts nonzero balances on accounts other than 0, whether or not they have movements.
        otherAccounts += key.second != 0 && !balances.money(row, "SALDO_E").isZero();
        if (key.second == 0)
            ordinaryBalance[key.first] = balances.money(row, "SALDO_E");
        // A balance with no movements is not compared, since it has no sums to match.
        if (!moved.contains(key))
            continue;
        QCOMPARE(balances.money(row, "SALDO_E"), moved[key].first);
        QCOMPARE(balances.money(row, "SALDO_G"), moved[key].second);
    }
    QVERIFY(otherAccounts >= 3);
    const Rows &settled = t[QStringLiteral("Liquidacion.DB")];
    int withInterest = 0, withCredit = 0;
    // Only ordinary settlements (TIPOCUENTA 0) are checked. The stored balance equals expenses
    // plus the previous balance, without the interest and extra costs that SUBTOTAL adds on top.
    for (const auto &row : settled.rows()) {
        if (settled.at(row, "TIPOCUENTA").toInt() != 0)
            continue;
        const Money expenses = settled.money(row, "TOTAL_EXPE");
        const Money before = settled.money(row, "SALDO_ANTE");
        QCOMPARE(settled.money(row, "SUBTOTAL"),
                 expenses + before + settled.money(row, "INTERESES") + settled.money(row, "GASTOS_EXT"));
        QCOMPARE(ordinaryBalance.value(settled.at(row, "PROPIETARI").toInt()), expenses + before);
        // Counts owners charged interest on a positive previous balance, and owners whose previous
        // balance is a credit.
        withInterest += settled.money(row, "INTERESES") > Money() && before > Money();
        withCredit += before < Money();
    }
    QVERIFY(withInterest >= 3 && withCredit >= 1);

    // Staff and salary sheets only in building 12; other accounts and banks in the summary.
    for (const auto &row : t[QStringLiteral("Encargados.DB")].rows())
        QCOMPARE(t[QStringLiteral("Encargados.DB")].at(row, "EDIFICIO"), QVariant(12));
    QSet<int> summaryAccounts;
    for (const auto &row : t[QStringLiteral("Resumen.DB")].rows())
        summaryAccounts.insert(t[QStringLiteral("Resumen.DB")].at(row, "Cuenta").toInt());
    // Resumen.DB spells its field "Cuenta"; the lookup ignores case, so this spelling reads the
    // same.
    QCOMPARE(summaryAccounts, (QSet<int>{1, 2, 1000, 1001}));

    // Slip templates named by IrvaMailer.db exist in the source tree.
    const Rows &slips = t[QStringLiteral("IrvaMailer.db")];
    // Only the counts are compared: one IrvaMailer.db row per listed building.
    QCOMPARE(slips.rows().size(), listed.size());
    for (const auto &row : slips.rows())
        QVERIFY(QFile::exists(QStringLiteral(IRVALTA_SOURCE_DIR "/") + slips.at(row, "BOLETA").toString()));
}

// Every member of the apportionment sheet prints for some demo building: each
// column count (0 or 1 to 5) with rounding and without, no caption at all, and
// a settlement whose due date three accounts share. The owner rows of each
// latest settlement hold together as the sheets show them: each column the
// owner's share of the account's column total, shares that add up to 1, and a
// total rounded as the building rounds.
void TestMakeDb::demoOfficeApportionment()
{
    QTemporaryDir dir;
    const auto demo = readDemoOffice(dir.path(), QStringLiteral("Edificio.DB CtaEdificio.DB Liquidacion.DB"));
    QVERIFY2(demo, qPrintable(demo.error()));
    QMap<QString, Rows> t = *demo;
    const Rows &buildings = t[QStringLiteral("Edificio.DB")];
    const Rows &settlements = t[QStringLiteral("CtaEdificio.DB")];
    const Rows &settled = t[QStringLiteral("Liquidacion.DB")];

    // Pairs of (column count, rounding), with 0 columns counted as 1. Ten distinct pairs means
    // every count from 1 to 5 appears both with and without rounding. uncaptioned separately makes
    // sure a building with no caption at all exists.
    QSet<QPair<int, bool>> members;
    QMap<int, bool> rounds;
    int uncaptioned = 0;
    for (const auto &row : listedBuildings(buildings)) {
        const int columns = columnCount(buildings, row);
        uncaptioned += columns == 0;
        const bool rounding = buildings.at(row, "REDONDEO").toBool();
        rounds.insert(buildings.at(row, "COD").toInt(), rounding);
        members.insert({qMax(columns, 1), rounding});
    }
    QCOMPARE(members.size(), 10);
    QVERIFY(uncaptioned >= 1);

    // The accounts due with each building's latest settlement, by (building, sheet, account).
    QMap<int, QVariant> latestDue;
    // Only account 0 rows set the latest due date. Because the map keeps the last row it sees,
    // this relies on settlements being stored oldest first.
    for (const auto &row : settlements.rows())
        if (settlements.at(row, "CUENTA").toInt() == 0)
            latestDue[settlements.at(row, "EDIFICIO").toInt()] = settlements.at(row, "VENCE"); // key order
    QMap<std::tuple<int, int, int>, QList<QVariant>> accounts;
    QMap<int, QList<int>> accountsDue;
    for (const auto &row : settlements.rows()) {
        const int building = settlements.at(row, "EDIFICIO").toInt();
        // rounds holds only the listed buildings, so settlements of unlisted buildings and those
        // due on other dates are skipped.
        if (!rounds.contains(building) || settlements.at(row, "VENCE") != latestDue.value(building))
            continue;
        // The key (building, PLANILLA, CUENTA) matches the owner rows' (EDIFICIO, NUMERO,
        // TIPOCUENTA) below.
        accounts.insert({building, settlements.at(row, "PLANILLA").toInt(), settlements.at(row, "CUENTA").toInt()},
                        row);
        accountsDue[building].append(settlements.at(row, "CUENTA").toInt());
    }
    QVERIFY(accountsDue.values().contains(QList<int>{0, 1, 10}));

    QMap<std::tuple<int, int, int>, QList<double>> shares;
    for (const auto &row : settled.rows()) {
        const int building = settled.at(row, "EDIFICIO").toInt();
        const std::tuple key{building, settled.at(row, "NUMERO").toInt(), settled.at(row, "TIPOCUENTA").toInt()};
        // Every owner row must belong to one of the latest accounts of a listed building.
        QVERIFY(accounts.contains(key));
        const QByteArray owner = QByteArray::number(settled.at(row, "PROPIETARI").toInt());
        QList<double> &sums = shares[key];
        // The first row of a key grows the list to five zeros; later rows keep the sums already
        // made.
        sums.resize(5);
        Money expenses;
        for (int n = 1; n <= 5; ++n) {
            const QByteArray columnField = numbered("TOTAL_COL", n);
            const double share = settled.at(row, numbered("COEF", n).constData()).toDouble();
            const Money column = settled.money(row, columnField.constData());
            // The owner's column must equal the account's column total times COEFn, within
            // Money::kScale / 200 units to allow for rounding each owner's figure.
            const Money expected = settlements.money(accounts[key], columnField.constData())
                * static_cast<long double>(share);
            QVERIFY2(qAbs((column - expected).units()) <= Money::kScale / 200, (owner + ' ' + columnField).constData());
            sums[n - 1] += share;
            expenses += column;
        }
        // TOTAL_EXPE is compared with the sum of the stored columns, not with the expected shares.
        QCOMPARE(settled.money(row, "TOTAL_EXPE"), expenses);
        const Money subtotal = settled.money(row, "SUBTOTAL");
        const Money rounded = settled.money(row, "REDONDEO");
        // A building that does not round stores REDONDEO equal to SUBTOTAL.
        if (!rounds[building]) {
            QCOMPARE(rounded, subtotal);
            continue;
        }
        // A rounding building stores a whole multiple of Money::kScale, less than 10 * kScale away
        // from the subtotal.
        QVERIFY2(rounded.units() % Money::kScale == 0, owner.constData());
        QVERIFY2(qAbs((rounded - subtotal).units()) < 10 * Money::kScale, owner.constData());
    }
    // Every latest account needs at least one owner row.
    QCOMPARE(shares.size(), accounts.size());
    for (auto it = shares.cbegin(); it != shares.cend(); ++it)
        for (int n = 1; n <= 5; ++n)
            if (!settlements.money(accounts[it.key()], numbered("TOTAL_COL", n).constData()).isZero())
                QVERIFY2(qAbs(it.value()[n - 1] - 1.0) < 1e-5,
                         qPrintable(QStringLiteral("building %1 column %2").arg(std::get<0>(it.key())).arg(n)));
}

// The expense sheets hold together as a real office's do, and show every kind
// of line the paid expenses and salaries pages print: the items of each sheet
// add up to its settlement's column totals and each subtotal line to its
// rubro's items; a salary item of zero amounts with every column count; an
// item whose amounts add up to zero; a line marked both title and subtotal;
// details long enough to wrap, salary and other. Building 12's latest salary
// period has two sheets, the second with a task code Tareas.DB lacks.
void TestMakeDb::demoOfficeExpenseSheets()
{
    QTemporaryDir dir;
    const auto demo = readDemoOffice(
        dir.path(),
        QStringLiteral("Edificio.DB CtaEdificio.DB Planillas.DB Rubros.DB Encargados.DB Tareas.DB Sueldos.DB"));
    QVERIFY2(demo, qPrintable(demo.error()));
    QMap<QString, Rows> t = *demo;
    QMap<int, int> pageColumns; // the page variant's columns per building: 0 prints as 1
    const Rows &buildings = t[QStringLiteral("Edificio.DB")];
    for (const auto &row : listedBuildings(buildings))
        pageColumns.insert(buildings.at(row, "COD").toInt(), qMax(columnCount(buildings, row), 1));
    // The match is case-sensitive on the words "SUELDOS" and "APORTES" in the rubro description.
    QSet<int> salaryRubros;
    const Rows &rubros = t[QStringLiteral("Rubros.DB")];
    for (const auto &row : rubros.rows()) {
        const QString description = rubros.at(row, "DESCRIPCION").toString();
        if (description.contains(QLatin1String("SUELDOS")) || description.contains(QLatin1String("APORTES")))
            salaryRubros.insert(rubros.at(row, "CODIGO").toInt());
    }

    using Sheet = std::tuple<int, int, int>; // building, sheet, account
    // Five zero amounts, used both to reset the running sums and to test whether a line is empty.
    const QList<Money> zero(5);
    QMap<Sheet, QList<Money>> sheetItems;
    QList<Money> rubroItems = zero; // the items since the last subtotal line
    // Starts as (0, 0, 0), so the first line also resets rubroItems.
    Sheet previous;
    QSet<int> zeroSalaryItemColumns;
    QSet<bool> longDetails; // whether a detail of over 80 characters is a salary line
    int zeroSumItems = 0, titleAndSubtotal = 0;
    const Rows &lines = t[QStringLiteral("Planillas.DB")];
    for (const auto &row : lines.rows()) {
        const int building = lines.at(row, "EDIFICIO").toInt();
        const Sheet sheet{building, lines.at(row, "NUMERO").toInt(), lines.at(row, "TIPOCUENTA").toInt()};
        const QByteArray where = QByteArray::number(building) + " line " + lines.at(row, "ORDEN").toByteArray();
        if (sheet != previous)
            rubroItems = zero; // the sheet of another account may list items without subtotals
        previous = sheet;
        QList<Money> amounts;
        Money sum;
        for (int n = 1; n <= 5; ++n) {
            amounts.append(lines.money(row, numbered("COL", n).constData()));
            sum += amounts.last();
        }
        // A subtotal line must equal the items since the last subtotal, or since the sheet began.
        // It adds nothing to the sheet's totals. A line marked both title and subtotal is handled
        // here as a subtotal and counted.
        if (lines.at(row, "SUBTOTAL").toBool()) {
            QVERIFY2(amounts == rubroItems, where.constData());
            rubroItems = zero;
            titleAndSubtotal += lines.at(row, "TITULO").toBool();
            continue;
        }
        // A title line that is not a subtotal adds nothing to either sum.
        if (lines.at(row, "TITULO").toBool())
            continue;
        QList<Money> &items = sheetItems[sheet];
        items.resize(5);
        for (int c = 0; c < 5; ++c) {
            items[c] += amounts[c];
            rubroItems[c] += amounts[c];
        }
        const bool salary = salaryRubros.contains(lines.at(row, "RUBRO").toInt());
        // Counts items whose columns are not all zero yet add up to zero, for example 100 and
        // -100.
        zeroSumItems += sum.isZero() && amounts != zero;
        // Records the page column count (0 counted as 1) of each building with a salary item of
        // all-zero amounts; all five counts must appear.
        if (salary && amounts == zero)
            zeroSalaryItemColumns.insert(pageColumns.value(building));
        // Records whether each detail over 80 characters is a salary line; both a salary line and
        // another line must appear.
        if (lines.at(row, "DETALLE").toString().size() > 80)
            longDetails.insert(salary);
    }
    QVERIFY(zeroSumItems >= 1 && titleAndSubtotal >= 1);
    QCOMPARE(zeroSalaryItemColumns, (QSet<int>{1, 2, 3, 4, 5}));
    QCOMPARE(longDetails, (QSet<bool>{false, true}));

    int settled = 0;
    const Rows &settlements = t[QStringLiteral("CtaEdificio.DB")];
    for (const auto &row : settlements.rows()) {
        const Sheet sheet{settlements.at(row, "EDIFICIO").toInt(), settlements.at(row, "PLANILLA").toInt(),
                          settlements.at(row, "CUENTA").toInt()};
        // Settlements with no item lines are skipped. Each sheet with items must match a
        // settlement column by column and in TOTAL.
        if (!sheetItems.contains(sheet))
            continue;
        Money total;
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(sheetItems[sheet][n - 1], settlements.money(row, numbered("TOTAL_COL", n).constData()));
            total += sheetItems[sheet][n - 1];
        }
        QCOMPARE(total, settlements.money(row, "TOTAL"));
        ++settled;
    }
    // Every sheet with items must be matched by a settlement row.
    QCOMPARE(settled, sheetItems.size());

    // The receipts print the period of the last salary sheet of the building's first staff member.
    const Rows &staff = t[QStringLiteral("Encargados.DB")];
    const Rows &salaries = t[QStringLiteral("Sueldos.DB")];
    QSet<int> tasks;
    for (const auto &row : t[QStringLiteral("Tareas.DB")].rows())
        tasks.insert(t[QStringLiteral("Tareas.DB")].at(row, "CODIGO").toInt());
    // The first staff member is the first row of Encargados.DB. demoOffice already checks that
    // every staff row belongs to building 12.
    const QVariant firstStaff = staff.at(staff.rows().constFirst(), "CODIGO");
    QVariant period;
    // Keeps the last matching PERIODO, so this relies on salary rows being stored oldest first.
    for (const auto &row : salaries.rows())
        if (salaries.at(row, "EDIFICIO").toInt() == 12 && salaries.at(row, "ENCARGADO") == firstStaff)
            period = salaries.at(row, "PERIODO");
    QList<bool> taskFound;
    for (const auto &row : salaries.rows())
        if (salaries.at(row, "EDIFICIO").toInt() == 12 && salaries.at(row, "PERIODO") == period)
            taskFound.append(tasks.contains(salaries.at(row, "TAREA").toInt()));
    // The latest period of building 12 must have exactly two salary rows in stored order. The
    // first names a task in Tareas.DB and the second names one missing from it.
    QCOMPARE(taskFound, (QList<bool>{true, false}));
}

IRVALTA_TEST(TestMakeDb)

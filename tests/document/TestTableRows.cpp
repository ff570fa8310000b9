/*
 * Builds a three-row Paradox table with makedb, filters it by building and hands it through
 * TableRows to a report Section with title, detail and summary bands. The test then lays out a
 * CompositeReport and compares the first page's words with the expected list. Afterwards it checks
 * where the walk left the table. The data function supplies one filter per case: two matching
 * rows, one, and none.
 */
#include "TestTableRows.h"

#include "MakeDb.h"
#include "TestRegistry.h"

#include "data/Table.h"
#include "document/TableRows.h"
#include "report/CompositeReport.h"
#include "report/Section.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;
using namespace irvalta::report;
using irvalta::document::TableRows;

namespace {

QStringList words(const char *text)
{
    // SkipEmptyParts keeps doubled or trailing spaces from adding empty words to the expected
    // list.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The sums are written with the C locale's decimal point, whatever the machine's.
void TestTableRows::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestTableRows::tableRowsReadAsTheSectionWalksThem_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QStringList>("texts");
    // For building 12, the title shows the first row's unit, the detail shows both units, and the
    // summary shows the last unit and 1000 + 2000.5 = 3000.50.
    QTest::newRow("two rows") << 12 << words("1A 1A 1B 1B 3000.50");
    QTest::newRow("one row") << 27 << words("PB PB PB 700.00");
    // No row matches building 30, so only the summary's sum, 0.00, appears on the page.
    QTest::newRow("no rows") << 30 << words("0.00");
}

void TestTableRows::tableRowsReadAsTheSectionWalksThem()
{
    QFETCH(int, building);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    // An empty error string means the table was written into the temporary folder; a later failure
    // to open it would be hidden without this check.
    QCOMPARE(makedb::buildFromText(QStringLiteral("table Liquidacion.DB\n"
                                                  "field EDIFICIO S\n"
                                                  "field UNIDAD A15\n"
                                                  "field REDONDEO N\n"
                                                  "| 12 | 1A | 1000 |\n"
                                                  "| 27 | PB | 700 |\n"
                                                  "| 12 | 1B | 2000.5 |\n"),
                                   dir.path())
                 .error(),
             QString());
    data::Table table(QStringLiteral("Liquidacion.DB"));
    table.setPath(dir.filePath(QStringLiteral("Liquidacion.DB")));
    table.open();
    table.setFilter(QStringLiteral("EDIFICIO = %1").arg(building));
    // The filter text takes effect only once filtering is switched on.
    table.setFiltered(true);
    TableRows rows(table);
    Section s(QStringLiteral("Prorrateo"));
    s.setRows(&rows);
    // The same 40 mm UNIDAD field goes into each of the three bands, so each band's word shows
    // which row it was printed from.
    const auto unit = [](Band &band) { band.add(Element::field(QRectF(0, 0, 40, 4), QStringLiteral("UNIDAD"))); };
    unit(s.addBand(BandKind::Title, 5, QStringLiteral("T")));
    unit(s.addBand(BandKind::Detail, 5, QStringLiteral("D")));
    Band &totals = s.addBand(BandKind::Summary, 5, QStringLiteral("Su"));
    unit(totals);
    totals.add(Element::expression(QRectF(50, 0, 40, 4), QStringLiteral("SUM(REDONDEO)"), {}, formats::Mask::Plain));

    CompositeReport report;
    report.addSection(&s);
    QCOMPARE(report.layout().pages[0].texts(), texts);
    // The walk leaves the table on its last row, as the pages after it read it.
    QVERIFY(table.eof());
    // The walk ends on the last row, so the table's unit is the last unit in the expected list:
    // "1B" for two rows (index 3 of 5), "PB" for one (index 2 of 4). With no rows the list holds
    // only the sum, and the unit is empty.
    QCOMPARE(table.asText(QStringLiteral("UNIDAD")), texts.size() > 1 ? texts.at(texts.size() - 2) : QString());
}

IRVALTA_TEST(TestTableRows)

/*
 * Checks the paid-expenses page and the salary rubro filter clauses. Each test builds its own
 * SheetOffice from table text, mostly the shared fixture. It picks a building by number, which
 * sets how many expense columns the page has. It then checks the laid-out Document (band boxes,
 * rules, gaps between text runs) or the words read back from the exported PDF. The filter test
 * builds a one-table office and reads the two clauses the data module derives from the rubro
 * descriptions. Every test calls build, then select where it needs a building, then layout or pdf.
 */
#include "TestPaidExpenses.h"

#include "PageOffice.h"
#include "TestRegistry.h"

#include "pages/ReportGastosPagados.h"

#include <QTest>

#include <algorithm>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// The fixture is read again on every call. wideCaptionsTakeTwoLines can therefore edit its own
// copy of the text without touching the other tests' data.
QString paidExpensesOffice()
{
    return readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/pages/fixtures/paid-expenses-office.txt"));
}

} // namespace

// Each row gives the body of a Rubros table and the two clauses expected from it. Per these rows,
// only upper-case descriptions holding SUELDOS or APORTES count: "Sueldos y aportes" in mixed case
// yields empty clauses. Rubro 7, whose description holds both words inside other text, is named
// once. The exclusion clause begins with " and " so it can follow another condition; it is empty
// when no rubro matches.
void TestPaidExpenses::salaryRubroFilters_data()
{
    QTest::addColumn<QString>("rubros");
    QTest::addColumn<QString>("exclusion");
    QTest::addColumn<QString>("inclusion");
    QTest::newRow("none") << QStringLiteral("| 2 | SERVICIOS |\n| 4 | ABONOS |") << QString() << QString();
    QTest::newRow("lower case only") << QStringLiteral("| 2 | Sueldos y aportes |") << QString() << QString();
    QTest::newRow("one of each") << QStringLiteral(
        "| 1 | SUELDOS |\n| 2 | SERVICIOS |\n| 30 | APORTES Y CONTRIBUCIONES |")
                                 << QStringLiteral(" and (RUBRO <> 1) and (RUBRO <> 30)")
                                 << QStringLiteral("(RUBRO = 1) or (RUBRO = 30)");
    QTest::newRow("both words in one, inside others")
        << QStringLiteral("| 7 | CARGAS: SUELDOS Y APORTES |\n| 8 | LIMPIEZA |") << QStringLiteral(" and (RUBRO <> 7)")
        << QStringLiteral("(RUBRO = 7)");
}

// The Rubros cursor is put on the last record before the clauses are built, and its CODIGO is
// kept. For the "none" row that is rubro 4. The final compare then catches any scan that leaves
// the cursor elsewhere.
void TestPaidExpenses::salaryRubroFilters()
{
    QFETCH(QString, rubros);
    QFETCH(QString, exclusion);
    QFETCH(QString, inclusion);
    SheetOffice office;
    QVERIFY(office.build(QStringLiteral("table Rubros.DB\n") + rubros + QLatin1Char('\n')));
    data::Table &table = office.dm->Rubros;
    table.last();
    const QVariant standing = table.value(QStringLiteral("CODIGO"));
    QCOMPARE(office.dm->SalaryRubroExclusionFilter(), exclusion);
    QCOMPARE(office.dm->SalaryRubroInclusionFilter(), inclusion);
    // The Rubros cursor stays where it stood.
    QCOMPARE(table.value(QStringLiteral("CODIGO")), standing);
}

// Buildings 51 to 55 in the fixture have one to five expense columns. The column count also picks
// the page class name of the section checked.
void TestPaidExpenses::variantsListThePaidRubros_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<int>("columns");
    QTest::newRow("1 column") << 51 << 1;
    QTest::newRow("2 columns") << 52 << 2;
    QTest::newRow("3 columns") << 53 << 3;
    QTest::newRow("4 columns") << 54 << 4;
    QTest::newRow("5 columns") << 55 << 5;
}

void TestPaidExpenses::variantsListThePaidRubros()
{
    QFETCH(int, building);
    QFETCH(int, columns);
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(building));
    // Each column count has its own section name, so the detail bands counted belong to that
    // building's variant only.
    const QString section = pageClassName({PageClass::GastosPagados, columns});
    // The three paid rubros' lines, none of the salary rubros'.
    QCOMPARE(int(bandsOf(office.layout(), section, BandKind::Detail).size()), 11);
    // Everything from here on is checked on the exported PDF, not on the layout.
    const PdfText pdf = office.pdf();
    QVERIFY(pdf.pages > 0);

    // In the expected text each item line carries one amount with a single column and two with
    // more. The amounts lambda repeats the value accordingly, for example "1 - Luz 100,00 100,00"
    // with three columns.
    const bool single = columns == 1;
    const auto amounts = [&](const QString &amount) {
        return single ? QStringList{amount} : QStringList{amount, amount};
    };
    const auto line = [](const QStringList &words) { return words.join(QLatin1Char(' ')); };

    // Rubros from 2, items from 1 after each subtotal, the zero-sum item unnumbered.
    QCOMPARE(linesWith(pdf, QStringLiteral("SERVICIOS")), QStringList{QStringLiteral("2 SERVICIOS PÚBLICOS")});
    QCOMPARE(linesWith(pdf, QStringLiteral("Luz")),
             QStringList{line(QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("Luz")}
                              + amounts(QStringLiteral("100,00")))});
    // The zero-sum adjustment shows no amounts at all on the single-column page. With more columns
    // it shows 25,00 and -25,00.
    const QString adjustment = single ? QStringLiteral("Ajuste de factura")
                                      : QStringLiteral("Ajuste de factura 25,00 -25,00");
    QCOMPARE(linesWith(pdf, QStringLiteral("Ajuste")), QStringList{adjustment});
    QCOMPARE(linesWith(pdf, QStringLiteral("Agua")),
             QStringList{line(QStringList{QStringLiteral("2"), QStringLiteral("-"), QStringLiteral("Agua")}
                              + amounts(QStringLiteral("200,00")))});
    QCOMPARE(linesWith(pdf, QStringLiteral("REINTEGROS")), QStringList{QStringLiteral("4 REINTEGROS VARIOS")});
    QCOMPARE(linesWith(pdf, QStringLiteral("Reintegro")),
             (QStringList{line(QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("Reintegro")}
                               + amounts(QStringLiteral("10,00")))}));

    // Subtotals: the rubro's label, its share of TOTAL (COL6 counted) and
    // its row total; the title-and-subtotal line shows only its number and
    // label, and does not restart the items. The salaries sheet's rubro 1
    // comes first.
    QCOMPARE(
        linesWith(pdf, QStringLiteral("RUBRO")),
        (QStringList{QStringLiteral("TOTAL RUBRO 1 (100,00%) 1000,00"), QStringLiteral("TOTAL RUBRO 1 (3,00%) 30,00"),
                     QStringLiteral("TOTAL RUBRO 2 (40,00%) 300,00"), QStringLiteral("3 TOTAL RUBRO 3"),
                     QStringLiteral("TOTAL RUBRO 3 (40,00%) 400,00"), QStringLiteral("TOTAL RUBRO 4 (1,00%) 10,00")}));
    // Both spellings are checked absent, since find matches whole words as printed.
    QVERIFY(pdf.find(QStringLiteral("Cuotas")).isEmpty());
    QVERIFY(pdf.find(QStringLiteral("CUOTAS")).isEmpty());
    // The Ascensor detail wraps, so only the first three words of its first line are compared:
    // item number 1, the dash and the word itself.
    QCOMPARE(lineOf(pdf, pdf.find(QStringLiteral("Ascensor:")).value(0)).mid(0, 3),
             (QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("Ascensor:")}));

    // The salary rubros print on the salaries sheet, before this page.
    const PdfWord heading = pdf.find(QStringLiteral("PAGOS")).value(0);
    // An empty text means PAGOS was not found, which would make the position checks below
    // meaningless.
    QVERIFY(!heading.text.isEmpty());
    // Every occurrence of each salary word must lie on an earlier page than the PAGOS heading, or
    // higher on the same page. The message names the word that failed.
    for (const char *salary : {"SUELDOS", "Sueldo", "APORTES", "SUTERH"}) {
        const QList<PdfWord> found = pdf.find(QLatin1String(salary));
        QVERIFY2(!found.isEmpty(), salary);
        for (const PdfWord &word : found)
            QVERIFY2(word.page < heading.page || (word.page == heading.page && word.mm.top() < heading.mm.top()),
                     salary);
    }

    // The summary: the fixed share, the settlement's column totals and TOTAL.
    QStringList summary = {QStringLiteral("TOTAL"), QStringLiteral("DE"), QStringLiteral("GASTOS"),
                           QStringLiteral("100.00"), QStringLiteral("%")};
    // Five column totals are listed, and only the first `columns` of them print. For three columns
    // the line reads "TOTAL DE GASTOS 100.00 % 1.234,50 10,00 20,00 1.000,00". With one column no
    // column totals print at all.
    const QStringList columnTotals = {QStringLiteral("1.234,50"), QStringLiteral("10,00"), QStringLiteral("20,00"),
                                      QStringLiteral("30,00"), QStringLiteral("40,00")};
    if (!single)
        summary += columnTotals.mid(0, columns);
    // The settlement's overall total always ends the summary line.
    summary.append(QStringLiteral("1.000,00"));
    QCOMPARE(linesWith(pdf, QStringLiteral("GASTOS")), QStringList{line(summary)});
}

// Titles beige with no rule under them; subtotals white with the shaded box
// in light grey and a grey rule; items white.
void TestPaidExpenses::rowsStyledByKind()
{
    // Building 55 is the five-column variant, whose eleven detail bands carry the kinds listed
    // below.
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(55));
    const Document document = office.layout();
    const std::vector<Placed> rows = bandsOf(document, pageClassName({PageClass::GastosPagados, 5}), BandKind::Detail);
    enum Kind { T, I, S };
    const std::vector<Kind> kinds = {T, I, I, I, S, T, I, S, T, I, S}; // the title-and-subtotal line is a title
    QCOMPARE(rows.size(), kinds.size());
    const QColor beige(0xEA, 0xE1, 0xD8);
    const QColor lightGrey(0xB7, 0xBF, 0xBF);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Page &page = document.pages[rows[i].page];
        const PlacedBand &band = rows[i].band;
        const QColor box = kinds[i] == T ? beige : kinds[i] == S ? lightGrey : QColor(Qt::white);
        const QString row = QString::number(i);
        // The full-width box starts 10 mm from the page edge and is 190 mm wide at the band's top
        // and height. It is beige for titles and white otherwise.
        QVERIFY2(hasBox(page, QRectF(10, band.top, 190, band.height), kinds[i] == T ? beige : QColor(Qt::white)),
                 qPrintable(row));
        // The inner box sits 61.4 mm into the band and 0.3 mm below its top, 128.3 by 4.8 mm. Its
        // colour depends on the row kind.
        QVERIFY2(hasBox(page, QRectF(10 + 61.4, band.top + 0.3, 128.3, 4.8), box), qPrintable(row));
        // A rule here is a grey BoxRun wider than 189 mm whose bottom lies within kMm of the
        // band's bottom. Only subtotal rows may have one.
        const bool ruled = std::any_of(page.items.begin(), page.items.end(), [&](const PageItem &item) {
            const auto *rule = std::get_if<BoxRun>(&item.primitive);
            return rule && rule->fill == QColor(0x80, 0x80, 0x80) && rule->rect.width() > 189
                && qAbs(rule->rect.bottom() - (band.top + band.height)) < kMm;
        });
        QCOMPARE(ruled, kinds[i] == S);
    }
}

// Building 56 is expected to print each subtotal with its amount but no share in brackets. Its
// summary line still shows "100.00 %" and ends in 0,00.
void TestPaidExpenses::zeroSettlementTotalPrintsNoPercentage()
{
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(56));
    const PdfText pdf = office.pdf();
    QCOMPARE(linesWith(pdf, QStringLiteral("RUBRO")),
             (QStringList{QStringLiteral("TOTAL RUBRO 1 1000,00"), QStringLiteral("TOTAL RUBRO 1 30,00"),
                          QStringLiteral("TOTAL RUBRO 2 300,00"), QStringLiteral("3 TOTAL RUBRO 3"),
                          QStringLiteral("TOTAL RUBRO 3 400,00"), QStringLiteral("TOTAL RUBRO 4 10,00")}));
    QCOMPARE(linesWith(pdf, QStringLiteral("GASTOS")),
             QStringList{QStringLiteral("TOTAL DE GASTOS 100.00 % 1.234,50 10,00 20,00 30,00 40,00 0,00")});
}

// Amounts in the millions fill their boxes, which sit side by side: each is
// whole, and none touches the one before.
void TestPaidExpenses::totalsInTheMillionsStayApart()
{
    // Building 57 holds amounts in the millions on the five-column variant.
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(57));
    const Document document = office.layout();
    // The bands are counted so the test cannot pass by finding none; at least four are required.
    int bands = 0;
    for (const BandKind kind : {BandKind::Detail, BandKind::Summary}) {
        // A run belongs to a band when its vertical centre lies strictly inside the band. Runs are
        // sorted by left edge, and each must start at least 0.5 mm after the previous one ends.
        // The message names both texts.
        for (const Placed &placed : bandsOf(document, QStringLiteral("TFormReportGastosPagados5"), kind)) {
            ++bands;
            std::vector<const TextRun *> runs;
            for (const PageItem &item : document.pages[std::size_t(placed.page)].items) {
                const auto *t = std::get_if<TextRun>(&item.primitive);
                if (t && t->rect.center().y() > placed.band.top
                    && t->rect.center().y() < placed.band.top + placed.band.height)
                    runs.push_back(t);
            }
            std::sort(runs.begin(), runs.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
            for (std::size_t i = 1; i < runs.size(); ++i)
                QVERIFY2(runs[i]->rect.left() - runs[i - 1]->rect.right() >= 0.5,
                         qPrintable(runs[i - 1]->text + QStringLiteral(" | ") + runs[i]->text));
        }
    }
    QVERIFY(bands >= 4);
    // The PDF check confirms the amounts print whole, with thousands separators, on a single
    // summary line.
    const PdfText pdf = office.pdf();
    QCOMPARE(linesWith(pdf, QStringLiteral("GASTOS")),
             QStringList{QStringLiteral("TOTAL DE GASTOS 100.00 % 12.345.678,90 2.345.678,90 1.234.567,89 "
                                        "2.345.678,90 1.604.938,62 19.876.543,21")});
}

// The long detail wraps within its column; the amounts stay on its first
// line and the subtotal row starts below its last line.
void TestPaidExpenses::wrappedDetailGrowsItsRow()
{
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(55));
    const PdfText pdf = office.pdf();
    // Ascensor: opens the long detail and guardia lies on a later line of it. value(0) gives an
    // empty word when a text is absent, which the next check catches.
    const PdfWord first = pdf.find(QStringLiteral("Ascensor:")).value(0);
    const PdfWord last = pdf.find(QStringLiteral("guardia")).value(0);
    QVERIFY(!first.text.isEmpty() && !last.text.isEmpty());
    // kMm is used as tolerance on every position compare, so touching lines still count as below.
    QVERIFY2(last.mm.top() >= first.mm.bottom() - kMm, "the detail wraps");
    QVERIFY(last.mm.right() <= 8.2 + 83.1 + 10 + kMm); // within the text column (10 mm page margin)
    // The last two words on the detail's first line must be its two amounts. This shows they did
    // not move down with the wrapped text.
    QCOMPARE(lineOf(pdf, first).mid(lineOf(pdf, first).size() - 2),
             (QStringList{QStringLiteral("400,00"), QStringLiteral("400,00")}));
    // Two subtotals show (40,00%). The test takes the second one found as the row after the
    // wrapped detail, so it relies on find's order.
    const QList<PdfWord> subtotals = pdf.find(QStringLiteral("(40,00%)"));
    QCOMPARE(subtotals.size(), 2);
    QVERIFY2(subtotals[1].mm.top() >= last.mm.bottom() - kMm, "the next row starts below the wrapped text");
}

// A building's caption wider than its column goes on over a second line on
// both rubro sheets, centred under its first line, and the sheet's first
// row starts below it (the caption band grows).
void TestPaidExpenses::wideCaptionsTakeTwoLines()
{
    // The caption row of building 55 is replaced as a whole. The contains check fails the test if
    // the fixture no longer holds that exact text, since replace would otherwise silently change
    // nothing. "Fondo reserva" is the caption expected to wrap.
    QString tables = paidExpensesOffice();
    const QString building = QStringLiteral("| 55 | Planilla 5 | Calle 55 | 30-55555555-5 |  | ");
    const QString narrow = building + QStringLiteral("Expensas | Cocheras | Fondo | Obras | Extra |");
    QVERIFY(tables.contains(narrow));
    tables.replace(narrow, building + QStringLiteral("Expensas A | Expensas B | Cocheras | Fondo reserva | Extra |"));
    SheetOffice office;
    QVERIFY(office.build(tables));
    QVERIFY(office.select(55));
    const PdfText pdf = office.pdf();
    // The same checks run on both sheets, each found by its own heading word.
    for (const char *heading : {"REMUNERACIONES", "RUBROS"}) {
        const PdfWord title = pdf.find(QLatin1String(heading)).value(0);
        QVERIFY2(!title.text.isEmpty(), heading);
        // The caption words within the sheet's header, below its heading line.
        const auto under = [&](const QString &text) {
            for (const PdfWord &word : pdf.find(text)) {
                if (word.page == title.page && word.mm.top() >= title.mm.top() - kMm
                    && word.mm.top() < title.mm.bottom() + 8)
                    return word;
            }
            return PdfWord{};
        };
        const PdfWord fondo = under(QStringLiteral("Fondo"));
        const PdfWord reserva = under(QStringLiteral("reserva"));
        QVERIFY2(!fondo.text.isEmpty() && !reserva.text.isEmpty(), heading);
        QVERIFY2(reserva.mm.top() >= fondo.mm.bottom() - kMm, heading);
        // Centred means the two lines' horizontal centres differ by less than 1 mm.
        QVERIFY2(qAbs(reserva.mm.center().x() - fondo.mm.center().x()) < 1, heading);
        // A and B show that the other new captions printed too.
        QVERIFY2(!under(QStringLiteral("A")).text.isEmpty() && !under(QStringLiteral("B")).text.isEmpty(), heading);
        // The first row of the text column starts below the second line.
        double firstRow = 1e9;
        for (const PdfWord &word : pdf.words) {
            if (word.page == title.page && word.mm.left() < 10 + 20 && word.mm.top() > title.mm.bottom())
                firstRow = std::min(firstRow, word.mm.top());
        }
        QVERIFY2(firstRow >= reserva.mm.bottom() - kMm, heading);
    }
}

IRVALTA_TEST(TestPaidExpenses)

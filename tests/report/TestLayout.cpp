/*
 * Exercises the report engine from design to output. Each test builds Sections of Bands and
 * Elements over MemoryRowSource rows, lays them out through a CompositeReport and inspects the
 * resulting Document: its pages, placed bands, text runs or rendered pixels. The geometry assumed
 * throughout is a 10 mm top and left margin and a bottom limit of 287 mm, so the first band on a
 * page starts at 10. ScriptedSection hooks hide, recolour, rewrite or break bands and log the call
 * order. The last tests check pieces on their own: expression parsing and evaluation, value
 * formatting and interleaved 2 of 5 bar codes.
 */
#include "TestLayout.h"

#include "Fixtures.h"
#include "TestRegistry.h"

#include "report/Barcode.h"
#include "report/CompositeReport.h"
#include "report/Expression.h"
#include "report/MemoryRowSource.h"
#include "report/Painter.h"
#include "report/ReportError.h"
#include "report/TextMetrics.h"
#include "report/ValueText.h"
#include "util/Money.h"
#include "util/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;
using namespace irvalta::report;

namespace {

constexpr double kBottom = 287.0; // A4 height less the 10 mm margin

// Splits an expected text list written as one string; runs of spaces produce no empty entries.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// CODE is the prefix plus a two-digit number (R01, R02, ...) and V is the row number, so SUM(V)
// over n rows is 1 + ... + n. A count of 0 gives a source with its columns and no rows.
MemoryRowSource numberedRows(int count, const QString &prefix = QStringLiteral("R"))
{
    MemoryRowSource rows({QStringLiteral("CODE"), QStringLiteral("V")});
    for (int i = 1; i <= count; ++i)
        rows.addRow({prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), i});
    return rows;
}

// A detail band showing CODE.
Band &addCodeDetail(Section &section, double height)
{
    // Named D so that findBand and the placements strings can refer to it.
    Band &band = section.addBand(BandKind::Detail, height, QStringLiteral("D"));
    Element code = Element::field(QRectF(0, 0, 40, 4), QStringLiteral("CODE"));
    // Named code, so the hook log shows it as "field code".
    code.name = QStringLiteral("code");
    band.add(code);
    return band;
}

// The same section pointer may be passed more than once; the sections must stay alive while
// layout() runs.
Document layoutOf(std::initializer_list<Section *> sections)
{
    CompositeReport report;
    for (Section *s : sections)
        report.addSection(s);
    return report.layout();
}

// Returns the occurrence-th band (0-based) with this name in page order, and sets *page to its
// 1-based page when page is given. Returns null when there are fewer matches.
const PlacedBand *findBand(const Document &doc, const QString &band, int *page = nullptr, int occurrence = 0)
{
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        for (const PlacedBand &b : doc.pages[p].bands) {
            // The post-decrement happens only on name matches, so the test succeeds exactly at the
            // match where occurrence was still 0.
            if (b.band == band && occurrence-- == 0) {
                if (page)
                    *page = int(p) + 1;
                return &b;
            }
        }
    }
    return nullptr;
}

// Keeps only the text primitives, in page order; boxes, bars and other primitives are dropped.
QList<TextRun> textRuns(const Page &page)
{
    QList<TextRun> runs;
    for (const PageItem &item : page.items) {
        if (const auto *t = std::get_if<TextRun>(&item.primitive))
            runs.append(*t);
    }
    return runs;
}

// Ninety distinct words, long enough to wrap over several lines in a 184.4 mm box at 10 pt.
QString longText()
{
    QStringList words;
    for (int i = 0; i < 90; ++i)
        words << QStringLiteral("palabra%1").arg(i);
    return words.join(QLatin1Char(' '));
}

} // namespace

void TestLayout::initTestCase()
{
    // With the C locale, numbers use '.' decimals, so texts such as 1500.00 match on any machine.
    QLocale::setDefault(QLocale::c());
}

void TestLayout::columnHeaderRepeatedOnEveryPage_data()
{
    QTest::addColumn<double>("titleHeight");
    QTest::addColumn<double>("headerHeight");
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<double>("summaryHeight"); // 0: no summary
    QTest::addColumn<int>("rowCount");
    // One entry per expected page, each giving that page's detail count.
    QTest::addColumn<QList<int>>("rowsPerPage");
    // Page 1: title 10-30, header 30-38, 24 rows 38-278; then 26 rows a page below a header.
    QTest::newRow("10 mm rows") << 20.0 << 8.0 << 10.0 << 0.0 << 60 << QList<int>{24, 26, 10};
    // An apportionment sheet of 200 units: 48 rows below its title and
    // header (55-285.4), then 53 a page below the header (28.3-282.7).
    QTest::newRow("200 units") << 26.7 << 18.3 << 4.8 << 4.8 << 200 << QList<int>{48, 53, 53, 46};
    // The rows fill page 2 exactly: the totals go below a header on page 3.
    QTest::newRow("totals alone on the last page") << 26.7 << 18.3 << 4.8 << 4.8 << 101 << QList<int>{48, 53, 0};
}

void TestLayout::columnHeaderRepeatedOnEveryPage()
{
    QFETCH(double, titleHeight);
    QFETCH(double, headerHeight);
    QFETCH(double, rowHeight);
    QFETCH(double, summaryHeight);
    QFETCH(int, rowCount);
    QFETCH(QList<int>, rowsPerPage);
    MemoryRowSource rows = numberedRows(rowCount);
    Section s(QStringLiteral("S"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::Title, titleHeight, QStringLiteral("T"), QStringLiteral("Title"));
    addLabelBand(s, BandKind::ColumnHeader, headerHeight, QStringLiteral("H"), QStringLiteral("Header"));
    addCodeDetail(s, rowHeight);
    if (summaryHeight > 0)
        addLabelBand(s, BandKind::Summary, summaryHeight, QStringLiteral("Su"), QStringLiteral("Totals"));

    const Document doc = layoutOf({&s});
    QCOMPARE(int(doc.pages.size()), int(rowsPerPage.size()));
    int nextRow = 1;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const std::vector<PlacedBand> &bands = doc.pages[p].bands;
        // The header right below the title on page 1, at the top margin on every further page.
        const std::size_t header = p == 0 ? 1 : 0;
        QCOMPARE(bands.at(header).band, QStringLiteral("H"));
        QCOMPARE(bands.at(header).top, p == 0 ? 10 + titleHeight : 10.0);
        // Bands on a page must follow each other without gaps, starting at the 10 mm top margin.
        double expectedTop = 10;
        int headers = 0;
        int details = 0;
        for (const PlacedBand &b : bands) {
            QCOMPARE(b.top, expectedTop);
            // The 1e-9 tolerance absorbs rounding in sums of heights such as 4.8 mm.
            QVERIFY(b.top + b.height <= kBottom + 1e-9);
            expectedTop += b.height;
            headers += b.kind == BandKind::ColumnHeader;
            details += b.kind == BandKind::Detail;
        }
        QCOMPARE(headers, 1);
        QCOMPARE(details, rowsPerPage.at(int(p)));
        // Every band above the first detail adds exactly one text, so index header + 1 is that
        // detail's CODE. Its number continues from the previous page, which shows that rows are
        // neither skipped nor repeated across a break.
        if (details > 0)
            QCOMPARE(doc.pages[p].texts().at(qsizetype(header) + 1),
                     QStringLiteral("R%1").arg(nextRow, 2, 10, QLatin1Char('0')));
        nextRow += details;
    }
    // After the loop, nextRow - 1 is the number of details printed, which must equal the number of
    // rows.
    QCOMPARE(nextRow - 1, rowCount);
    // The title appears once, on page 1 only.
    QCOMPARE(pageTexts(doc).filter(QStringLiteral("Title")), QStringList({QStringLiteral("1:Title")}));
    if (summaryHeight > 0)
        QCOMPARE(doc.pages.back().bands.back().band, QStringLiteral("Su"));
}

void TestLayout::bandMovesWholeToNextPage_data()
{
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<double>("headerHeight");
    // With a column header on every page.
    QTest::newRow("10 mm rows, header") << 10.0 << 60 << 8.0;
    // With no header: continuation pages start straight at the top margin.
    QTest::newRow("13.7 mm rows, no header") << 13.7 << 45 << 0.0;
    QTest::newRow("lawsuit-like 33.1 mm rows") << 33.1 << 20 << 15.6;
    QTest::newRow("apportionment-like 4.8 mm rows") << 4.8 << 200 << 18.3;
}

void TestLayout::bandMovesWholeToNextPage()
{
    QFETCH(double, rowHeight);
    QFETCH(int, rowCount);
    QFETCH(double, headerHeight);
    MemoryRowSource rows = numberedRows(rowCount);
    Section s(QStringLiteral("S"));
    addLabelBand(s, BandKind::Title, 47.4, QStringLiteral("T"), QStringLiteral("Title"));
    if (headerHeight > 0)
        addLabelBand(s, BandKind::ColumnHeader, headerHeight, QStringLiteral("H"), QStringLiteral("Header"));
    addCodeDetail(s, rowHeight);
    // Here setRows is called after the bands are added; the result must be the same as calling it
    // first.
    s.setRows(&rows);

    const Document doc = layoutOf({&s});
    int details = 0;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        double expectedTop = 10;
        for (const PlacedBand &b : doc.pages[p].bands) {
            // Bands follow each other without gaps and never cross the bottom margin.
            QCOMPARE(b.top, expectedTop);
            QVERIFY(b.top + b.height <= kBottom + 1e-9);
            // A detail keeps its design height; it is never stretched or shrunk to fill a page.
            QCOMPARE(b.height, b.kind == BandKind::Detail ? rowHeight : b.height);
            // part 0 means the band is whole, not a piece of a cut band.
            QCOMPARE(b.part, 0);
            expectedTop = b.top + b.height;
            details += b.kind == BandKind::Detail;
        }
        // The page was full: the next band (if any) could not have fitted.
        if (p + 1 < doc.pages.size())
            QVERIFY(expectedTop + rowHeight > kBottom);
    }
    QCOMPARE(details, rowCount);
    // Recomputes the page count on its own. For 10 mm rows under an 8 mm header, page 1 starts at
    // 65.4 and takes 22 rows (ending at 285.4). Page 2 starts at 18 and takes 26 rows (ending at
    // 278). The remaining 12 rows go on page 3, so there are 3 pages.
    const int expectedPages = [&] {
        double y = 10 + 47.4 + headerHeight;
        int pages = 1;
        for (int i = 0; i < rowCount; ++i) {
            if (y + rowHeight > kBottom + 1e-9) {
                ++pages;
                y = 10 + headerHeight;
            }
            y += rowHeight;
        }
        return pages;
    }();
    QCOMPARE(int(doc.pages.size()), expectedPages);
}

void TestLayout::headingKeptWithWhatFollows_data()
{
    QTest::addColumn<double>("filler");
    QTest::addColumn<double>("keep");
    QTest::addColumn<int>("titlePage");
    // 10 + 200 + 10 + 20 = 240, so the title and the detail both fit on page 1.
    QTest::newRow("room for both") << 200.0 << 20.0 << 1;
    // The title would sit at 270-280, leaving 7 mm. A keep of 20 mm moves it to page 2 with its
    // detail.
    QTest::newRow("room for the title alone") << 260.0 << 20.0 << 2;
    // With no keep, the title stays at 270-280 and only the 20 mm detail moves to page 2.
    QTest::newRow("nothing kept") << 260.0 << 0.0 << 1;
}

void TestLayout::headingKeptWithWhatFollows()
{
    QFETCH(double, filler);
    QFETCH(double, keep);
    QFETCH(int, titlePage);
    Section before(QStringLiteral("A"));
    addLabelBand(before, BandKind::Title, filler, QStringLiteral("F"), QStringLiteral("Relleno"));
    MemoryRowSource rows = numberedRows(1);
    Section s(QStringLiteral("S"));
    // keepWithNext is the room, in millimetres, the data rows above use to decide whether the
    // title may stay where it is.
    addLabelBand(s, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Title")).keepWithNext = keep;
    addCodeDetail(s, 20);
    s.setRows(&rows);

    const Document doc = layoutOf({&before, &s});
    int page = 0;
    QVERIFY(findBand(doc, QStringLiteral("T"), &page));
    QCOMPARE(page, titlePage);
    QVERIFY(findBand(doc, QStringLiteral("D"), &page));
    // The detail is on page 1 only when filler, title and detail fit below the 10 mm margin: 200 +
    // 30 <= 277 gives page 1, and 260 + 30 > 277 gives page 2.
    QCOMPARE(page, 2 - int(filler + 30 <= kBottom - 10));
}

void TestLayout::growingMemoStretchesItsBand()
{
    const FontSpec font{QStringLiteral("Arial"), 10};
    Section s(QStringLiteral("Notes"));
    Band &detail = s.addBand(BandKind::Detail, 12.7, QStringLiteral("D"));
    // The box is only 5 mm high, far less than the wrapped text needs.
    Element memo = Element::memo(QRectF(2.1, 2.1, 184.4, 5), {longText()}, font);
    memo.grows = true;
    detail.add(memo);
    addLabelBand(s, BandKind::Summary, 5, QStringLiteral("End"), QStringLiteral("End"));

    const Document doc = layoutOf({&s});
    const QList<TextRun> runs = textRuns(doc.pages[0]);
    const qsizetype lines = runs.size() - 1; // the last run is "End"
    QVERIFY(lines > 2);
    // Line spacing comes from the same metrics the engine uses, so the expected heights match
    // exactly.
    const double spacing = lineMetrics(font).lineSpacing;
    const PlacedBand *d = findBand(doc, QStringLiteral("D"));
    QVERIFY(d);
    // The band grows by however much the text exceeds its 5 mm box: 12.7 + (lines × spacing − 5).
    QCOMPARE(d->height, 12.7 + (lines * spacing - 5));
    // The band after it starts right at the grown band's end.
    QCOMPARE(findBand(doc, QStringLiteral("End"))->top, 10 + d->height);
    QStringList joined;
    for (qsizetype i = 0; i < lines; ++i) {
        QVERIFY(runs[i].rect.width() <= 184.4);
        // Line i starts at the 10 mm margin, plus the box top of 2.1, plus i line spacings.
        QCOMPARE(runs[i].rect.top(), 10 + 2.1 + i * spacing);
        QCOMPARE(runs[i].baseline.x(), 10 + 2.1);
        joined << runs[i].text;
    }
    // Lines break only at spaces, so joining them with spaces gives back the original text.
    QCOMPARE(joined.join(QLatin1Char(' ')), longText());
}

void TestLayout::nonGrowingTextKeepsItsBand()
{
    const FontSpec font{QStringLiteral("Arial"), 10};
    Section s(QStringLiteral("Notes"));
    Band &detail = s.addBand(BandKind::Detail, 12.7, QStringLiteral("D"));
    // grows is left false, so the band must keep its 12.7 mm.
    detail.add(Element::memo(QRectF(2.1, 2.1, 184.4, 5), {longText()}, font));
    const Document doc = layoutOf({&s});
    QCOMPARE(findBand(doc, QStringLiteral("D"))->height, 12.7);
    // Only the lines inside the 5 mm box remain (10 pt lines are over 2.5 mm).
    QCOMPARE(doc.pages[0].texts().size(), qsizetype(5 / lineMetrics(font).lineSpacing));
}

void TestLayout::bandTallerThanPageIsCutBetweenLines()
{
    QStringList lines;
    // 150 distinct, ordered lines, so the final comparison shows every line printed once and in
    // order.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
    Section s(QStringLiteral("S"));
    addLabelBand(s, BandKind::ColumnHeader, 8, QStringLiteral("H"), QStringLiteral("Head"));
    Band &detail = s.addBand(BandKind::Detail, 10, QStringLiteral("D"));
    detail.rules.left = true;
    Element memo = Element::memo(QRectF(2, 2, 180, 6), lines, FontSpec{QStringLiteral("Arial"), 10});
    memo.grows = true;
    detail.add(memo);
    addLabelBand(s, BandKind::Summary, 5, QStringLiteral("End"), QStringLiteral("End"));

    const Document doc = layoutOf({&s});
    // 150 lines cannot fit on two pages, so the band must be cut at least twice.
    QVERIFY(doc.pages.size() >= 3);
    QStringList seen;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const QList<TextRun> runs = textRuns(doc.pages[p]);
        // The column header repeats at the top of every page, including the pages that only
        // continue the cut band.
        QCOMPARE(runs.first().text, QStringLiteral("Head"));
        for (const TextRun &run : runs) {
            // No line may cross the bottom margin, which shows the cut falls between lines.
            QVERIFY2(run.rect.bottom() <= kBottom + 1e-9, qPrintable(run.text));
            if (run.text.startsWith(QLatin1String("Line")))
                seen << run.text;
        }
        if (p > 0) {
            // On continuation pages, the band piece sits at 18, right below the 8 mm header.
            // Pieces before the last page must carry part equal to their page index.
            const PlacedBand &part = doc.pages[p].bands[1];
            QCOMPARE(part.top, 18.0);
            if (p + 1 < doc.pages.size())
                QCOMPARE(part.part, int(p));
        }
    }
    // Across all pages the lines appear once each and in their original order.
    QCOMPARE(seen, lines);
    // The summary comes after the last piece.
    QCOMPARE(doc.pages.back().texts().last(), QStringLiteral("End"));
}

void TestLayout::emptyRowsPrintTitleHeaderAndSummary()
{
    MemoryRowSource rows = numberedRows(0);
    Section s(QStringLiteral("S"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Title"));
    addLabelBand(s, BandKind::ColumnHeader, 8, QStringLiteral("H"), QStringLiteral("Header"));
    addCodeDetail(s, 5);
    addLabelBand(s, BandKind::Summary, 5, QStringLiteral("Su"), QStringLiteral("Summary"));
    // With no rows the detail never prints, but the other bands still stack from the top: T at
    // 10-20, H at 20-28, Su at 28.
    QCOMPARE(placements(layoutOf({&s})),
             QStringList({QStringLiteral("1:S/T@10.0"), QStringLiteral("1:S/H@20.0"), QStringLiteral("1:S/Su@28.0")}));
}

void TestLayout::titleReadsFirstRowSummaryLastRow_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("hiddenRow"); // the row whose detail band a hook hides; 0: none
    QTest::addColumn<QStringList>("texts");
    // Title and column header show CODE of the first row, the summary CODE of
    // the last row, then SUM(V) and COUNT() over the printed rows.
    QTest::newRow("three rows") << 3 << 0 << words("title R01 header R01 R01 R02 R03 summary R03 6.00 3");
    QTest::newRow("one row") << 1 << 0 << words("title R01 header R01 R01 summary R01 1.00 1");
    // Row 3's detail is hidden, so it drops out of SUM (1 + 2 = 3.00) and COUNT (2). The summary's
    // CODE still reads R03, the last row visited.
    QTest::newRow("last row hidden") << 3 << 3 << words("title R01 header R01 R01 R02 summary R03 3.00 2");
    // With no rows, the CODE fields give empty texts and add no entry, while SUM and COUNT print
    // as zero.
    QTest::newRow("no rows") << 0 << 0 << words("title header summary 0.00 0");
}

void TestLayout::titleReadsFirstRowSummaryLastRow()
{
    QFETCH(int, rowCount);
    QFETCH(int, hiddenRow);
    QFETCH(QStringList, texts);
    MemoryRowSource rows = numberedRows(rowCount);
    ScriptedSection s(QStringLiteral("S"));
    s.setRows(&rows);
    const QRectF codeBox(50, 0, 40, 4);
    addLabelBand(s, BandKind::Title, 5, QStringLiteral("T"), QStringLiteral("title"))
        .add(Element::field(codeBox, QStringLiteral("CODE")));
    addLabelBand(s, BandKind::ColumnHeader, 5, QStringLiteral("H"), QStringLiteral("header"))
        .add(Element::field(codeBox, QStringLiteral("CODE")));
    addCodeDetail(s, 5);
    Band &summary = addLabelBand(s, BandKind::Summary, 5, QStringLiteral("Su"), QStringLiteral("summary"));
    summary.add(Element::field(codeBox, QStringLiteral("CODE")));
    // SUM has the Plain mask and prints two decimals; COUNT has no mask and prints a bare integer.
    summary.add(Element::expression(QRectF(100, 0, 40, 4), QStringLiteral("SUM(V)"), {}, formats::Mask::Plain));
    summary.add(Element::expression(QRectF(150, 0, 40, 4), QStringLiteral("COUNT()")));
    s.onBand = [&](Band &band, BandPrint &control) {
        // The hook reads V from the current row; bands other than details always print.
        control.print = band.kind != BandKind::Detail || rows.value(QStringLiteral("V")).toInt() != hiddenRow;
    };

    const Document doc = layoutOf({&s});
    QCOMPARE(doc.pages.size(), std::size_t(1));
    QCOMPARE(doc.pages[0].texts(), texts);
    // The rows stay on their last row after the section.
    QVERIFY(rows.eof());
    // With no rows, V reads as an empty QVariant.
    QCOMPARE(rows.value(QStringLiteral("V")), rowCount > 0 ? QVariant(rowCount) : QVariant());
}

void TestLayout::dataFieldReadsItsOwnSource()
{
    MemoryRowSource building({QStringLiteral("NOMBRE")}, {{QStringLiteral("Consorcio Lavalle")}});
    // The second source is positioned once, before layout; both detail rows then read its only
    // row.
    building.first();
    MemoryRowSource rows = numberedRows(2);
    Section s(QStringLiteral("S"));
    s.setRows(&rows);
    Band &detail = addCodeDetail(s, 5);
    // Lower-case nombre still finds NOMBRE, and it is read from building, not from the section's
    // rows.
    Element name = Element::field(QRectF(50, 0, 60, 4), QStringLiteral("nombre"));
    name.source = &building;
    detail.add(name);
    // An unknown field prints nothing and does not stop the layout: the expected texts have no
    // entry for it.
    detail.add(Element::field(QRectF(120, 0, 60, 4), QStringLiteral("NO_SUCH_FIELD")));
    QCOMPARE(layoutOf({&s}).pages[0].texts(),
             QStringList({QStringLiteral("R01"), QStringLiteral("Consorcio Lavalle"), QStringLiteral("R02"),
                          QStringLiteral("Consorcio Lavalle")}));
}

void TestLayout::sectionFromLayoutTable()
{
    // How a page family describes its members: plain tables of layout data.
    struct Column {
        double left;
        double width;
        const char16_t *caption;
        const char16_t *field;
        std::optional<formats::Mask> mask;
    };
    static const Column columns[] = {
        {0.9, 9.7, u"Depto.", u"UNIDAD", std::nullopt},
        {29.5, 10.6, u"Pagos", u"PAGOS", formats::Mask::Plain},
        {178.6, 10.1, u"TOTAL", u"REDONDEO", formats::Mask::Plain},
    };
    MemoryRowSource rows({QStringLiteral("UNIDAD"), QStringLiteral("PAGOS"), QStringLiteral("REDONDEO")},
                         {{QStringLiteral("1A"), 1500.0, 2300.5}, {QStringLiteral("1B"), 0.0, 1999.999}});
    Section s(QStringLiteral("Prorrateo"));
    s.setRows(&rows);
    Band &header = s.addBand(Band{.kind = BandKind::ColumnHeader,
                                  .name = QStringLiteral("H"),
                                  .height = 18.3,
                                  .background = QColor(0xEA, 0xE1, 0xD8),
                                  .rules = {.bottom = true}});
    Band &detail = s.addBand(Band{.kind = BandKind::Detail, .name = QStringLiteral("D"), .height = 4.8});
    Band &totals = s.addBand(Band{.kind = BandKind::Summary, .name = QStringLiteral("Totales"), .height = 4.8});
    for (const Column &c : columns) {
        header.add(Element{.rect = {c.left, 14.0, c.width, 3},
                           .text = QString::fromUtf16(c.caption),
                           .font = {.pointSize = 7, .bold = true},
                           .align = Align::Center});
        // Masked columns are numbers and are right-aligned; the unmasked column is text and is
        // left-aligned.
        detail.add(Element{.kind = ElementKind::DataField,
                           .rect = {c.left, 0.5, c.width, 3},
                           .text = QString::fromUtf16(c.field),
                           .font = {.pointSize = 6},
                           .align = c.mask ? Align::Right : Align::Left,
                           .mask = c.mask});
        // Only masked columns get a total in the summary band.
        if (c.mask)
            totals.add(Element::expression(QRectF(c.left, 0.5, c.width, 3),
                                           QStringLiteral("SUM(%1)").arg(QString::fromUtf16(c.field)),
                                           FontSpec{.pointSize = 6}, c.mask));
    }
    const Document doc = layoutOf({&s});
    // The Plain mask rounds to two decimals: 1999.999 prints 2000.00. The REDONDEO total is 2300.5
    // + 1999.999 = 4300.499, which prints 4300.50.
    QCOMPARE(
        doc.pages[0].texts(),
        QStringList({QStringLiteral("Depto."), QStringLiteral("Pagos"), QStringLiteral("TOTAL"), QStringLiteral("1A"),
                     QStringLiteral("1500.00"), QStringLiteral("2300.50"), QStringLiteral("1B"), QStringLiteral("0.00"),
                     QStringLiteral("2000.00"), QStringLiteral("1500.00"), QStringLiteral("4300.50")}));
    // The right-most column ends at 10 + 178.6 + 10.1 = 198.7, inside the 200 mm text limit.
    for (const TextRun &run : textRuns(doc.pages[0]))
        QVERIFY(run.rect.right() <= 200.0);
}

void TestLayout::groupHeadersOnChange()
{
    MemoryRowSource rows({QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("V")},
                         {{1, QStringLiteral("x"), QStringLiteral("a")},
                          {1, QStringLiteral("x"), QStringLiteral("b")},
                          {1, QStringLiteral("y"), QStringLiteral("c")},
                          {2, QStringLiteral("y"), QStringLiteral("d")},
                          {2, QStringLiteral("y"), QStringLiteral("e")}});
    Section s(QStringLiteral("S"));
    s.setRows(&rows);
    // Design order: outer group first; the detail comes between them in the list on purpose.
    Band &outer = s.addBand(BandKind::GroupHeader, 5, QStringLiteral("G1"));
    // The outer group breaks on K1.
    outer.groupField = QStringLiteral("K1");
    outer.add(Element::field(QRectF(0, 0, 20, 4), QStringLiteral("K1")));
    Band &detail = s.addBand(BandKind::Detail, 5, QStringLiteral("D"));
    detail.add(Element::field(QRectF(0, 0, 20, 4), QStringLiteral("V")));
    Band &inner = s.addBand(BandKind::GroupHeader, 5, QStringLiteral("G2"));
    inner.groupField = QStringLiteral("k2"); // field names ignore case
    inner.add(Element::field(QRectF(0, 0, 20, 4), QStringLiteral("K2")));

    const Document doc = layoutOf({&s});
    // When K2 changes alone (row 3), only the inner header prints. When K1 changes (row 4), both
    // headers print, though K2 stays y. The outer header comes first, even though the detail sits
    // between the two in the band list.
    QCOMPARE(doc.pages[0].texts(),
             QStringList({QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"),
                          QStringLiteral("y"), QStringLiteral("c"), QStringLiteral("2"), QStringLiteral("y"),
                          QStringLiteral("d"), QStringLiteral("e")}));
}

void TestLayout::subDetailFollowsMasterRows()
{
    MemoryRowSource masters({QStringLiteral("ID"), QStringLiteral("NAME")},
                            {{1, QStringLiteral("Ana")}, {2, QStringLiteral("Beto")}, {3, QStringLiteral("Ciro")}});
    MemoryRowSource lines(
        {QStringLiteral("MID"), QStringLiteral("CONCEPT"), QStringLiteral("AMOUNT")},
        {{1, QStringLiteral("c1"), 10.5}, {3, QStringLiteral("c3"), 7.0}, {1, QStringLiteral("c2"), 4.5}});
    // For each master, lines shows only the rows whose MID equals its ID, in their stored order:
    // c1 then c2 for ID 1, none for ID 2.
    lines.linkTo(&masters, QStringLiteral("ID"), QStringLiteral("MID"));

    Section s(QStringLiteral("Receipts"));
    s.setRows(&masters);
    s.addBand(BandKind::Detail, 5, QStringLiteral("M"))
        .add(Element::field(QRectF(0, 0, 50, 4), QStringLiteral("NAME")));
    Band &header = s.addBand(BandKind::SubDetailHeader, 5, QStringLiteral("H"));
    header.rows = &lines;
    // NAME resolves to the current master's name, even though this band's rows are lines.
    header.add(Element::expression(QRectF(0, 0, 80, 4), QStringLiteral("'Conceptos de ' + NAME")));
    Band &child = s.addBand(BandKind::SubDetail, 5, QStringLiteral("C"));
    child.rows = &lines;
    child.add(Element::field(QRectF(0, 0, 50, 4), QStringLiteral("CONCEPT")));
    child.add(Element::field(QRectF(60, 0, 30, 4), QStringLiteral("AMOUNT"), {}, formats::Mask::Plain));
    Band &footer = s.addBand(BandKind::SubDetailFooter, 5, QStringLiteral("F"));
    footer.rows = &lines;
    footer.add(Element::expression(QRectF(0, 0, 20, 4), QStringLiteral("COUNT()")));
    footer.add(Element::expression(QRectF(60, 0, 30, 4), QStringLiteral("SUM(AMOUNT)"), {}, formats::Mask::Plain));
    Band &summary = s.addBand(BandKind::Summary, 5, QStringLiteral("S"));
    summary.add(Element::expression(QRectF(0, 0, 50, 4), QStringLiteral("COUNT()")));

    const Document doc = layoutOf({&s});
    // Header and footer still print for Beto, who has no lines, with COUNT 0 and SUM 0.00. The
    // summary's COUNT() counts the three master rows.
    QCOMPARE(doc.pages[0].texts(),
             QStringList({QStringLiteral("Ana"), QStringLiteral("Conceptos de Ana"), QStringLiteral("c1"),
                          QStringLiteral("10.50"), QStringLiteral("c2"), QStringLiteral("4.50"), QStringLiteral("2"),
                          QStringLiteral("15.00"), QStringLiteral("Beto"), QStringLiteral("Conceptos de Beto"),
                          QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("Ciro"),
                          QStringLiteral("Conceptos de Ciro"), QStringLiteral("c3"), QStringLiteral("7.00"),
                          QStringLiteral("1"), QStringLiteral("7.00"), QStringLiteral("3")}));
}

void TestLayout::cancelledSectionLeavesNoTrace()
{
    QStringList log;
    ScriptedSection a(QStringLiteral("A"), &log);
    addLabelBand(a, BandKind::Title, 20, QStringLiteral("TA"), QStringLiteral("First"));
    ScriptedSection b(QStringLiteral("B"), &log);
    addLabelBand(b, BandKind::Title, 30, QStringLiteral("TB"), QStringLiteral("Cancelled"));
    addLabelBand(b, BandKind::Summary, 30, QStringLiteral("SB"), QStringLiteral("Cancelled summary"));
    // The before hook cancels section B.
    b.onBefore = [](bool &print) { print = false; };
    ScriptedSection c(QStringLiteral("C"), &log);
    addLabelBand(c, BandKind::Title, 20, QStringLiteral("TC"), QStringLiteral("Third"));

    const Document doc = layoutOf({&a, &b, &c});
    // C starts at 30, right after A's 20 mm title, so B takes no room at all.
    QCOMPARE(placements(doc), QStringList({QStringLiteral("1:A/TA@10.0"), QStringLiteral("1:C/TC@30.0")}));
    // A cancelled section still gets its after hook, but no band or field hooks.
    QCOMPARE(log,
             QStringList({QStringLiteral("A:before"), QStringLiteral("A:band TA"), QStringLiteral("A:field TA"),
                          QStringLiteral("A:after"), QStringLiteral("B:before"), QStringLiteral("B:after"),
                          QStringLiteral("C:before"), QStringLiteral("C:band TC"), QStringLiteral("C:field TC"),
                          QStringLiteral("C:after")}));
}

void TestLayout::hookOrder()
{
    QStringList log;
    MemoryRowSource rows = numberedRows(2);
    ScriptedSection s(QStringLiteral("S"), &log);
    s.setRows(&rows);
    // Listed out of printing order: the engine prints by kind.
    addLabelBand(s, BandKind::PageFooter, 5, QStringLiteral("P"), QStringLiteral("Foot"));
    addLabelBand(s, BandKind::Summary, 5, QStringLiteral("Su"), QStringLiteral("Sum"));
    Band &detail = addCodeDetail(s, 5);
    detail.elements.push_back(Element::rectangle(QRectF(0, 0, 5, 5), Qt::red)); // no field hook for shapes
    addLabelBand(s, BandKind::ColumnHeader, 5, QStringLiteral("H"), QStringLiteral("Head"));
    addLabelBand(s, BandKind::Title, 5, QStringLiteral("T"), QStringLiteral("Title"));

    layoutOf({&s});
    // Bands print by kind: title, header, each detail, summary, then page footer, with before and
    // after around them. The detail logs only its code field.
    QCOMPARE(log,
             QStringList({QStringLiteral("S:before"), QStringLiteral("S:band T"), QStringLiteral("S:field T"),
                          QStringLiteral("S:band H"), QStringLiteral("S:field H"), QStringLiteral("S:band D"),
                          QStringLiteral("S:field code"), QStringLiteral("S:band D"), QStringLiteral("S:field code"),
                          QStringLiteral("S:band Su"), QStringLiteral("S:field Su"), QStringLiteral("S:band P"),
                          QStringLiteral("S:field P"), QStringLiteral("S:after")}));
}

void TestLayout::bandHookHidesAndColoursBands()
{
    MemoryRowSource rows = numberedRows(5);
    ScriptedSection s(QStringLiteral("S"));
    s.setRows(&rows);
    Band &detail = addCodeDetail(s, 5);
    // The hook overwrites this background for each detail that prints.
    detail.background = Qt::white;
    Band &summary = s.addBand(BandKind::Summary, 5, QStringLiteral("Su"));
    summary.add(Element::expression(QRectF(0, 0, 50, 4), QStringLiteral("SUM(V)")));
    summary.add(Element::expression(QRectF(60, 0, 50, 4), QStringLiteral("COUNT()")));
    int counter = 0;
    s.onBand = [&](Band &band, BandPrint &control) {
        if (band.kind != BandKind::Detail)
            return;
        const int v = rows.value(QStringLiteral("V")).toInt();
        // Hides the rows where V is 2 or 4; the colour counter advances only for printed rows.
        control.print = v != 2 && v != 4;
        if (control.print)
            band.background = ++counter % 2 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white);
    };

    const Document doc = layoutOf({&s});
    // The summary sees only printed rows: SUM(V) = 1 + 3 + 5 = 9 and COUNT() = 3. Neither has a
    // mask, so they print as plain integers.
    QCOMPARE(doc.pages[0].texts(),
             QStringList({QStringLiteral("R01"), QStringLiteral("R03"), QStringLiteral("R05"), QStringLiteral("9"),
                          QStringLiteral("3")}));
    // Each band's background is the first box after its clip starts.
    QList<QColor> fills;
    // Starts at -1 so that the very first item already counts as a new clip.
    int lastClip = -1;
    for (const PageItem &item : doc.pages[0].items) {
        // std::get throws if the first item of a clip is not a BoxRun, so the test also checks
        // that the background box comes first.
        if (item.clip != lastClip) {
            lastClip = item.clip;
            fills << std::get<BoxRun>(item.primitive).fill;
        }
    }
    // The counter gives 1 for grey, 2 for white and 3 for grey across rows 1, 3 and 5.
    QCOMPARE(fills.mid(0, 3), QList<QColor>({QColor(0xF0, 0xF0, 0xF0), QColor(Qt::white), QColor(0xF0, 0xF0, 0xF0)}));
    // Three 5 mm details from 10 put the summary at 25: hidden bands take no room.
    QCOMPARE(findBand(doc, QStringLiteral("Su"))->top, 25.0);
}

void TestLayout::fieldHookRewritesText()
{
    ScriptedSection s(QStringLiteral("S"));
    addLabelBand(s, BandKind::Title, 5, QStringLiteral("A"), QStringLiteral("original"));
    addLabelBand(s, BandKind::Title, 5, QStringLiteral("B"), QStringLiteral("dropped"));
    Element hidden = Element::label(QRectF(0, 0, 10, 4), QStringLiteral("hidden"));
    hidden.name = QStringLiteral("C");
    // An invisible element is neither offered to the field hook nor printed.
    hidden.visible = false;
    // bands().back() is band B, added just above.
    s.bands().back().add(hidden);
    QStringList fieldHooks;
    // Rewrites A's text and clears every other text the hook is given.
    s.onField = [&](Element &element, QString &text) {
        fieldHooks << element.name;
        if (element.name == QLatin1String("A"))
            text = QStringLiteral("rewritten");
        else
            text.clear();
    };
    const Document doc = layoutOf({&s});
    // B's cleared text yields no run, and C never appears.
    QCOMPARE(doc.pages[0].texts(), QStringList({QStringLiteral("rewritten")}));
    QCOMPARE(fieldHooks, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(doc.pages[0].bands.size(), std::size_t(2)); // an empty text still keeps its band
}

void TestLayout::pageBreakFromBandHook()
{
    MemoryRowSource rows = numberedRows(5);
    ScriptedSection s(QStringLiteral("S"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::ColumnHeader, 8, QStringLiteral("H"), QStringLiteral("Header"));
    addCodeDetail(s, 10);
    s.onBand = [&](Band &band, BandPrint &control) {
        // Asks for a page break before the detail of row 3.
        control.newPage = band.kind == BandKind::Detail && rows.value(QStringLiteral("V")).toInt() == 3;
    };
    const Document doc = layoutOf({&s});
    // Rows 1 and 2 fill page 1. Row 3's detail starts page 2 at 18, below a repeated header at 10.
    QCOMPARE(placements(doc),
             QStringList({QStringLiteral("1:S/H@10.0"), QStringLiteral("1:S/D@18.0"), QStringLiteral("1:S/D@28.0"),
                          QStringLiteral("2:S/H@10.0"), QStringLiteral("2:S/D@18.0"), QStringLiteral("2:S/D@28.0"),
                          QStringLiteral("2:S/D@38.0")}));
    QCOMPARE(doc.pages[1].texts().at(1), QStringLiteral("R03"));
}

void TestLayout::pageBreakOnFreshPageAddsNoPage()
{
    ScriptedSection s(QStringLiteral("S"));
    addLabelBand(s, BandKind::Title, 27, QStringLiteral("T"), QStringLiteral("Sheet"));
    // Asks for a page break before every band, including the first on a blank page.
    s.onBand = [](Band &, BandPrint &control) { control.newPage = true; };
    const Document doc = layoutOf({&s, &s});
    // The first sheet is at the top of the first page; the second asks for a new one.
    QCOMPARE(placements(doc), QStringList({QStringLiteral("1:S/T@10.0"), QStringLiteral("2:S/T@10.0")}));
}

void TestLayout::pageFooterOnlyAtDocumentEnd_data()
{
    QTest::addColumn<double>("contentHeight");
    QTest::addColumn<int>("footerPage");
    QTest::addColumn<double>("lastTop"); // of the last content band, on the footer's page
    // Footers: 11.9 + 12.2 mm, so the last page keeps 262.9 to 287 free.
    QTest::newRow("room left") << 50.0 << 1 << 10 + 2 * 50.0;
    // Three bands of 252.9/3 mm end exactly at 262.9, where the footers start.
    QTest::newRow("exactly enough room") << 252.9 / 3 << 1 << 10 + 2 * 252.9 / 3;
    // The last content band would end in the footers' room: it moves to a
    // new page with them, never leaving them alone on a page.
    QTest::newRow("no room: the last band moves with the footer") << 260.0 / 3 << 2 << 10.0;
}

void TestLayout::pageFooterOnlyAtDocumentEnd()
{
    QFETCH(double, contentHeight);
    QFETCH(int, footerPage);
    QFETCH(double, lastTop);
    ScriptedSection one(QStringLiteral("One")), two(QStringLiteral("Two")), three(QStringLiteral("Three"));
    addLabelBand(one, BandKind::Title, contentHeight, QStringLiteral("T1"), QStringLiteral("One"));
    addLabelBand(two, BandKind::Title, contentHeight, QStringLiteral("T2"), QStringLiteral("Two"));
    addLabelBand(three, BandKind::Title, contentHeight, QStringLiteral("T3"), QStringLiteral("Three"));
    ScriptedSection footer(QStringLiteral("F"));
    addLabelBand(footer, BandKind::PageFooter, 11.9, QStringLiteral("Credit"), QStringLiteral("Credit"));
    addLabelBand(footer, BandKind::PageFooter, 12.2, QStringLiteral("Notice"), QStringLiteral("Notice"));
    int footerAfterPrints = 0;
    footer.onAfter = [&] { ++footerAfterPrints; };

    // The footer section follows every content section. Its bands are placed only once, on the
    // last page, but its after hook runs for all three passes.
    const Document doc = layoutOf({&one, &footer, &two, &footer, &three, &footer});
    QCOMPARE(int(doc.pages.size()), footerPage);
    QCOMPARE(footerAfterPrints, 3);
    const QStringList texts = pageTexts(doc);
    QCOMPARE(texts.filter(QStringLiteral("Credit")), QStringList({QStringLiteral("%1:Credit").arg(footerPage)}));
    QCOMPARE(texts.filter(QStringLiteral("Notice")), QStringList({QStringLiteral("%1:Notice").arg(footerPage)}));
    int page = 0;
    // Footers stack against the bottom: Credit starts at 287 − (11.9 + 12.2) = 262.9, and Notice
    // ends at 287.
    QCOMPARE(findBand(doc, QStringLiteral("Credit"), &page)->top, 287 - 24.1);
    QCOMPARE(page, footerPage);
    const PlacedBand *notice = findBand(doc, QStringLiteral("Notice"));
    QCOMPARE(notice->top + notice->height, 287.0);
    QCOMPARE(findBand(doc, QStringLiteral("T3"), &page)->top, lastTop);
    QCOMPARE(page, footerPage);
}

void TestLayout::lastSectionFootsEveryPageItEnds()
{
    MemoryRowSource first = numberedRows(30, QStringLiteral("A"));
    MemoryRowSource last = numberedRows(40, QStringLiteral("B"));
    Section s1(QStringLiteral("S1"));
    s1.setRows(&first);
    addCodeDetail(s1, 10);
    Section s2(QStringLiteral("L"));
    s2.setRows(&last);
    addLabelBand(s2, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Last"));
    addCodeDetail(s2, 10);
    addLabelBand(s2, BandKind::PageFooter, 10, QStringLiteral("PF"), QStringLiteral("Foot"));

    const Document doc = layoutOf({&s1, &s2});
    // S1: 27 rows on page 1, 3 on page 2 (10 to 40); L from 40 with 277 as its
    // limit: title, 22 rows, then 18 rows on page 3.
    QCOMPARE(doc.pages.size(), std::size_t(3));
    // L's page footer sits at 287 − 10 = 277 on pages 2 and 3, where L prints. Page 1 holds only
    // S1 and gets none.
    QCOMPARE(placements(doc).filter(QStringLiteral("/PF@")),
             QStringList({QStringLiteral("2:L/PF@277.0"), QStringLiteral("3:L/PF@277.0")}));
    for (const Page &page : doc.pages) {
        for (const PlacedBand &b : page.bands) {
            // L's details stop at the top of L's own footer rather than at 287.
            if (b.kind == BandKind::Detail && b.section == QLatin1String("L"))
                QVERIFY(b.top + b.height <= 277.0 + 1e-9);
        }
    }
    // Page 2 took L's rows 1 to 22, so page 3 opens with B23.
    QCOMPARE(doc.pages[2].texts().first(), QStringLiteral("B23"));
}

void TestLayout::summaryAgainstBottomMargin_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("summaryPage");
    QTest::newRow("section ends on page 1") << 3 << 1;
    // 20 rows end at 279.6 mm: no room for 13.2 mm above the bottom margin.
    QTest::newRow("summary does not fit below the rows") << 20 << 2;
}

void TestLayout::summaryAgainstBottomMargin()
{
    QFETCH(int, rowCount);
    QFETCH(int, summaryPage);
    MemoryRowSource rows = numberedRows(rowCount);
    Section notes(QStringLiteral("Notes"));
    notes.setRows(&rows);
    addLabelBand(notes, BandKind::Title, 15.6, QStringLiteral("T"), QStringLiteral("NOTAS"));
    addCodeDetail(notes, 12.7);
    // alignToBottom puts the summary's bottom on the bottom margin.
    addLabelBand(notes, BandKind::Summary, 13.2, QStringLiteral("Su"), QStringLiteral("Aviso")).alignToBottom = true;
    Section next(QStringLiteral("Next"));
    addLabelBand(next, BandKind::Title, 10, QStringLiteral("N"), QStringLiteral("Next"));

    const Document doc = layoutOf({&notes, &next});
    int page = 0;
    // Top 287 − 13.2 = 273.8. With 20 rows the details end at 279.6, past that top, so the summary
    // goes to page 2.
    QCOMPARE(findBand(doc, QStringLiteral("Su"), &page)->top, 287 - 13.2);
    QCOMPARE(page, summaryPage);
    // The next section starts on a fresh page after a bottom-aligned summary.
    QCOMPARE(findBand(doc, QStringLiteral("N"), &page)->top, 10.0);
    QCOMPARE(page, summaryPage + 1);
}

void TestLayout::sameSectionTwice()
{
    MemoryRowSource rows = numberedRows(2);
    ScriptedSection s(QStringLiteral("S"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Title"));
    addCodeDetail(s, 5);
    s.addBand(BandKind::Summary, 5, QStringLiteral("Su"))
        .add(Element::expression(QRectF(0, 0, 50, 4), QStringLiteral("SUM(V)"), {}, formats::Mask::Plain));
    int afterPrints = 0;
    s.onAfter = [&] { ++afterPrints; };

    // The same section is laid out twice in a row.
    const Document doc = layoutOf({&s, &s});
    QCOMPARE(afterPrints, 2);
    // The second pass starts its rows again and its SUM from 0, so 3.00 prints both times.
    QCOMPARE(
        doc.pages[0].texts(),
        QStringList({QStringLiteral("Title"), QStringLiteral("R01"), QStringLiteral("R02"), QStringLiteral("3.00"),
                     QStringLiteral("Title"), QStringLiteral("R01"), QStringLiteral("R02"), QStringLiteral("3.00")}));
    // The second title starts at 10 + 10 + 5 + 5 + 5 = 35.
    QCOMPARE(findBand(doc, QStringLiteral("T"), nullptr, 1)->top, 35.0);
}

void TestLayout::collectorFillsSectionsAtEachLayout()
{
    Section s(QStringLiteral("S"));
    addLabelBand(s, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Title"));
    CompositeReport report;
    int calls = 0;
    // The collector runs at the start of every layout() and adds the sections afresh.
    report.setCollector([&](CompositeReport &r) {
        ++calls;
        r.addSection(&s);
        r.addSection(&s);
    });
    QCOMPARE(report.layout().pages[0].texts().size(), 2);
    // The second layout again gives two texts, not four, so sections added by an earlier call are
    // not kept.
    QCOMPARE(report.layout().pages[0].texts().size(), 2);
    QCOMPARE(calls, 2);
}

void TestLayout::alignmentAndAlignToBand()
{
    const FontSpec font{QStringLiteral("Arial"), 9};
    const QString text = QStringLiteral("Texto");
    const double width = textWidth(font, text);
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Title, 30, QStringLiteral("T"));
    Element right = Element::label(QRectF(50, 0, 79.4, 4), text, font);
    right.align = Align::Right;
    // alignToBand aligns to the band's right edge (200) instead of the box's right edge (10 + 50 +
    // 79.4 = 139.4).
    right.alignToBand = true;
    band.add(right);
    Element centre = Element::label(QRectF(0, 5, 40, 4), text, font);
    centre.align = Align::Center;
    band.add(centre);
    Element left = Element::label(QRectF(63.5, 10, 40, 4), text, font);
    band.add(left);

    const QList<TextRun> runs = textRuns(layoutOf({&s}).pages[0]);
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].rect.right(), 200.0);
    // Centred in its 40 mm box, so the run starts half the spare width in from the box's left
    // edge.
    QCOMPARE(runs[1].rect.left(), 10 + (40 - width) / 2);
    QCOMPARE(runs[2].rect.left(), 10 + 63.5);
    // The baseline is the band top (10) plus the element top (10) plus the font's ascent.
    QCOMPARE(runs[2].baseline.y(), 10 + 10 + lineMetrics(font).ascent);
}

// A text wider than its box is written smaller, whole and inside the box,
// at its alignment; one that fits keeps its size.
void TestLayout::shrinkToFitKeepsTheTextWhole()
{
    const FontSpec font{QStringLiteral("Arial"), 6};
    const QString wide = QStringLiteral("12345678,90");
    const QString fits = QStringLiteral("1,00");
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Title, 30, QStringLiteral("T"));
    for (const QString &text : {wide, fits}) {
        // Both 9.5 mm boxes start at x = 20, so their right edge is 10 + 20 + 9.5 = 39.5 on the
        // page.
        Element e = Element::label(QRectF(20, text == wide ? 0 : 5, 9.5, 3), text, font);
        e.align = Align::Right;
        e.shrinkToFit = true;
        band.add(e);
    }

    const QList<TextRun> runs = textRuns(layoutOf({&s}).pages[0]);
    QCOMPARE(runs.size(), 2);
    QVERIFY(textWidth(font, wide) > 9.5);
    QCOMPARE(runs[0].text, wide);
    QVERIFY(runs[0].font.pointSize < font.pointSize);
    QVERIFY(runs[0].rect.width() <= 9.5 + 1e-6);
    // Shrunk to within half a millimetre of the box width, not smaller than needed.
    QVERIFY(runs[0].rect.width() > 9.5 - 0.5);
    // Right alignment keeps the right edge at 39.5 after shrinking.
    QVERIFY(qAbs(runs[0].rect.right() - (10 + 29.5)) < 1e-6);
    QCOMPARE(runs[1].font.pointSize, font.pointSize);
}

void TestLayout::expressions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // Row values: A = 1.5, B = 2, T = "casa", N empty; aggregates after the rows 1.5 and 2.5 of A.
    QTest::newRow("field") << QStringLiteral("A") << QStringLiteral("2.5");
    // Evaluated on the second row: 2.5 + 2 × 2 = 6.5.
    QTest::newRow("precedence") << QStringLiteral("A + B * 2") << QStringLiteral("6.5");
    QTest::newRow("parentheses") << QStringLiteral("(A + B) * 2") << QStringLiteral("9");
    // −2.5 − (−2) = −0.5.
    QTest::newRow("unary minus") << QStringLiteral("-A - -B") << QStringLiteral("-0.5");
    QTest::newRow("division") << QStringLiteral("B / 4") << QStringLiteral("0.5");
    QTest::newRow("division by zero is empty") << QStringLiteral("A / (B - 2)") << QString();
    QTest::newRow("text join") << QStringLiteral("T + ' de ' + 'Juan''s'") << QStringLiteral("casa de Juan's");
    QTest::newRow("number joined to text") << QStringLiteral("'n=' + B") << QStringLiteral("n=2");
    QTest::newRow("empty field is zero") << QStringLiteral("N + 1") << QStringLiteral("1");
    QTest::newRow("sum") << QStringLiteral("SUM(A)") << QStringLiteral("4");
    // (0.5 + 1.5) × 100 = 200.
    QTest::newRow("sum of expression times 100") << QStringLiteral("sum(A - 1) * 100") << QStringLiteral("200");
    QTest::newRow("count") << QStringLiteral("COUNT()") << QStringLiteral("2");
    QTest::newRow("two aggregates") << QStringLiteral("SUM(A) / COUNT()") << QStringLiteral("2");
    // The dotted name reads the column literally named Tabla.B (7), not column B (2).
    QTest::newRow("table-qualified field") << QStringLiteral("Tabla.B") << QStringLiteral("7");
}

void TestLayout::expressions()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    MemoryRowSource rows(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("Tabla.B")},
        {{1.5, 2, QStringLiteral("casa"), QVariant(), 7}, {2.5, 2, QStringLiteral("casa"), QVariant(), 7}});
    const Expression e = Expression::parse(source);
    std::vector<double> aggregates;
    // accumulate feeds each row into aggregates; evaluate then combines these totals with the
    // current row's fields.
    for (rows.first(); !rows.eof(); rows.next())
        e.accumulate(&rows, aggregates);
    // Moves to the second row, so plain fields read A = 2.5.
    rows.first();
    rows.next();
    QCOMPARE(valueText(e.evaluate(&rows, aggregates), std::nullopt), expected);
}

void TestLayout::expressionSyntaxErrors_data()
{
    QTest::addColumn<QString>("source");
    // The position is 1-based, and an error at the end points one past the last character: 6 for
    // the five characters of SUM(A.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("open call") << QStringLiteral("SUM(A") << 6 << QStringLiteral("falta \")\"");
    QTest::newRow("dangling operator") << QStringLiteral("A +") << 4 << QStringLiteral("falta un valor al final");
    QTest::newRow("unknown function") << QStringLiteral("1 + FOO(1)") << 5
                                      << QStringLiteral("función desconocida \"FOO\"");
    QTest::newRow("open text") << QStringLiteral("'abc") << 5 << QStringLiteral("texto sin cerrar");
    // Points at the inner SUM, at position 5.
    QTest::newRow("nested aggregate") << QStringLiteral("SUM(SUM(A))") << 5
                                      << QStringLiteral("un SUM o COUNT dentro de otro");
    QTest::newRow("stray character") << QStringLiteral("A # B") << 3 << QStringLiteral("no se esperaba \"#\"");
    QTest::newRow("two values") << QStringLiteral("A B") << 3 << QStringLiteral("no se esperaba \"B\"");
}

void TestLayout::expressionSyntaxErrors()
{
    QFETCH(QString, source);
    QFETCH(int, position);
    QFETCH(QString, message);
    try {
        Expression::parse(source);
        QFAIL("no error");
    } catch (const Expression::SyntaxError &e) {
        QCOMPARE(e.message, message);
        QCOMPARE(e.position, position);
    }
}

void TestLayout::layoutErrorNamesTheElement()
{
    QStringList log;
    ScriptedSection s(QStringLiteral("Sec"), &log);
    Band &summary = s.addBand(BandKind::Summary, 5, QStringLiteral("Sum"));
    Element total = Element::expression(QRectF(0, 0, 20, 4), QStringLiteral("SUM(V"));
    total.name = QStringLiteral("Total");
    summary.add(total);
    CompositeReport report;
    report.addSection(&s);
    try {
        report.layout();
        QFAIL("no error");
    } catch (const ReportError &e) {
        // The message gives the section, the band kind and name, the element, then the
        // expression's error with its position.
        QCOMPARE(e.message(),
                 QStringLiteral("sección \"Sec\", banda resumen \"Sum\", elemento \"Total\": "
                                "expresión \"SUM(V\", posición 6: falta \")\""));
    }
    // The failure comes before any band hook, yet the section's after hook still runs.
    QCOMPARE(log, QStringList({QStringLiteral("Sec:before"), QStringLiteral("Sec:after")}));
    // exportPdf reports the same failure as a Status instead of throwing, and the error still
    // names the element.
    const Status refused = report.exportPdf(QDir::temp().filePath(QStringLiteral("never-written.pdf")));
    QVERIFY(!refused);
    QVERIFY(refused.error().contains(QLatin1String("elemento \"Total\"")));
}

void TestLayout::structureErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows"); // 0: none, 1: the section's rows, 2: other rows
    QTest::addColumn<bool>("withSubDetail");
    QTest::addColumn<QString>("message");
    QTest::newRow("group header without field") << int(BandKind::GroupHeader) << 0 << false
                                                << QStringLiteral("un encabezado de grupo necesita su campo de grupo");
    QTest::newRow("sub-detail without rows")
        << int(BandKind::SubDetail) << 0 << false << QStringLiteral("una banda de subdetalle necesita sus filas");
    QTest::newRow("sub-detail on the section's rows")
        << int(BandKind::SubDetail) << 1 << false
        << QStringLiteral("un subdetalle no puede recorrer las filas de su propia sección");
    QTest::newRow("sub-detail header alone")
        << int(BandKind::SubDetailHeader) << 2 << false
        << QStringLiteral("ninguna banda de subdetalle recorre las filas de este encabezado o pie");
    QTest::newRow("sub-detail footer on other rows")
        << int(BandKind::SubDetailFooter) << 2 << true
        << QStringLiteral("ninguna banda de subdetalle recorre las filas de este encabezado o pie");
}

void TestLayout::structureErrors()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(bool, withSubDetail);
    QFETCH(QString, message);
    // Three separate sources, so the rows 1 and 2 cases point the band at its own section's rows
    // or at other rows.
    MemoryRowSource master = numberedRows(1), other = numberedRows(1), child = numberedRows(1);
    QStringList log;
    ScriptedSection s(QStringLiteral("S"), &log);
    s.setRows(&master);
    // With a sub-detail on child rows present, a footer on other rows must still be refused.
    if (withSubDetail)
        s.addBand(BandKind::SubDetail, 5, QStringLiteral("C")).rows = &child;
    Band &band = s.addBand(BandKind(kind), 5, QStringLiteral("B"));
    // Maps the rows column to null, to the section's own rows, or to other.
    band.rows = rows == 0 ? nullptr : rows == 1 ? &master : &other;
    try {
        layoutOf({&s});
        QFAIL("no error");
    } catch (const ReportError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("sección \"S\", banda %1 \"B\": %2").arg(bandKindName(BandKind(kind)), message));
    }
    // Structure errors come before any band hook prints, yet the after hook still runs.
    QCOMPARE(log, QStringList({QStringLiteral("S:before"), QStringLiteral("S:after")}));
}

void TestLayout::valueTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("mask"); // -1: none
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QVariant() << int(formats::Mask::Plain) << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("Juzgado 3")) << -1 << QStringLiteral("Juzgado 3");
    QTest::newRow("integer") << QVariant(305) << -1 << QStringLiteral("305");
    QTest::newRow("double, no mask") << QVariant(1234.5) << -1 << QStringLiteral("1234.5");
    QTest::newRow("#0.00") << QVariant(1234.5) << int(formats::Mask::Plain) << QStringLiteral("1234.50");
    QTest::newRow("$ #,##0.00") << QVariant(1234.5) << int(formats::Mask::DollarGrouped)
                                << QStringLiteral("$ 1,234.50");
    QTest::newRow("0.00% of an integer") << QVariant(3) << int(formats::Mask::Percent2) << QStringLiteral("3.00%");
    QTest::newRow("money exactly") << QVariant::fromValue(Money::fromUnits(12345)) << int(formats::Mask::Plain)
                                   << QStringLiteral("1.23");
    QTest::newRow("date") << QVariant(QDate(2015, 1, 31)) << -1
                          << QLocale::c().toString(QDate(2015, 1, 31), QLocale::ShortFormat);
}

void TestLayout::valueTexts()
{
    QFETCH(QVariant, value);
    QFETCH(int, mask);
    QFETCH(QString, expected);
    // A mask of -1 means no mask at all.
    const std::optional<formats::Mask> m = mask < 0 ? std::nullopt : std::optional(formats::Mask(mask));
    QCOMPARE(valueText(value, m, QLocale::c()), expected);
}

void TestLayout::barcodeCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("digits"); // empty: not a bar-code caption
    QTest::newRow("pairs") << barcodeCaption(QStringLiteral("0123456789")) << QStringLiteral("0123456789");
    QTest::newRow("odd length gets a leading zero") << barcodeCaption(QStringLiteral("123")) << QStringLiteral("0123");
    QTest::newRow("00 and 99") << barcodeCaption(QStringLiteral("0099")) << QStringLiteral("0099");
    QTest::newRow("Windows-1252 decoded") << cp1252::decode(QByteArray("(\x82\x99\xE5)")) << QStringLiteral("002399");
    QTest::newRow("empty caption") << QString() << QString();
    // A start character with no closing parenthesis is not a caption.
    QTest::newRow("no stop") << QStringLiteral("(") + QChar(char16_t(140)) << QString();
    // Plain digits between the parentheses are not bar-code characters.
    QTest::newRow("plain text") << QStringLiteral("(12)") << QString();
    // A caption with no pairs gives no digits.
    QTest::newRow("start and stop only") << QStringLiteral("()") << QString();
}

void TestLayout::barcodeCaptions()
{
    QFETCH(QString, caption);
    QFETCH(QString, digits);
    const std::optional<QString> decoded = barcodeDigits(caption);
    QCOMPARE(decoded.value_or(QString()), digits);
    // has_value must be true exactly when digits are expected, so an empty result never counts as
    // decoded.
    QCOMPARE(decoded.has_value(), !digits.isEmpty());
}

void TestLayout::barcodeBars()
{
    const double x = barcodeModuleWidth(15);
    // 15 pt converted to millimetres (× 25.4 / 72) and divided by the 18 modules of a digit pair.
    QCOMPARE(x, 15 * 25.4 / 72 / 18);
    // Start (4 modules), 18 modules per digit pair, stop (5 modules).
    const std::vector<QRectF> bars = interleaved2of5Bars(QStringLiteral("1234"), x, 8);
    QVERIFY(!bars.empty());
    QCOMPARE(bars.front().left(), 0.0);
    // Two pairs make 4 + 2 × 18 + 5 = 45 modules from the left edge.
    QVERIFY(qAbs(bars.back().right() - 45 * x) < 1e-9);
    for (const QRectF &bar : bars) {
        QCOMPARE(bar.height(), 8.0);
        const double modules = bar.width() / x;
        // Every bar is narrow (1 module) or wide (3 modules).
        QVERIFY(qAbs(modules - 1) < 1e-6 || qAbs(modules - 3) < 1e-6);
    }
    // An odd number of digits, or any non-digit, gives no bars.
    QVERIFY(interleaved2of5Bars(QStringLiteral("123"), x, 8).empty());
    QVERIFY(interleaved2of5Bars(QStringLiteral("12a4"), x, 8).empty());

    // A label in the bar-code font lays out as bars, right-aligned in its box.
    Section s(QStringLiteral("Slip"));
    Element code = Element::label(QRectF(100, 2, 80, 9), barcodeCaption(QStringLiteral("1234")),
                                  FontSpec{QStringLiteral("I25HRd"), 15});
    code.align = Align::Right;
    s.addBand(BandKind::Detail, 12, QStringLiteral("D")).add(code);
    const Document doc = layoutOf({&s});
    const BarcodeRun *run = nullptr;
    for (const PageItem &item : doc.pages[0].items) {
        if (const auto *b = std::get_if<BarcodeRun>(&item.primitive))
            run = b;
    }
    QVERIFY(run);
    QCOMPARE(run->digits, QStringLiteral("1234"));
    // Right-aligned in its box: 10 + 100 + 80 = 190.
    QVERIFY(qAbs(run->rect.right() - 190) < 1e-9);
    // The band top (10) plus the element top (2).
    QCOMPARE(run->rect.top(), 12.0);
    QCOMPARE(run->bars.size(), bars.size());
    // A bar-code label leaves no text run on the page.
    QVERIFY(doc.pages[0].texts().isEmpty());
}

void TestLayout::previewPaintsColoursRulesAndTransparency()
{
    const QColor beige(0xEA, 0xE1, 0xD8), teal(0x40, 0x80, 0x80), red(Qt::red);
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Title, 20, QStringLiteral("T"));
    band.background = beige;
    band.rules.bottom = true;
    band.rules.color = teal;
    band.rules.width = 1.0;
    Element own = Element::label(QRectF(10, 5, 40, 10), QStringLiteral("."));
    own.transparent = false; // paints its own white box
    band.add(own);
    band.add(Element::label(QRectF(60, 5, 40, 10), QStringLiteral("."))); // shows the band
    band.add(Element::rectangle(QRectF(110, 5, 40, 10), teal));
    band.add(Element::label(QRectF(110, 5, 40, 10), QStringLiteral("."))); // shows the rectangle
    band.add(Element::line(QPointF(160, 2), QPointF(160, 18), red, 1.0));
    Band &second = s.addBand(BandKind::Title, 20, QStringLiteral("T2"));
    second.background = QColor(); // no fill: the page shows through
    second.rules = Rules{.top = true, .left = true, .right = true, .color = red, .width = 1.0};
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    second.add(Element::picture(QRectF(80, 5, 20, 10), blue));

    const Document doc = layoutOf({&s});
    // Renders the first page at 96 dpi.
    const QImage image = renderPage(doc, 0, 96);
    // A4 is 210 × 297 mm, converted at 96 pixels per inch.
    QCOMPARE(image.size(), QSize(qRound(210 / 25.4 * 96), qRound(297 / 25.4 * 96)));
    // Converts millimetres to a pixel, truncating toward the top left.
    const auto at = [&](double xMm, double yMm) {
        return image.pixelColor(int(xMm / 25.4 * 96), int(yMm / 25.4 * 96));
    };
    // Page coordinates: the band starts at (10, 10).
    QCOMPARE(at(10 + 35, 10 + 12), QColor(Qt::white));
    QCOMPARE(at(10 + 85, 10 + 12), beige);
    QCOMPARE(at(10 + 135, 10 + 12), teal);
    QCOMPARE(at(10 + 100, 10 + 19.5), teal); // bottom rule
    QCOMPARE(at(10 + 160, 10 + 10), red);    // line
    // Above the elements, which start 5 mm down, the band's beige shows.
    QCOMPARE(at(10 + 100, 10 + 2), beige);
    // The margin outside every band stays white.
    QCOMPARE(at(5, 5), QColor(Qt::white)); // margin
    // Second band, 30 to 50 mm: rules on three edges, an image, no background.
    QCOMPARE(at(100, 30.5), red);
    QCOMPARE(at(10.5, 40), red);
    QCOMPARE(at(199.5, 40), red);
    // This band has no bottom rule and no background, so the page's white shows.
    QCOMPARE(at(100, 49.5), QColor(Qt::white));
    QCOMPARE(at(60, 40), QColor(Qt::white));
    // The picture covers 90 to 110 mm across and 35 to 45 mm down on the page.
    QCOMPARE(at(10 + 90, 30 + 10), QColor(Qt::blue));
}

IRVALTA_TEST(TestLayout)

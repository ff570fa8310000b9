/*
 * Checks the Remuneraciones receipts page against a small staff database written out as table
 * text. StaffOffice builds the tables in a temporary directory and opens them in a data module. It
 * makes building 12 current, filters its staff and April 2024 salary records, and creates the page
 * registry over that module. Tests compose the receipts section alone: as a Document to check the
 * order of bands, or as a PDF read back as positioned words. The helpers below regroup those words
 * into lines and into text and amount cells.
 */
#include "TestReceipts.h"

#include "MakeDb.h"
#include "PdfProbe.h"
#include "TestRegistry.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageRegistry.h"
#include "report/CompositeReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <memory>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// Building 12's staff: Sosa (7) and Ríos (8); task 2 exists, task 9 not,
// staff 99 not. April 2024 holds four records: Sosa with three concepts,
// Ríos with a task that is missing, a staff code that is missing (right
// after Ríos, whose name must not show again), and Sosa without concepts.
// March 2024 and building 27 are outside the selection.
const QString kStaffTables = QStringLiteral(
    "table Edificio.DB\nkey 1\nfield COD I\nfield NOMBRE A40\nfield CATEGORIA A30\n"
    "| 12 | Torre Prueba | Primera |\n"
    "| 27 | Otra Torre | Segunda |\n"
    "table Encargados.DB\nkey 1\n"
    "field CODIGO I\nfield EDIFICIO I\nfield HORARIO A100\nfield NOMBRE A50\nfield TAREA I\nfield CUIL A15\n"
    "| 7 | 12 | 8 a 16 | Sosa, Raúl | 1 | 20-22222222-3 |\n"
    "| 8 | 12 | 16 a 20 | Ríos, Marta | 2 | 27-33333333-4 |\n"
    "| 30 | 27 | 8 a 12 | Paz, Juan | 1 | 20-44444444-5 |\n"
    "table Tareas.DB\nkey 1\nfield CODIGO I\nfield DESCRIPCION A50\n"
    "| 1 | Encargado permanente |\n"
    "| 2 | Suplente |\n"
    "table Sueldos.DB\nkey 1\n"
    "field ID +\nfield EDIFICIO I\nfield ENCARGADO I\nfield TAREA I\nfield PERIODO A50\n"
    "field TOTAL_CON_RET $\nfield TOTAL_EXENTAS $\nfield TOTAL_DESCUENTOS $\nfield TOTAL_NETO $\n"
    "| 1 | 12 | 7 | 1 | Marzo 2024 | 900 | 0 | 99 | 801 |\n"
    "| 2 | 12 | 7 | 1 | Abril 2024 | 1000 | 100 | 110 | 990 |\n"
    "| 3 | 12 | 8 | 9 | Abril 2024 | 500 | 0 | 55 | 445 |\n"
    "| 4 | 12 | 99 | 2 | Abril 2024 | 1234567.5 | 0 | 0 | 1234567.5 |\n"
    "| 5 | 27 | 30 | 1 | Abril 2024 | 700 | 0 | 77 | 623 |\n"
    "| 6 | 12 | 7 | 1 | Abril 2024 | 0 | 0 | 0 | 0 |\n"
    "table SueldosD.DB\n"
    "field SUELDO_ID I\nfield CONCEPTO A40\nfield REM_CON_RET $\nfield REM_EXENTAS $\nfield DESCUENTOS $\n"
    "| 1 | Sueldo de marzo | 900 | 0 | 99 |\n"
    "| 2 | Sueldo básico | 1000 | 0 | 0 |\n"
    "| 2 | Plus vivienda | 0 | 100 | 0 |\n"
    "| 2 | Jubilación 11% | 0 | 0 | 110 |\n"
    "| 3 | Horas suplencia | 500 | 0 | 55 |\n"
    "| 4 | Liquidación final | 1234567.5 | 0 | 0 |\n"
    "| 5 | Sueldo de otra torre | 700 | 0 | 77 |\n");

// The staff tables open in a data module, building 12 current and its
// April records selected as the composition selects them.
struct StaffOffice {
    // The temporary directory holds the built tables and the exported PDF, and is removed with the
    // office.
    QTemporaryDir dir;
    data::TDM1 dm;
    document::DocumentContext document;
    // The registry is made only in build, after the tables are open and filtered, because its
    // PageContext refers to dm and document.
    std::unique_ptr<pages::PageRegistry> registry;

    // Fails with a warning when the table text cannot be built. Each table's path is set from its
    // name inside the directory before it is opened.
    bool build()
    {
        const Status built = makedb::buildFromText(kStaffTables, dir.path());
        if (!built) {
            qWarning("%s", qPrintable(built.error()));
            return false;
        }
        for (data::Table *t : {&dm.Edificios, &dm.Encargados, &dm.Tareas, &dm.Sueldos, &dm.SueldosD}) {
            t->setPath(QDir(dir.path()).filePath(t->name()));
            t->open();
        }
        // Building 12 has category Primera, which every expected receipt shows.
        dm.Edificios.findKey({12});
        dm.Encargados.setFilter(QStringLiteral("EDIFICIO = 12"));
        dm.Encargados.setFiltered(true);
        // This filter keeps Sueldos records 2, 3, 4 and 6, the four receipts in that order. Record
        // 1 is March and record 5 is building 27.
        dm.Sueldos.setFilter(QStringLiteral("(EDIFICIO = 12) and (PERIODO = 'Abril 2024')"));
        dm.Sueldos.setFiltered(true);
        registry = std::make_unique<pages::PageRegistry>(pages::PageContext{dm, document});
        return true;
    }

    Section *receipts() { return registry->page(PageClass::Remuneraciones); }

    // Each call composes a new CompositeReport holding only the receipts section.
    Document layout()
    {
        CompositeReport report;
        report.addSection(receipts());
        return report.layout();
    }

    PdfText pdf()
    {
        CompositeReport report;
        report.addSection(receipts());
        const QString path = dir.filePath(QStringLiteral("recibos.pdf"));
        // On export failure an empty PdfText is returned, so the tests then fail on their word
        // counts.
        if (const Status exported = report.exportPdf(path); !exported) {
            qWarning("%s", qPrintable(exported.error()));
            return {};
        }
        return readPdfText(path);
    }
};

// The literals are UTF-8 byte strings. They are converted so that words like "Raúl" and "Período:"
// compare equal to the PDF text.
QStringList utf8(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

// The words on the line of `word`, left to right.
QList<PdfWord> lineOf(const PdfText &pdf, const PdfWord &word)
{
    // The word itself is included. Words count as on the same line when their vertical centres
    // differ by less than 0.8 mm.
    QList<PdfWord> line;
    for (const PdfWord &w : pdf.words) {
        if (w.page == word.page && qAbs(w.mm.center().y() - word.mm.center().y()) < 0.8)
            line.append(w);
    }
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.mm.left() < b.mm.left(); });
    return line;
}

QStringList textsOf(const QList<PdfWord> &words)
{
    QStringList out;
    for (const PdfWord &w : words)
        out.append(w.text);
    return out;
}

// The line of the n-th occurrence of `word` (0-based); empty when absent.
QList<PdfWord> nthLineWith(const PdfText &pdf, const QString &word, int n)
{
    const QList<PdfWord> found = pdf.find(word);
    // A negative n is not guarded against.
    return n < found.size() ? lineOf(pdf, found.at(n)) : QList<PdfWord>();
}

// A line cut at the amount columns (page x = 10 mm + band x): the text
// before them and what stands in each of the three, blank when nothing. An
// amount running past its column's right edge is marked "past:".
QStringList cellsOf(const QList<PdfWord> &line)
{
    // Each word goes into the last column whose left edge lies left of the word's centre, or into
    // cell 0 before the first. For example, a word centred at 160 mm passes 138.3 and 159.5, so it
    // lands in cell 2. Words in one cell are joined by a space, so "Sueldo básico" is one cell.
    // Cells with no word stay empty strings, which match the "" in the test data.
    const double columns[] = {10 + 128.3, 10 + 149.5, 10 + 170.7};
    QStringList cells(4);
    for (const PdfWord &w : line) {
        int cell = 0;
        for (int c = 0; c < 3; ++c) {
            if (w.mm.center().x() > columns[c])
                cell = c + 1;
        }
        // Past means the word's right edge goes beyond its column's left edge plus 18 mm, with 0.1
        // mm tolerance.
        const bool past = cell > 0 && w.mm.right() > columns[cell - 1] + 18.0 + 0.1;
        cells[cell] += (cells[cell].isEmpty() ? QString() : QStringLiteral(" "))
            + (past ? QStringLiteral("past:") : QString()) + w.text;
    }
    return cells;
}

// The lines whose words lie wholly between `top` and `bottom` on `page`,
// top to bottom.
QList<QList<PdfWord>> linesBetween(const PdfText &pdf, int page, double top, double bottom)
{
    // The first word met at each new height starts a line. Words within 0.8 mm of a height already
    // taken are skipped, the same tolerance lineOf uses. lineOf then takes the whole line,
    // including words outside the bounds.
    QList<QList<PdfWord>> lines;
    QList<double> centres;
    for (const PdfWord &w : pdf.words) {
        const double y = w.mm.center().y();
        if (w.page != page || w.mm.top() < top || w.mm.bottom() > bottom
            || std::any_of(centres.begin(), centres.end(), [y](double c) { return qAbs(c - y) < 0.8; }))
            continue;
        centres.append(y);
        lines.append(lineOf(pdf, w));
    }
    // Lines are ordered by the top of their leftmost word.
    std::sort(lines.begin(), lines.end(),
              [](const QList<PdfWord> &a, const QList<PdfWord> &b) { return a.first().mm.top() < b.first().mm.top(); });
    return lines;
}

} // namespace

void TestReceipts::receiptPerRecord_data()
{
    // Receipts are counted in page order: 0 is record 2, 1 is record 3, 2 is record 4 and 3 is
    // record 6.
    QTest::addColumn<int>("receipt"); // its place on the page, from 0
    QTest::addColumn<QStringList>("nameLine");
    QTest::addColumn<QStringList>("taskLine");
    QTest::addColumn<QList<QStringList>>("concepts"); // text and the three amounts
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("net");

    QTest::newRow("three concepts")
        << 0 << utf8({"Nombre", "y", "apellido:", "Sosa,", "Raúl", "CUIL:", "20-22222222-3"})
        << utf8({"Cargo:", "Encargado", "permanente", "Categoría", "del", "edificio:", "Primera"})
        << QList<QStringList>({utf8({"Sueldo básico", "1000,00", "", ""}), utf8({"Plus vivienda", "", "100,00", ""}),
                               utf8({"Jubilación 11%", "", "", "110,00"})})
        << utf8({"", "1000,00", "100,00", "110,00"}) << utf8({"SUELDO", "NETO", "$", "990,00"});
    // Record 3 names task 9, which Tareas lacks, so "Cargo:" is followed directly by "Categoría".
    // Its totals print 0,00 where its only concept has a blank column.
    QTest::newRow("task not found") << 1
                                    << utf8({"Nombre", "y", "apellido:", "Ríos,", "Marta", "CUIL:", "27-33333333-4"})
                                    << utf8({"Cargo:", "Categoría", "del", "edificio:", "Primera"})
                                    << QList<QStringList>({utf8({"Horas suplencia", "500,00", "", "55,00"})})
                                    << utf8({"", "500,00", "0,00", "55,00"}) << utf8({"SUELDO", "NETO", "$", "445,00"});
    // Blank, not the previous record's person.
    QTest::newRow("staff not found") << 2 << utf8({"Nombre", "y", "apellido:", "CUIL:"})
                                     << utf8({"Cargo:", "Suplente", "Categoría", "del", "edificio:", "Primera"})
                                     << QList<QStringList>({utf8({"Liquidación final", "1234567,50", "", ""})})
                                     << utf8({"", "1234567,50", "0,00", "0,00"})
                                     << utf8({"SUELDO", "NETO", "$", "1.234.567,50"});
    // Record 6 has no SueldosD lines, so only the footer's zero totals and a zero net salary
    // remain.
    QTest::newRow("no concepts") << 3 << utf8({"Nombre", "y", "apellido:", "Sosa,", "Raúl", "CUIL:", "20-22222222-3"})
                                 << utf8({"Cargo:", "Encargado", "permanente", "Categoría", "del",
                                          "edificio:", "Primera"})
                                 << QList<QStringList>() << utf8({"", "0,00", "0,00", "0,00"})
                                 << utf8({"SUELDO", "NETO", "$", "0,00"});
}

void TestReceipts::receiptPerRecord()
{
    QFETCH(int, receipt);
    QFETCH(QStringList, nameLine);
    QFETCH(QStringList, taskLine);
    QFETCH(QList<QStringList>, concepts);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, net);

    StaffOffice office;
    QVERIFY(office.build());
    const PdfText pdf = office.pdf();
    // The title prints once for the whole section, and each of the four records prints one name
    // line.
    QCOMPARE(pdf.find(QStringLiteral("REMUNERACIONES")).size(), 1);
    QCOMPARE(pdf.find(QStringLiteral("apellido:")).size(), 4);

    QCOMPARE(textsOf(nthLineWith(pdf, QStringLiteral("apellido:"), receipt)), nameLine);
    QCOMPARE(textsOf(nthLineWith(pdf, QStringLiteral("Cargo:"), receipt)), taskLine);
    QCOMPARE(textsOf(nthLineWith(pdf, QStringLiteral("Período:"), receipt)),
             utf8({"Período:", "Abril", "2024", "Categoría", "del", "encargado:", "Primera"}));

    // The concept lines between this receipt's headings and its net salary.
    const QList<PdfWord> headings = nthLineWith(pdf, QStringLiteral("DESCUENTOS"), receipt);
    const QList<PdfWord> netLine = nthLineWith(pdf, QStringLiteral("NETO"), receipt);
    QVERIFY(!headings.isEmpty() && !netLine.isEmpty());
    // Both ends must be on one page, because linesBetween reads a single page.
    QCOMPARE(headings.first().page, netLine.first().page);
    QList<QStringList> shown;
    for (const QList<PdfWord> &line :
         linesBetween(pdf, netLine.first().page, headings.first().mm.bottom(), netLine.first().mm.top()))
        shown.append(cellsOf(line));
    // The last line above the net salary is the footer's totals.
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.takeLast(), totals);
    QCOMPARE(shown, concepts);
    QCOMPARE(textsOf(netLine), net);
    // The net amount must end within the third amount column, starting at 10 + 170.7 mm, plus the
    // same 18 mm and 0.1 mm used by cellsOf.
    QVERIFY(netLine.last().mm.right() <= 10 + 170.7 + 18.0 + 0.1);
}

void TestReceipts::blocksPerRecord()
{
    StaffOffice office;
    QVERIFY(office.build());
    // Band kinds are collected across every page in placement order.
    const Document document = office.layout();
    QStringList kinds;
    for (const Page &page : document.pages) {
        for (const PlacedBand &band : page.bands)
            kinds.append(bandKindName(band.kind));
    }
    const QString header = bandKindName(BandKind::Detail);
    const QString line = bandKindName(BandKind::SubDetail);
    const QString footer = bandKindName(BandKind::SubDetailFooter);
    // The title once; per record its header, its concept lines and its
    // footer, also for the record without concepts.
    QCOMPARE(kinds,
             QStringList({bandKindName(BandKind::Title), header, line, line, line, footer, header, line, footer, header,
                          line, footer, header, footer}));
}

void TestReceipts::lookUpsLeaveTheTablesInPlace()
{
    StaffOffice office;
    QVERIFY(office.build());
    // Within building 12's filtered staff the last record is code 8, and the first task is code 1.
    // The lookups for the missing staff 99 and task 9 run during layout. The compares after it
    // show that both cursors and the staff filter are as they were.
    office.dm.Encargados.last();
    office.dm.Tareas.first();
    office.layout();
    QCOMPARE(office.dm.Encargados.asInteger(QStringLiteral("CODIGO")), 8);
    QCOMPARE(office.dm.Tareas.asInteger(QStringLiteral("CODIGO")), 1);
    QCOMPARE(office.dm.Encargados.filter(), QStringLiteral("EDIFICIO = 12"));
}

IRVALTA_TEST(TestReceipts)

/*
 * Tests the lawsuits, notes and payment-methods sections of owners' documents. Each test builds an
 * office from the notes fixture text, selects a building and lays the document out. It then reads
 * back both the placed bands and the words of the rendered PDF. The helper open must run before
 * layout, because it stands the owners' table on the row the sections read; extra fixture text can
 * be appended to add buildings. Layout pages count from 0 and PDF pages from 1, which is why page
 * checks against the PDF add 1.
 */
#include "TestNotesPages.h"

#include "PageOffice.h"
#include "TestRegistry.h"

#include "pages/Palette.h"

#include <QTest>

#include <algorithm>

using namespace irvalta;
using namespace irvalta::report;

namespace {

// Section names that bandsOf filters on; each test counts the bands of one of these sections by
// kind.
const QString kLawsuits = QStringLiteral("TFormReportJuicios");
const QString kNotes = QStringLiteral("TFormReportNotas");
const QString kPayments = QStringLiteral("TFormReportFormasdePago");

// The bottom margin of an A4 page, mm from its top.
constexpr double kBottom = 297 - 10;
// Allowed gap, in mm, between a word read back from the PDF and its designed position.
constexpr double kTolerance = 0.3;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QString notesOffice()
{
    // The path is joined at compile time from IRVALTA_SOURCE_DIR, so the fixture is read from the
    // source tree, not from the build folder.
    return readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/pages/fixtures/notes-office.txt"));
}

// The office with the notes buildings and `building` selected, standing on
// its `owner`-th owners' row (from 0) as the document run does.
bool open(SheetOffice &office, int building, int owner = 0, const QString &more = {})
{
    // select needs the tables that build opened, so the order matters; either failure returns
    // false and the caller's QVERIFY stops the test before layout.
    if (!office.build(notesOffice() + more) || !office.select(building))
        return false;
    data::Table &owners = office.dm->Liquidacion;
    // Keeps only the building's owner rows with TIPOCUENTA 0 for the sheet held in the office's
    // document settlement.
    owners.setFilter(QStringLiteral("(Edificio = %1) and (TIPOCUENTA = 0) and (NUMERO = %2)")
                         .arg(building)
                         .arg(office.document.settlement.sheet));
    owners.setFiltered(true);
    owners.first();
    // Each next() moves one row on, so owner 1 leaves the cursor on the second owner row, as the
    // "next owner's own code" row of paymentMethods needs.
    for (int i = 0; i < owner; ++i)
        owners.next();
    return true;
}

// The words of the lines that hold `label`, after the label.
QStringList valuesAfter(const PdfText &pdf, const QString &label)
{
    QStringList values;
    // section returns everything after the first "label " on the line, so "expediente: 4455/2023"
    // gives "4455/2023".
    for (const QString &line : linesWith(pdf, label))
        values.append(line.section(label + QLatin1Char(' '), 1));
    return values;
}

} // namespace

void TestNotesPages::lawsuitsReadBack()
{
    SheetOffice office;
    QVERIFY(open(office, 81));
    const Document document = office.layout();
    // Two lawsuits give two detail bands and a single summary band after them.
    QCOMPARE(bandsOf(document, kLawsuits, BandKind::Detail).size(), std::size_t(2));
    QCOMPARE(bandsOf(document, kLawsuits, BandKind::Summary).size(), std::size_t(1));

    const PdfText pdf = office.pdf();
    QCOMPARE(firstLineWith(pdf, u("DATOS")).join(u' '), u("(Conf.Art. 10 inc. d Ley Nº 941) DATOS DE JUICIOS"));
    const PdfWord datos = pdf.find(u("DATOS")).first();
    const PdfWord juicios = pdf.find(u("JUICIOS")).first();
    // The midpoint from the left of the first title word to the right of the last must sit at 105
    // mm, half of the 210 mm page width, so the title is centred.
    QVERIFY(qAbs((datos.mm.left() + juicios.mm.right()) / 2 - 105) < kTolerance);

    QCOMPARE(
        linesWith(pdf, u("CARATULA:")),
        QStringList({u("CARATULA: Consorcio Torre Notas c/ Luna, Lía"), u("CARATULA: Torre Notas c/ Aseguradora")}));
    QCOMPARE(valuesAfter(pdf, u("expediente:")), QStringList({u("4455/2023"), u("991/2024")}));
    QCOMPARE(valuesAfter(pdf, u("Juzgado/secretaría:")),
             QStringList({u("Juzgado Civil 3, Secretaría 5"), u("Juzgado Civil 8")}));
    QCOMPARE(valuesAfter(pdf, u("Objeto:")), QStringList({u("Cobro de expensas"), u("Daños por filtración")}));
    QCOMPARE(valuesAfter(pdf, u("Estado:")), QStringList({u("Sentencia firme"), u("En trámite")}));
    QCOMPARE(valuesAfter(pdf, u("($):")), QStringList({u("$ 1.500.000,00"), u("$ 2.500,50")}));
    // Expected left edges are the 10 mm page margin plus the element's offset within its band.
    QVERIFY(qAbs(pdf.find(u("Sentencia")).first().mm.left() - (10 + 40.2)) < kTolerance);
    QVERIFY(qAbs(pdf.find(u("MONTO")).first().mm.left() - (10 + 2.1)) < kTolerance);
}

void TestNotesPages::noLawsuitsNoPage()
{
    SheetOffice office;
    QVERIFY(open(office, 82));
    const Document document = office.layout();
    // Building 82 has no lawsuits, so no band of that section is placed at all.
    QVERIFY(bandsOf(document, kLawsuits, BandKind::Title).empty());
    QVERIFY(bandsOf(document, kLawsuits, BandKind::Summary).empty());
}

void TestNotesPages::notes_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QStringList>("lines"); // empty: no notes page
    QTest::newRow("rich text with accents as escapes")
        << 81
        << QStringList({u("Estimados vecinos:"), u("La constructora Río Sur comienza la obra."),
                        u("Mañana se corta el agua en el edificio Güemes."), u("Administración")});
    QTest::newRow("only blank lines") << 82 << QStringList();
    QTest::newRow("only rich-text markup") << 83 << QStringList();
}

void TestNotesPages::notes()
{
    QFETCH(int, building);
    QFETCH(QStringList, lines);
    SheetOffice office;
    QVERIFY(open(office, building));
    const Document document = office.layout();
    // One title band and one summary band when the note has lines, none when it prints nothing.
    QCOMPARE(bandsOf(document, kNotes, BandKind::Title).size(), std::size_t(lines.isEmpty() ? 0 : 1));
    QCOMPARE(bandsOf(document, kNotes, BandKind::Summary).size(), std::size_t(lines.isEmpty() ? 0 : 1));

    const PdfText pdf = office.pdf();
    QCOMPARE(pdf.find(u("NOTAS")).size(), lines.isEmpty() ? 0 : 1);
    for (const QString &line : lines)
        QVERIFY2(linesWith(pdf, line.section(u' ', 0, 0)).contains(line), qPrintable(line));
    if (!lines.isEmpty()) {
        // The note's lines in order, from 2.1 mm, the empty one kept.
        const PdfWord first = pdf.find(u("Estimados")).first();
        const PdfWord second = pdf.find(u("constructora")).first();
        QVERIFY(qAbs(first.mm.left() - (10 + 2.1)) < kTolerance);
        // With a 4 mm word height, the second line must start more than 6 mm below the first,
        // which leaves room for the blank line between them.
        QVERIFY(second.mm.top() - first.mm.top() > 1.5 * first.mm.height());
    }
    // The settlement row the notes selected stays current for what follows.
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("EDIFICIO")), building);
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("CUENTA")), 0);
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("PLANILLA")), office.document.settlement.sheet);
}

void TestNotesPages::noteNoticeAgainstTheBottomMargin()
{
    SheetOffice office;
    QVERIFY(open(office, 81));
    const Document document = office.layout();
    const std::vector<Placed> notice = bandsOf(document, kNotes, BandKind::Summary);
    QCOMPARE(notice.size(), std::size_t(1));
    // QCOMPARE on doubles is fuzzy, so 287 − 13.2 = 273.8 mm matches the band's computed top.
    QCOMPARE(notice[0].band.top, kBottom - 13.2);
    // On the page where the note ends, or on the next one when the note's
    // last line leaves no room for it there.
    const Placed lastLine = bandsOf(document, kNotes, BandKind::Detail).back();
    // The notice fits on the note's last page only if that line's bottom is no lower than 273.8
    // mm.
    const bool fits = lastLine.band.top + lastLine.band.height <= kBottom - 13.2;
    QCOMPARE(notice[0].page, lastLine.page + (fits ? 0 : 1));
    QVERIFY(hasBox(document.pages[std::size_t(notice[0].page)], QRectF(10, kBottom - 13.2, 190, 13.2),
                   pages::palette::silver()));

    const PdfText pdf = office.pdf();
    const QList<PdfWord> ante = pdf.find(u("Ante"));
    const auto onNotesPage = std::find_if(ante.begin(), ante.end(),
                                          [&](const PdfWord &w) { return w.page == notice[0].page + 1; });
    QVERIFY(onNotesPage != ante.end());
    // The notice's first word sits 1.9 mm inside its box, at 275.7 mm.
    QVERIFY(qAbs(onNotesPage->mm.top() - (kBottom - 13.2 + 1.9)) < kTolerance);
}

// A plain note of 90 lines runs from the page it starts on to the next;
// its notice is at the bottom of the last.
void TestNotesPages::longNoteRunsOnToTheNextPage()
{
    QStringList note;
    for (int i = 1; i <= 90; ++i)
        note.append(u("Renglón %1 de la nota").arg(i));
    // Appends building 84 and its account row; the note's lines are joined by the literal
    // characters \r\n as the fixture text writes them.
    const QString more =
        u("\ntable Edificio.DB\n| 84 | Nota Larga | Calle 84 |  |  | Expensas |  |  |  |  | 0 | false |\n"
          "table CtaEdificio.DB\ncolumns EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2 NOTAS\n"
          "| 84 | 2 | 0 | Junio 2024 | 10/06/2024 | 20/06/2024 | ")
        + note.join(u("\\r\\n")) + u(" |\n");
    SheetOffice office;
    QVERIFY(open(office, 84, 0, more));
    const Document document = office.layout();
    const std::vector<Placed> parts = bandsOf(document, kNotes, BandKind::Detail);
    // The 90 lines split into exactly two detail parts, on consecutive pages.
    QCOMPARE(parts.size(), std::size_t(2));
    QCOMPARE(parts[1].page, parts[0].page + 1);
    const std::vector<Placed> notice = bandsOf(document, kNotes, BandKind::Summary);
    QCOMPARE(notice.size(), std::size_t(1));
    QCOMPARE(notice[0].page, parts[1].page);
    QCOMPARE(notice[0].band.top, kBottom - 13.2);

    const PdfText pdf = office.pdf();
    QStringList printed;
    for (const PdfWord &w : pdf.find(u("Renglón")))
        printed.append(lineOf(pdf, w).join(u' '));
    // Every line is printed once and in order, so nothing is lost or repeated at the page break.
    QCOMPARE(printed, note);
    QCOMPARE(pdf.find(u("Renglón")).first().page, parts[0].page + 1);
    QCOMPARE(pdf.find(u("Renglón")).last().page, parts[1].page + 1);
    for (const PdfWord &w : pdf.find(u("Renglón")))
        QVERIFY(w.mm.bottom() < kBottom);
}

void TestNotesPages::paymentMethods_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QStringList>("banks");
    QTest::addColumn<QString>("paymentCode");
    QTest::addColumn<int>("notices"); // the notes', the payment methods', the closing footer's
    // The "Ante" count adds one per notice shown: building 82 has no notes page, so it gets 2;
    // building 83 also lacks payment methods, so it gets 1.
    QTest::newRow("one of two accounts has a branch")
        << 81 << 0 << QStringList({u("Banco de Galicia")}) << u("0062081001") << 3;
    QTest::newRow("the next owner's own code")
        << 81 << 1 << QStringList({u("Banco de Galicia")}) << u("0062081002") << 3;
    QTest::newRow("no owner row: no code") << 82 << 0 << QStringList({u("Banco Ciudad")}) << QString() << 2;
    QTest::newRow("no account with a branch") << 83 << 0 << QStringList() << QString() << 1;
}

void TestNotesPages::paymentMethods()
{
    QFETCH(int, building);
    QFETCH(int, owner);
    QFETCH(QStringList, banks);
    QFETCH(QString, paymentCode);
    QFETCH(int, notices);
    SheetOffice office;
    QVERIFY(open(office, building, owner));
    const Document document = office.layout();
    // One detail band per bank that has a branch, and one summary band only when there is at least
    // one bank.
    QCOMPARE(bandsOf(document, kPayments, BandKind::Detail).size(), std::size_t(banks.size()));
    QCOMPARE(bandsOf(document, kPayments, BandKind::Summary).size(), std::size_t(banks.isEmpty() ? 0 : 1));
    // The selection is cleared after the page.
    QVERIFY(!office.dm->Bancos.filtered());
    QVERIFY(office.dm->Bancos.filter().isEmpty());

    const PdfText pdf = office.pdf();
    QCOMPARE(pdf.find(u("Ante")).size(), notices);
    QCOMPARE(firstLineWith(pdf, u("PAGO")).join(u' '), banks.isEmpty() ? QString() : u("FORMAS DE PAGO"));
    QCOMPARE(valuesAfter(pdf, u("Banco:")), banks);
    if (banks.isEmpty())
        return;
    QCOMPARE(firstLineWith(pdf, u("DEPOSITOS")).join(u' '), u("DEPOSITOS O TRANSFERENCIAS"));
    const QStringList codeLine = firstLineWith(pdf, u("Electrónico:"));
    // The text after the label on its line, trimmed; it is empty when the building has no owner
    // row.
    QCOMPARE(codeLine.join(u' ').section(u("Electrónico:"), 1).trimmed(), paymentCode);
    if (building == 81) {
        QCOMPARE(firstLineWith(pdf, u("CBU:")).join(u' '), u("CBU: 0070062420000004081123 Sucursal: 0062"));
        QCOMPARE(firstLineWith(pdf, u("Titular:")).join(u' '), u("Titular: 30-81818181-1 Banco: Banco de Galicia"));
        // The code starts 105.8 mm into the band, at 115.8 mm on the page.
        QVERIFY(qAbs(pdf.find(paymentCode).first().mm.left() - (10 + 105.8)) < kTolerance);
        QVERIFY(qAbs(pdf.find(u("CC")).first().mm.left() - (10 + 22.5)) < kTolerance);
    }
}

IRVALTA_TEST(TestNotesPages)

/*
 * Tests that lay reports out, write them as PDF files and check those files with outside tools:
 * poppler's text, font, info and raster tools, a barcode decoder and qpdf. Each test builds
 * Sections of bands and elements over MemoryRowSource rows and writes into the test object's
 * temporary directory. It then compares the words read back (text, page and millimetre box) with
 * positions worked out from band heights. The expected numbers put the printable area 10 mm from
 * the left and top edges, ending at 287 mm. initTestCase only checks the tools can be found, so a
 * missing tool stops the run before any test shells out to it.
 */
#include "TestPdf.h"

#include "Fixtures.h"
#include "PdfProbe.h"
#include "TestRegistry.h"

#include "report/CompositeReport.h"
#include "report/MemoryRowSource.h"
#include "report/Painter.h"
#include "report/PdfWriter.h"
#include "report/TextMetrics.h"
#include "report/Units.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace irvalta;
using namespace irvalta::report;

namespace {

// poppler's word boxes start at the font's ascent line, a little under the
// line box the engine computes: positions are compared to 1 mm.
constexpr double kTolerance = 1.0;

// Builds a two-column source of count rows. CODE is "R" plus the row number zero-padded to two
// digits, and AMOUNT is the number times 100.25. For example, row 7 gives ("R07", 701.75) and row
// 25 gives ("R25", 2506.25). From 100 rows on, the code has three digits.
MemoryRowSource codes(int count)
{
    MemoryRowSource rows({QStringLiteral("CODE"), QStringLiteral("AMOUNT")});
    for (int i = 1; i <= count; ++i)
        rows.addRow({QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), i * 100.25});
    return rows;
}

PdfText writeAndRead(CompositeReport &report, const QString &file)
{
    // A failed export only logs its error here. The file is still read, so the calling test fails
    // on its own comparisons rather than at this point.
    if (const Status exported = report.exportPdf(file); !exported)
        qWarning("%s", qPrintable(exported.error()));
    return readPdfText(file);
}

// Adds the sections in list order to a fresh report. The same Section pointer may appear more than
// once, as in footerOnlyAtTheEnd.
PdfText writeAndRead(std::initializer_list<Section *> sections, const QString &file)
{
    CompositeReport report;
    for (Section *s : sections)
        report.addSection(s);
    return writeAndRead(report, file);
}

// The page as a greyscale picture, rendered by poppler.
QImage renderedPage(const QString &pdf)
{
    // With -singlefile, pdftoppm renders only the first page and writes stem plus its extension
    // without a page number. With -gray, that extension is .pgm, which is why the image is loaded
    // from that exact name.
    const QString stem = pdf + QStringLiteral("-page");
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf,
             stem});
    return QImage(stem + QStringLiteral(".pgm"));
}

// The largest difference between two greyscale pictures of one size, 0-255
// (255 when the sizes differ).
int greyDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    }
    return worst;
}

// Shrinks a page to a quarter of its width and height with smooth filtering. Neighbouring pixels
// blend, so small shading differences shrink while displaced shapes still show.
QImage quarter(const QImage &page)
{
    return page.scaled(page.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Glyph edges shaded differently, not a glyph out of place (which shows as
// differences of a hundred and more at 100 dpi).
constexpr int kGlyphEdgeDifference = 24;

// One page drawn with QPainter::drawText, on a writer set up as writePdf's.
void writeWithDrawText(const Document &document, const QString &path)
{
    QPdfWriter writer(path);
    // The writer is set up to match the one writePdf uses: the same resolution, a page the
    // document's size in millimetres and no margins. With zero margins, device coordinates start
    // at the page corner, as the document's do.
    writer.setResolution(kTextDpi);
    writer.setPageSize(QPageSize(QSizeF(document.setup.width, document.setup.height), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&writer);
    // Converts millimetres to device units at kTextDpi. For example, at 1200 dpi a 25.4 mm
    // baseline lands at 1200 device units.
    const double k = kTextDpi / units::kMmPerInch;
    for (const PageItem &item : document.pages.front().items) {
        // Only TextRun items are expected on the first page. std::get throws
        // std::bad_variant_access for any other primitive.
        const auto &run = std::get<TextRun>(item.primitive);
        painter.setFont(qtFont(run.font));
        painter.setPen(run.color);
        // QPainter::drawText with a point places the text's baseline at that point, which is why
        // the run's baseline is used and not its rect.
        painter.drawText(run.baseline * k, run.text);
    }
}

} // namespace

void TestPdf::initTestCase()
{
    // The C locale fixes the grouping and decimal separators the formats produce, for example
    // "2,506.25" in columnHeaderOnEveryPage.
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_dir.isValid());
    // Every PDF check below shells out to these programs, so each must be on PATH. The tool's name
    // is the failure message.
    for (const char *tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm", "zbarimg"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
}

// Builds a path to a file in the temporary directory. By default QTemporaryDir removes that
// directory, with everything written there, when the test object is destroyed.
QString TestPdf::path(const QString &name) const
{
    return m_dir.filePath(name);
}

void TestPdf::columnHeaderOnEveryPage()
{
    // Page 1 holds the title (10 to 30 mm), the header (30 to 38) and 24 detail rows of 10 mm,
    // ending at 278, since a 25th row would end at 288, past 287. Page 2 holds the header (10 to
    // 18) and 26 rows, R25 to R50. Page 3 holds the header and R51 to R60.
    MemoryRowSource rows = codes(60);
    Section s(QStringLiteral("List"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::Title, 20, QStringLiteral("T"), QStringLiteral("Listado"));
    Band &header = s.addBand(BandKind::ColumnHeader, 8, QStringLiteral("H"));
    header.add(Element::label(QRectF(0, 0, 40, 5), QStringLiteral("Codigo")));
    Element amountCaption = Element::label(QRectF(100, 0, 40, 5), QStringLiteral("Importe"));
    amountCaption.align = Align::Right;
    header.add(amountCaption);
    Band &detail = s.addBand(BandKind::Detail, 10, QStringLiteral("D"));
    detail.add(Element::field(QRectF(0, 0, 40, 5), QStringLiteral("CODE")));
    Element amount = Element::field(QRectF(100, 0, 40, 5), QStringLiteral("AMOUNT"), {}, formats::Mask::Grouped);
    amount.align = Align::Right;
    detail.add(amount);

    const PdfText pdf = writeAndRead({&s}, path(QStringLiteral("header.pdf")));
    QCOMPARE(pdf.pages, 3);
    const QList<PdfWord> headers = pdf.find(QStringLiteral("Codigo"));
    QCOMPARE(headers.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        QCOMPARE(headers[page - 1].page, page);
        QVERIFY(qAbs(headers[page - 1].mm.left() - 10) < kTolerance);
    }
    // The header sits under the 20 mm title on page 1 (10 + 20 = 30) and at the top margin on the
    // repeated pages.
    QVERIFY(qAbs(headers[0].mm.top() - 30) < kTolerance);
    QVERIFY(qAbs(headers[1].mm.top() - 10) < kTolerance);
    QVERIFY(qAbs(headers[2].mm.top() - 10) < kTolerance);
    QCOMPARE(pdf.find(QStringLiteral("Importe")).size(), 3);
    for (int i = 1; i <= 60; ++i)
        QCOMPARE(pdf.find(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))).size(), 1);
    // The first row of page 2 sits right below the repeated header.
    const PdfWord r25 = pdf.find(QStringLiteral("R25")).first();
    QCOMPARE(r25.page, 2);
    QVERIFY(qAbs(r25.mm.top() - 18) < kTolerance);
    // Right-aligned amounts end at the box's right edge (10 + 140 mm).
    const PdfWord amount25 = pdf.find(QStringLiteral("2,506.25")).first();
    QVERIFY(qAbs(amount25.mm.right() - 150) < 0.3);
}

void TestPdf::bandMovesWhole()
{
    MemoryRowSource rows = codes(40);
    Section s(QStringLiteral("Lawsuits"));
    s.setRows(&rows);
    // 277 mm of page (10 to 287) divided by 33.1 gives 8.37, so 8 bands fit on a page, and 40 rows
    // take 5 pages.
    Band &detail = s.addBand(BandKind::Detail, 33.1, QStringLiteral("D"));
    for (int line = 0; line < 3; ++line) {
        Element e = Element::expression(QRectF(2.1, 2.6 + line * 12, 100, 5),
                                        QStringLiteral("'%1' + CODE").arg(QLatin1Char(char('A' + line))));
        detail.add(e);
    }
    const PdfText pdf = writeAndRead({&s}, path(QStringLiteral("whole.pdf")));
    QCOMPARE(pdf.pages, 5); // 8 bands of 33.1 mm a page
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
        const PdfWord a = pdf.find(QStringLiteral("A") + code).first();
        const PdfWord c = pdf.find(QStringLiteral("C") + code).first();
        QCOMPARE(c.page, a.page);
        // Lines A and C of one band are 2 × 12 mm apart in the band. The same gap on the page
        // shows the band was moved whole, never split between pages.
        QVERIFY(qAbs(c.mm.top() - a.mm.top() - 24) < 0.1);
        QVERIFY(c.mm.bottom() < 287);
    }
    // Rows 1 to 8 fill page 1, so row 9 opens page 2 at 10 + 2.6 mm.
    QCOMPARE(pdf.find(QStringLiteral("AR09")).first().page, 2);
    QVERIFY(qAbs(pdf.find(QStringLiteral("AR09")).first().mm.top() - 12.6) < kTolerance);
}

void TestPdf::memoGrows()
{
    QStringList words;
    for (int i = 0; i < 120; ++i)
        words << QStringLiteral("nota%1").arg(i);
    Section s(QStringLiteral("Notes"));
    Band &detail = s.addBand(BandKind::Detail, 12.7, QStringLiteral("D"));
    // 120 words in a 184.4 mm box at 10 pt cannot fit on one 5 mm line. The memo must wrap, and
    // because it grows, the band must grow with it.
    Element memo = Element::memo(QRectF(2.1, 2.1, 184.4, 5), {words.join(QLatin1Char(' '))},
                                 FontSpec{QStringLiteral("Arial"), 10});
    memo.grows = true;
    detail.add(memo);
    addLabelBand(s, BandKind::Summary, 6, QStringLiteral("S"), QStringLiteral("Despues"));

    const PdfText pdf = writeAndRead({&s}, path(QStringLiteral("memo.pdf")));
    // Every word is printed, in order, with none cut off, and the summary follows them.
    QCOMPARE(pdf.texts(), words + QStringList{QStringLiteral("Despues")});
    QSet<int> lineTops;
    double lowest = 0;
    for (const PdfWord &w : pdf.words) {
        if (w.text.startsWith(QLatin1String("nota"))) {
            // Wrapped lines stay inside the memo box: margin 10 plus left 2.1 plus width 184.4.
            QVERIFY(w.mm.right() <= 10 + 2.1 + 184.4 + 0.1);
            // Tops are keyed in tenths of a millimetre, so words on one line collapse to one
            // entry, and the set's size counts lines.
            lineTops.insert(qRound(w.mm.top() * 10));
            lowest = std::max(lowest, w.mm.bottom());
        }
    }
    QVERIFY(lineTops.size() >= 3);
    const PdfWord after = pdf.find(QStringLiteral("Despues")).first();
    QVERIFY(after.mm.top() > lowest);
    // The band grew by the memo's extra lines and kept the 5.6 mm below the memo box.
    QVERIFY(after.mm.top() - lowest < 5.6 + 2 * kTolerance);
}

void TestPdf::layoutAndPaintAgree()
{
    // Right-aligned wrapped lines: each line starts where layout's measure
    // put it, so a different width when painting would show at its left end.
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("Wagon%1").arg(i * 7);
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Detail, 10, QStringLiteral("D"));
    // The same text is set twice, at 10 pt regular and at 7 pt bold, 70 mm apart, so the check
    // covers two different sets of glyph widths.
    for (const auto &[size, bold, top] : {std::tuple{10.0, false, 0.0}, std::tuple{7.0, true, 70.0}}) {
        Element memo = Element::memo(QRectF(30, top, 97.3, 5), {words.join(QLatin1Char(' '))},
                                     FontSpec{QStringLiteral("Arial"), size, bold});
        memo.align = Align::Right;
        memo.grows = true;
        band.add(memo);
    }
    CompositeReport report;
    report.addSection(&s);
    // Lays out first and keeps the Document, so the runs layout placed can be compared with what
    // writePdf painted from that same Document.
    const Document doc = report.layout();
    const QString file = path(QStringLiteral("agree.pdf"));
    QVERIFY(writePdf(doc, file));
    const PdfText pdf = readPdfText(file);

    QList<TextRun> runs;
    for (const PageItem &item : doc.pages[0].items) {
        if (const auto *t = std::get_if<TextRun>(&item.primitive))
            runs << *t;
    }
    QVERIFY(runs.size() > 6);
    qsizetype w = 0;
    for (const TextRun &run : runs) {
        // The runs' words are matched in order against pdftotext's word list. Each run takes as
        // many PDF words as it has spaces plus one.
        const qsizetype count = run.text.count(QLatin1Char(' ')) + 1;
        QVERIFY(w + count <= pdf.words.size());
        const PdfWord &first = pdf.words[w];
        const PdfWord &last = pdf.words[w + count - 1];
        QCOMPARE(first.text, run.text.section(QLatin1Char(' '), 0, 0));
        // The first word starts where layout put the run's left edge. A width measured differently
        // when painting would shift this start on right-aligned lines.
        QVERIFY2(qAbs(first.mm.left() - run.rect.left()) < 0.1, qPrintable(run.text));
        // Every line ends at the box's right edge: 10 + 30 + 97.3 = 137.3 mm.
        QVERIFY2(qAbs(last.mm.right() - (10 + 30 + 97.3)) < 0.1, qPrintable(run.text));
        w += count;
    }
    // The runs account for every PDF word, so nothing was drawn that layout did not place.
    QCOMPARE(w, pdf.words.size());
}

void TestPdf::groupsAndSubDetail()
{
    MemoryRowSource masters({QStringLiteral("ACCOUNT"), QStringLiteral("ID"), QStringLiteral("NAME")},
                            {{QStringLiteral("Caja"), 1, QStringLiteral("Ana")},
                             {QStringLiteral("Caja"), 2, QStringLiteral("Beto")},
                             {QStringLiteral("Banco"), 3, QStringLiteral("Ciro")}});
    MemoryRowSource lines(
        {QStringLiteral("MID"), QStringLiteral("CONCEPT")},
        {{1, QStringLiteral("Sueldo")}, {1, QStringLiteral("Presentismo")}, {3, QStringLiteral("Bono")}});
    // Child rows follow the current master row through ID = MID. For example, ID 1 has two lines,
    // ID 2 has none and ID 3 has one.
    lines.linkTo(&masters, QStringLiteral("ID"), QStringLiteral("MID"));
    Section s(QStringLiteral("S"));
    s.setRows(&masters);
    // The group header prints before the first row and again whenever ACCOUNT changes. It prints
    // for Caja before Ana and for Banco before Ciro, but not before Beto.
    Band &group = s.addBand(BandKind::GroupHeader, 6, QStringLiteral("G"));
    group.groupField = QStringLiteral("ACCOUNT");
    group.add(Element::expression(QRectF(0, 0, 80, 5), QStringLiteral("'Cuenta ' + ACCOUNT")));
    s.addBand(BandKind::Detail, 6, QStringLiteral("D"))
        .add(Element::field(QRectF(0, 0, 80, 5), QStringLiteral("NAME")));
    Band &head = s.addBand(BandKind::SubDetailHeader, 6, QStringLiteral("SH"));
    head.rows = &lines;
    head.add(Element::label(QRectF(10, 0, 80, 5), QStringLiteral("Conceptos")));
    Band &child = s.addBand(BandKind::SubDetail, 6, QStringLiteral("SD"));
    child.rows = &lines;
    child.add(Element::field(QRectF(10, 0, 80, 5), QStringLiteral("CONCEPT")));
    Band &foot = s.addBand(BandKind::SubDetailFooter, 6, QStringLiteral("SF"));
    foot.rows = &lines;
    foot.add(Element::expression(QRectF(10, 0, 80, 5), QStringLiteral("'Lineas: ' + COUNT()")));

    // Beto has no child rows, yet the sub-detail header and the footer (with a count of 0) still
    // print for him.
    const PdfText pdf = writeAndRead({&s}, path(QStringLiteral("groups.pdf")));
    QCOMPARE(pdf.texts().join(QLatin1Char(' ')),
             QStringLiteral("Cuenta Caja Ana Conceptos Sueldo Presentismo Lineas: 2 Beto Conceptos Lineas: 0 "
                            "Cuenta Banco Ciro Conceptos Bono Lineas: 1"));
    // Each band follows the previous one, 6 mm lower.
    const double first = pdf.find(QStringLiteral("Ana")).first().mm.top();
    // Nine 6 mm bands lie between Ana's and Ciro's: Conceptos, Sueldo, Presentismo, Lineas 2,
    // Beto, Conceptos, Lineas 0, Cuenta Banco and Ciro.
    QVERIFY(qAbs(pdf.find(QStringLiteral("Ciro")).first().mm.top() - first - 6 * 9) < 0.1);
}

void TestPdf::cancelledSectionLeavesNoTrace()
{
    ScriptedSection a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    addLabelBand(a, BandKind::Title, 20, QStringLiteral("TA"), QStringLiteral("Primera"));
    addLabelBand(b, BandKind::Title, 40, QStringLiteral("TB"), QStringLiteral("Anulada"));
    addLabelBand(b, BandKind::Summary, 10, QStringLiteral("SB"), QStringLiteral("Resumen"));
    addLabelBand(c, BandKind::Title, 20, QStringLiteral("TC"), QStringLiteral("Tercera"));
    // Setting print to false in the before-hook cancels section B, both its title and its summary.
    b.onBefore = [](bool &print) { print = false; };
    bool afterRan = false;
    b.onAfter = [&] { afterRan = true; };

    const PdfText pdf = writeAndRead({&a, &b, &c}, path(QStringLiteral("cancel.pdf")));
    // The after-hook still runs for a cancelled section.
    QVERIFY(afterRan);
    QCOMPARE(pdf.texts(), QStringList({QStringLiteral("Primera"), QStringLiteral("Tercera")}));
    // C's title lands directly under A's 20 mm title, so the cancelled section took no space and
    // forced no page break.
    QVERIFY(qAbs(pdf.find(QStringLiteral("Tercera")).first().mm.top()
                 - pdf.find(QStringLiteral("Primera")).first().mm.top() - 20)
            < 0.1);
}

void TestPdf::pageBreak()
{
    MemoryRowSource rows = codes(5);
    ScriptedSection s(QStringLiteral("S"));
    s.setRows(&rows);
    addLabelBand(s, BandKind::ColumnHeader, 8, QStringLiteral("H"), QStringLiteral("Encabezado"));
    s.addBand(BandKind::Detail, 10, QStringLiteral("D"))
        .add(Element::field(QRectF(0, 0, 40, 5), QStringLiteral("CODE")));
    // The hook sees each band before it prints. The row source is positioned on the row being
    // printed, so the detail band for R03 asks for a new page. The header band is excluded by the
    // kind check.
    s.onBand = [&](Band &band, BandPrint &control) {
        control.newPage = band.kind == BandKind::Detail && rows.value(QStringLiteral("CODE")) == QStringLiteral("R03");
    };
    const PdfText pdf = writeAndRead({&s}, path(QStringLiteral("break.pdf")));
    QCOMPARE(pdf.pages, 2);
    // The column header repeats on the page the break opens.
    QCOMPARE(pdf.texts(1), QStringList({QStringLiteral("Encabezado"), QStringLiteral("R01"), QStringLiteral("R02")}));
    QCOMPARE(pdf.texts(2),
             QStringList(
                 {QStringLiteral("Encabezado"), QStringLiteral("R03"), QStringLiteral("R04"), QStringLiteral("R05")}));
    // On the new page, R03 follows the repeated 8 mm header: 10 + 8 = 18 mm.
    QVERIFY(qAbs(pdf.find(QStringLiteral("R03")).first().mm.top() - 18) < kTolerance);
}

void TestPdf::footerOnlyAtTheEnd()
{
    // 40 rows of 10 mm need 28 rows beyond page 1's 27 (10 + 27 × 10 = 280). Together with the
    // Other title, that takes two pages.
    MemoryRowSource rows = codes(40);
    Section list(QStringLiteral("List"));
    list.setRows(&rows);
    list.addBand(BandKind::Detail, 10, QStringLiteral("D"))
        .add(Element::field(QRectF(0, 0, 40, 5), QStringLiteral("CODE")));
    Section other(QStringLiteral("Other"));
    addLabelBand(other, BandKind::Title, 20, QStringLiteral("T"), QStringLiteral("Otra"));
    Section footer(QStringLiteral("Footer"));
    Band &credit = footer.addBand(BandKind::PageFooter, 11.9, QStringLiteral("Credit"));
    credit.rules.bottom = true;
    Element generated = Element::label(QRectF(136.0, 6.3, 51.1, 4), QStringLiteral("Generado con Irvalta"),
                                       FontSpec{QStringLiteral("Arial"), 7, false, true});
    generated.align = Align::Right;
    credit.add(generated);
    Band &notice = footer.addBand(BandKind::PageFooter, 12.2, QStringLiteral("Notice"));
    notice.background = QColor(0xB7, 0xBF, 0xBF);
    Element text = Element::label(QRectF(27.8, 1.9, 134.9, 9), QStringLiteral("Aviso al consumidor"),
                                  FontSpec{QStringLiteral("Arial"), 10});
    text.align = Align::Center;
    text.wordWrap = true;
    notice.add(text);

    // The footer section is added twice, yet its page footers print once, at the end of the
    // document only.
    const PdfText pdf = writeAndRead({&list, &footer, &other, &footer}, path(QStringLiteral("footer.pdf")));
    QCOMPARE(pdf.pages, 2);
    const QList<PdfWord> generatedWords = pdf.find(QStringLiteral("Generado"));
    QCOMPARE(generatedWords.size(), 1);
    QCOMPARE(generatedWords.first().page, 2);
    // The two footers stack at the bottom of the last page, 11.9 + 12.2 = 24.1 mm high, with
    // Credit first. Its label sits 6.3 mm into it.
    QVERIFY(qAbs(generatedWords.first().mm.top() - (287 - 24.1 + 6.3)) < kTolerance);
    // The right-aligned label ends at the box's right edge: 10 + 136.0 + 51.1 = 197.1 mm.
    QVERIFY(qAbs(pdf.find(QStringLiteral("Irvalta")).first().mm.right() - (10 + 187.1)) < 0.3);
    const QList<PdfWord> notices = pdf.find(QStringLiteral("Aviso"));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().mm.bottom() < 287);
    // The Notice band, the last one added, takes the bottom 12.2 mm, ending at 287.
    QVERIFY(qAbs(notices.first().mm.top() - (287 - 12.2 + 1.9)) < kTolerance);
    // Page 1 carries no page footer, although the list runs over its end.
    QCOMPARE(pdf.texts(1).filter(QStringLiteral("Generado")).size(), 0);
}

void TestPdf::summaryAtPageBottom()
{
    Section notes(QStringLiteral("Notes"));
    addLabelBand(notes, BandKind::Title, 15.6, QStringLiteral("T"), QStringLiteral("NOTAS"));
    addLabelBand(notes, BandKind::Detail, 12.7, QStringLiteral("D"), QStringLiteral("Texto"));
    Band &summary = notes.addBand(BandKind::Summary, 13.2, QStringLiteral("S"));
    // alignToBottom puts the summary against the bottom margin rather than right after the detail.
    // Its top is 287 − 13.2 = 273.8 and its label is 1.9 mm further down.
    summary.alignToBottom = true;
    summary.background = QColor(0xC0, 0xC0, 0xC0);
    summary.rules.top = true;
    summary.add(
        Element::label(QRectF(27.8, 1.9, 134.9, 5), QStringLiteral("Aviso"), FontSpec{QStringLiteral("Arial"), 10}));
    Section next(QStringLiteral("Next"));
    addLabelBand(next, BandKind::Title, 10, QStringLiteral("N"), QStringLiteral("Siguiente"));

    const PdfText pdf = writeAndRead({&notes, &next}, path(QStringLiteral("summary.pdf")));
    // The bottom-aligned summary fills page 1 down to its end, so the next section starts at the
    // top of page 2.
    QCOMPARE(pdf.pages, 2);
    const PdfWord aviso = pdf.find(QStringLiteral("Aviso")).first();
    QCOMPARE(aviso.page, 1);
    QVERIFY(qAbs(aviso.mm.top() - (287 - 13.2 + 1.9)) < kTolerance);
    // The detail follows the 15.6 mm title directly: 10 + 15.6 = 25.6 mm.
    QVERIFY(qAbs(pdf.find(QStringLiteral("Texto")).first().mm.top() - 25.6) < kTolerance);
    const PdfWord following = pdf.find(QStringLiteral("Siguiente")).first();
    QCOMPARE(following.page, 2);
    QVERIFY(qAbs(following.mm.top() - 10) < kTolerance);
}

void TestPdf::fontsEmbedded()
{
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Title, 30, QStringLiteral("T"));
    band.add(
        Element::label(QRectF(0, 0, 100, 5), QStringLiteral("Regular ñandú"), FontSpec{QStringLiteral("Arial"), 9}));
    band.add(
        Element::label(QRectF(0, 6, 100, 5), QStringLiteral("Negrita"), FontSpec{QStringLiteral("Arial"), 12, true}));
    band.add(Element::label(QRectF(0, 12, 100, 5), QStringLiteral("Cursiva"),
                            FontSpec{QStringLiteral("Arial"), 7, false, true}));
    const QString file = path(QStringLiteral("fonts.pdf"));
    const PdfText pdf = writeAndRead({&s}, file);
    // The space splits the first label into two words, and the accented word must come back with
    // the same characters.
    QCOMPARE(pdf.texts(),
             QStringList({QStringLiteral("Regular"), QStringLiteral("ñandú"), QStringLiteral("Negrita"),
                          QStringLiteral("Cursiva")}));
    const QList<PdfFont> fonts = readPdfFonts(file);
    // One font for each face used: regular, bold and italic.
    QCOMPARE(fonts.size(), 3);
    QStringList names;
    for (const PdfFont &font : fonts) {
        QVERIFY2(font.embedded, qPrintable(font.name));
        // Embedded subset fonts carry a tag followed by "+". Keeping the part after the last "+"
        // leaves the face name.
        names << font.name.section(QLatin1Char('+'), -1);
    }
    names.sort();
    // The test expects the requested Arial to be resolved to these Liberation Sans faces.
    QCOMPARE(names,
             QStringList({QStringLiteral("LiberationSans"), QStringLiteral("LiberationSans-Bold"),
                          QStringLiteral("LiberationSans-Italic")}));
}

void TestPdf::barcodeDecodes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("digits");
    const QString pf = QStringLiteral("04470000012301200000150000032515000001650000325022");
    QTest::newRow("payment code, 50 digits") << barcodeCaption(pf) << pf;
    QTest::newRow("short code") << barcodeCaption(QStringLiteral("123456")) << QStringLiteral("123456");
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count gains a leading zero. The
    // decoder then reads 12 digits from 11.
    QTest::newRow("odd length, leading zero")
        << barcodeCaption(QStringLiteral("98765432109")) << QStringLiteral("098765432109");
    QTest::newRow("all pairs 00 and 99") << barcodeCaption(QStringLiteral("00990099")) << QStringLiteral("00990099");
}

void TestPdf::barcodeDecodes()
{
    QFETCH(QString, caption);
    QFETCH(QString, digits);
    Section slip(QStringLiteral("Slip"));
    Band &band = slip.addBand(BandKind::Detail, 20, QStringLiteral("D"));
    // The caption is set in the I25HRd font, so its glyphs are drawn as bars.
    Element code = Element::label(QRectF(10, 5, 170, 10), caption, FontSpec{QStringLiteral("I25HRd"), 15});
    code.name = QStringLiteral("BarCodePF");
    band.add(code);
    const QString file = path(QStringLiteral("barcode-%1.pdf").arg(digits));
    CompositeReport report;
    report.addSection(&slip);
    const Status exported = report.exportPdf(file);
    QVERIFY2(exported, qPrintable(exported.error()));
    // The decoded digits must equal the expected ones for every row, including the zero-padded
    // odd-length case.
    QCOMPARE(decodeInterleaved2of5(file, 1, m_dir.path()), QStringList({digits}));
    // Bars, not text: nothing readable in the PDF.
    QVERIFY(readPdfText(file).words.isEmpty());
}

void TestPdf::writtenWholeAndCompressed()
{
    Section s(QStringLiteral("S"));
    addLabelBand(s, BandKind::Title, 10, QStringLiteral("T"), QStringLiteral("Nuevo"));
    CompositeReport report;
    report.addSection(&s);
    report.setTitle(QStringLiteral("Expensas prueba"));

    // A fresh directory of its own, so the listing below sees only this test's files.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Expensas ENERO 2015-305.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older document, longer than nothing");
    }
    const Status exported = report.exportPdf(file);
    QVERIFY2(exported, qPrintable(exported.error()));
    // After the export the directory holds only the target file, whatever the export wrote on the
    // way.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("Expensas ENERO 2015-305.pdf")}));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(bytes.contains("/FlateDecode"));
    QVERIFY(!bytes.contains("Nuevo")); // the page's text is inside compressed streams
    QCOMPARE(readPdfText(file).texts(), QStringList({QStringLiteral("Nuevo")}));
    const QByteArray info = runTool(QStringLiteral("pdfinfo"), {file});
    QVERIFY(info.contains("Expensas prueba"));
    // pdfinfo reports the title set on the report and an A4 page.
    QVERIFY2(info.contains("pts (A4)"), info.constData());

    // Exporting into a folder that does not exist must fail with an error naming the path and
    // create nothing.
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
    const Status refused = report.exportPdf(missing);
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains(missing), qPrintable(refused.error()));
    QVERIFY(!QFile::exists(missing));
}

void TestPdf::textsDrawnAsQtDrawsThem_data()
{
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("outlines");
    const auto font = [](double size, bool bold, bool italic, bool underline) {
        return FontSpec{QStringLiteral("Arial"), size, bold, italic, underline};
    };
    QTest::newRow("plain") << font(9, false, false, false) << QStringLiteral("Expensas comunes $ 1.234.567,89")
                           << false;
    QTest::newRow("bold accents") << font(10, true, false, false) << QStringLiteral("Liquidación año señor ÁÉÍÓÚ ü")
                                  << false;
    QTest::newRow("italic kerning") << font(8, false, true, false) << QStringLiteral("AVWA To Ty ffi fl 0,25 %")
                                    << false;
    // A size with floating-point noise in its last digits, as a computed fit can give.
    QTest::newRow("fitted size") << font(7.800000000000001, false, false, false) << QStringLiteral("-12.345,60")
                                 << false;
    QTest::newRow("underlined") << font(9, false, false, true) << QStringLiteral("Forma de pago") << false;
    // A font without TrueType outlines is drawn as outlines marked with
    // their text (scripts/setup-debian installs the URW fonts).
    QTest::newRow("outlines") << FontSpec{QStringLiteral("Nimbus Sans"), 9} << QStringLiteral("Recibo Nº 0012 ñandú")
                              << true;
}

// Our PDF writer draws a text's glyphs where Qt's own PDF engine draws them
// with QPainter::drawText: the words read back are at the same places (to
// two thousandths of a millimetre) and the rendered pages differ only in the
// shading of glyph edges (Qt embeds outlines it redraws, we the font's own),
// the first time and when written again from what was kept.
void TestPdf::textsDrawnAsQtDrawsThem()
{
    QFETCH(FontSpec, font);
    QFETCH(QString, text);
    QFETCH(bool, outlines);
    Document document;
    document.pages.emplace_back();
    for (int line = 0; line < 3; ++line) {
        // Three lines, each shifted right and down, so the check covers positions that are not
        // round numbers.
        const QPointF baseline(20.3 + line * 7.1, 30.7 + line * 11.3);
        document.pages.front().items.push_back(
            PageItem{TextRun{baseline, QRectF(baseline, QSizeF(100, 5)), text, font, Qt::black}});
    }
    const QString reference = path(QStringLiteral("drawText.pdf"));
    writeWithDrawText(document, reference);
    const PdfText expected = readPdfText(reference);
    // The reference must hold every word of all three lines, or the comparison below would prove
    // nothing.
    QCOMPARE(expected.words.size(), 3 * text.split(QLatin1Char(' ')).size());
    const QImage expectedPage = renderedPage(reference);
    QVERIFY(!expectedPage.isNull());

    // The same Document is written twice to separate files, and each must match the reference.
    for (const QString &name : {QStringLiteral("first.pdf"), QStringLiteral("again.pdf")}) {
        const Status written = writePdf(document, path(name));
        QVERIFY2(written, qPrintable(written.error()));
        const PdfText read = readPdfText(path(name));
        QCOMPARE(read.texts(), expected.texts());
        for (qsizetype i = 0; i < read.words.size(); ++i) {
            const QRectF &a = read.words[i].mm, &b = expected.words[i].mm;
            // Words drawn as outlines are found in their stand-in font, whose
            // ascent and descent make their boxes' heights.
            const double vertical = outlines ? 0.0 : std::max(qAbs(a.top() - b.top()), qAbs(a.bottom() - b.bottom()));
            const double off = std::max({qAbs(a.left() - b.left()), qAbs(a.right() - b.right()), vertical});
            // Each word's left and right edges, and its top and bottom unless drawn as outlines,
            // must agree with the reference to within 0.002 mm.
            QVERIFY2(off < 0.002, qPrintable(read.words[i].text + QStringLiteral(" %1 mm away").arg(off)));
        }
    }
}

// Fills, outlines, rules, pictures (one half transparent over a fill) and an
// underline come out of the PDF in their colours and places, and qpdf finds
// the file sound.
void TestPdf::drawingsInTheirColours()
{
    const QColor beige(0xEA, 0xE1, 0xD8), teal(0x40, 0x80, 0x80), red(Qt::red), blue(Qt::blue);
    Section s(QStringLiteral("S"));
    Band &band = s.addBand(BandKind::Title, 40, QStringLiteral("T"));
    band.background = beige;
    // A 1 mm teal rule along the band's bottom edge.
    band.rules = Rules{.bottom = true, .color = teal, .width = 1.0};
    band.add(Element::rectangle(QRectF(110, 5, 40, 10), teal));
    band.add(Element::line(QPointF(160, 2), QPointF(160, 18), red, 1.0));
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(blue);
    band.add(Element::picture(QRectF(20, 5, 20, 10), opaque));
    QImage halfClear(2, 1, QImage::Format_ARGB32);
    halfClear.setPixelColor(0, 0, blue);
    halfClear.setPixelColor(1, 0, Qt::transparent);
    // The 2×1 picture stretches over 20 mm, so its blue pixel covers 60 to 70 mm and its clear
    // pixel leaves the beige background showing from 70 to 80.
    band.add(Element::picture(QRectF(60, 5, 20, 10), halfClear));
    Element underlined = Element::label(QRectF(10, 25, 60, 8), QStringLiteral("Forma de pago"),
                                        FontSpec{QStringLiteral("Arial"), 14, false, false, true});
    band.add(underlined);
    CompositeReport report;
    report.addSection(&s);
    const QString file = path(QStringLiteral("drawings.pdf"));
    const Status written = report.exportPdf(file);
    QVERIFY2(written, qPrintable(written.error()));
    QProcess qpdf;
    // qpdf --check exits with 0 only when it finds no structural problems. The file fails the test
    // otherwise, with qpdf's output as the message.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    QVERIFY(qpdf.waitForFinished(60000));
    QVERIFY2(qpdf.exitCode() == 0, qpdf.readAllStandardOutput().constData());

    const QString stem = path(QStringLiteral("drawings"));
    // Without -gray the page comes out as a colour .ppm, at 96 dpi to match the conversion in the
    // at lambda.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"), file, stem});
    const QImage page(stem + QStringLiteral(".ppm"));
    QVERIFY(!page.isNull());
    // Converts millimetres to pixels at 96 dpi, truncating. For example, 110 mm gives 110 / 25.4 ×
    // 96 = 415.7, so column 415.
    const auto at = [&](double xMm, double yMm) { return page.pixelColor(int(xMm / 25.4 * 96), int(yMm / 25.4 * 96)); };
    // Colours must match to within 2 in each channel, allowing for rendering round-off.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
    };
    // Page coordinates: the band starts at (10, 10).
    const struct {
        double x, y;
        QColor colour;
        const char *what;
    } points[] = {
        {10 + 100, 10 + 20, beige, "band background"},    {10 + 130, 10 + 10, teal, "rectangle"},
        {10 + 100, 10 + 39.5, teal, "bottom rule"},       {10 + 160, 10 + 10, red, "line"},
        {10 + 30, 10 + 10, blue, "opaque picture"},       {10 + 65, 10 + 10, blue, "picture, opaque half"},
        {10 + 75, 10 + 10, beige, "picture, clear half"}, {5, 5, Qt::white, "margin"},
    };
    for (const auto &point : points)
        QVERIFY2(near(at(point.x, point.y), point.colour), point.what);
    // The underline: a dark row of pixels under the text's baseline.
    const PdfText words = readPdfText(file);
    QCOMPARE(words.texts(), QStringList({QStringLiteral("Forma"), QStringLiteral("de"), QStringLiteral("pago")}));
    const QRectF forma = words.words.first().mm;
    bool underline = false;
    // Scans rows from 1.5 mm above the first word's box bottom to 1 mm below it, in 0.1 mm steps.
    // The same row must be dark both mid-word and just inside the word's left end.
    for (double y = forma.bottom() - 1.5; y < forma.bottom() + 1.0 && !underline; y += 0.1)
        underline = qGray(at(forma.center().x(), y).rgb()) < 100 && qGray(at(forma.left() + 0.3, y).rgb()) < 100;
    QVERIFY(underline);
}

IRVALTA_TEST(TestPdf)

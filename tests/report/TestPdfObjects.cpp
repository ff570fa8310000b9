/*
 * Checks the PDF object layer's exact output bytes. Table-driven slots pair a `_data` row of
 * inputs with the expected bytes: numbers run through `pdf::number`, and the operator rows draw
 * into a fresh `pdf::Content` through a stored lambda before its `bytes()` are compared. The
 * remaining slots build dictionaries, arrays, streams and a whole `pdf::File` directly.
 * `wholeFile` also traces the cross-reference offsets and the trailer `/ID` by hand.
 */
#include "TestPdfObjects.h"

#include "TestRegistry.h"

#include "report/PdfObjects.h"

#include <QCryptographicHash>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using namespace irvalta::report;

// The rows fix the number format: rounding at the third decimal, trailing zeros dropped, no
// exponent, and a fixed "0" for anything unwritable.
void TestPdfObjects::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::newRow("integer")              << 12.0                 << QByteArray("12");
    // 595.2756 rounds at the third decimal to 595.276.
    QTest::newRow("three decimals")       << 595.2756             << QByteArray("595.276");
    QTest::newRow("trailing zeros")       << 0.5                  << QByteArray("0.5");
    QTest::newRow("negative")             << -3.25                << QByteArray("-3.25");
    QTest::newRow("rounds to zero")       << 0.0004               << QByteArray("0");
    // -0.0004 rounds to a negative zero, yet the expected bytes carry no minus sign.
    QTest::newRow("negative zero")        << -0.0004              << QByteArray("0");
    QTest::newRow("large")                << 1e9                  << QByteArray("1000000000");
    // 1e9 is still written in full, but 1e10 falls back to "0", as NaN and infinity do.
    QTest::newRow("beyond any page")      << 1e10                 << QByteArray("0");
    QTest::newRow("not a number")         << std::nan("")         << QByteArray("0");
    QTest::newRow("infinite")             << -std::numeric_limits<double>::infinity() << QByteArray("0");
    // clang-format on
}

// Whatever the C library's locale (the test also runs under es_AR.UTF-8,
// whose decimal separator is a comma).
void TestPdfObjects::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, written);
    // Compares raw bytes, so a comma decimal separator from the locale would fail every fractional
    // row.
    QCOMPARE(pdf::number(value), written);
}

void TestPdfObjects::operators_data()
{
    using Draw = std::function<void(pdf::Content &)>;
    QTest::addColumn<Draw>("draw");
    QTest::addColumn<QByteArray>("written");
    const QColor teal(0x40, 0x80, 0x80);
    // clang-format off
    QTest::newRow("save, restore")   << Draw([](pdf::Content &c) { c.save().restore(); }) << QByteArray("q\nQ\n");
    QTest::newRow("transform")       << Draw([](pdf::Content &c) { c.transform(1, 0, 0, 1, 56.693, 800.5); })
                                     << QByteArray("1 0 0 1 56.693 800.5 cm\n");
    QTest::newRow("line state")      << Draw([](pdf::Content &c) { c.setLineWidth(0.567).setLineCap(2).setLineJoin(2); })
                                     << QByteArray("0.567 w\n2 J\n2 j\n");
    // The lambda captures `teal` by copy. Each channel is divided by 255 and rounded, so 0x40
    // gives 0.251, 0x80 gives 0.502, and `Qt::red` gives 1 0 0.
    QTest::newRow("colours")         << Draw([=](pdf::Content &c) { c.setFillRgb(teal).setStrokeRgb(Qt::red); })
                                     << QByteArray("0.251 0.502 0.502 rg\n1 0 0 RG\n");
    QTest::newRow("path")            << Draw([](pdf::Content &c) {
                                            c.moveTo(1, 2).lineTo(3.5, 4).curveTo(1, 2, 3, 4, 5, 6).fill(); })
                                     << QByteArray("1 2 m\n3.5 4 l\n1 2 3 4 5 6 c\nf\n");
    QTest::newRow("rectangles")      << Draw([](pdf::Content &c) {
                                            c.rect(QRectF(10, 20, 30.25, 40)).stroke().rect(QRectF(0, 0, 1, 1)).fillAndStroke(); })
                                     << QByteArray("10 20 30.25 40 re\nS\n0 0 1 1 re\nB\n");
    QTest::newRow("clip")            << Draw([](pdf::Content &c) { c.rect(QRectF(1, 2, 3, 4)).clipToPath(); })
                                     << QByteArray("1 2 3 4 re\nW n\n");
    QTest::newRow("text")            << Draw([](pdf::Content &c) {
                                            // Glyph ids are written as four hex digits. The
                                            // `adjust(0.0004)` rounds to zero, so nothing appears
                                            // between <0A37> and <0003>, while -12.5 stays in the
                                            // array.
                                            c.beginText().setFont("F0", 9).setInvisibleText().moveText(1.5, -2)
                                                .beginGlyphs().glyph(0x24).adjust(-12.5).glyph(0xA37).adjust(0.0004)
                                                .glyph(3).showGlyphs().endText(); })
                                     << QByteArray("BT\n/F0 9 Tf\n3 Tr\n1.5 -2 Td\n[<0024> -12.5 <0A37> <0003> ] TJ\nET\n");
    QTest::newRow("image")           << Draw([](pdf::Content &c) { c.drawXObject("Im3"); }) << QByteArray("/Im3 Do\n");
    // `append` puts its bytes in verbatim between the operators around it.
    QTest::newRow("appended")        << Draw([](pdf::Content &c) { c.save().append("BT\nET\n").restore(); })
                                     << QByteArray("q\nBT\nET\nQ\n");
    // clang-format on
}

void TestPdfObjects::operators()
{
    using Draw = std::function<void(pdf::Content &)>;
    QFETCH(Draw, draw);
    QFETCH(QByteArray, written);
    // A new `Content` per row, so `bytes()` holds only that row's operators.
    pdf::Content content;
    draw(content);
    QCOMPARE(content.bytes(), written);
}

void TestPdfObjects::dictionaryAndArray()
{
    // A `Ref` is written with generation 0, as "7 0 R".
    const pdf::Ref font{7};
    const QByteArray written = pdf::dict()
                                   .pair("Type", pdf::Name{"Font"})
                                   .pair("DescendantFonts", pdf::array().item(font))
                                   .pair("W", pdf::array().item(3).item(pdf::array().item(277.832).item(556)))
                                   .pair("CIDSystemInfo", pdf::dict().pair("Registry", pdf::Raw{"(Adobe)"}))
                                   .pair("Empty", pdf::array())
                                   .pair("Title", pdf::Raw{pdf::textString(QStringLiteral("Año"))})
                                   .bytes();
    QCOMPARE(written,
             QByteArray("<< /Type /Font /DescendantFonts [7 0 R] /W [3 [277.832 556]] "
                        "/CIDSystemInfo << /Registry (Adobe) >> /Empty [] /Title <FEFF004100F1006F> >>"));
    // An empty dictionary keeps one space between the brackets.
    QCOMPARE(pdf::dict().bytes(), QByteArray("<< >>"));
    // `code` pads to four uppercase hex digits.
    QCOMPARE(pdf::code(0x1F), QByteArray("<001F>"));
}

void TestPdfObjects::streams()
{
    // With `false` the data is written as given. `/Length` (3 for "abc") is added after the
    // caller's own pairs.
    QCOMPARE(pdf::stream(pdf::dict().pair("Length1", 3), "abc", false),
             QByteArray("<< /Length1 3 /Length 3 >>\nstream\nabc\nendstream"));
    const QByteArray data = "BT\n/F0 9 Tf\nET\n";
    // `data` is 15 bytes, which is the 0x0F in the length prefix that `qUncompress` reads below.
    const QByteArray compressed = pdf::deflated(data, 9);
    // Without the third argument, `/Filter /FlateDecode` follows `/Length` and the already
    // compressed bytes are written unchanged.
    QCOMPARE(pdf::stream(pdf::dict(), compressed),
             "<< /Length " + QByteArray::number(compressed.size()) + " /Filter /FlateDecode >>\nstream\n" + compressed
                 + "\nendstream");
    // A zlib stream: qUncompress reads it back behind its length prefix.
    QCOMPARE(qUncompress(QByteArray("\0\0\0\x0F", 4) + compressed), data);
}

// Objects by number whatever the order they were made in, their offsets in
// the cross-reference table, and the trailer with its /ID: the MD5 of the
// file before the trailer, an object kept for the run counted by its own.
void TestPdfObjects::wholeFile()
{
    pdf::File file;
    // `reserve` hands out numbers 1 and 2 before `add` takes 3. The reserved objects are filled
    // later, and the catalog last.
    const pdf::Ref catalog = file.reserve(), pages = file.reserve();
    const pdf::Ref info = file.add("<< /Producer (Irvalta) >>");
    file.set(pages, "<< /Type /Pages /Kids [] /Count 0 >>");
    file.set(catalog, pdf::dict().pair("Type", pdf::Name{"Catalog"}).pair("Pages", pages).bytes());
    const QByteArray written = file.finish(catalog, info);

    // The two header lines are 9 and 6 bytes long, which puts object 1 at offset 15. Object 1
    // takes 49 bytes (15+49=64) and object 2 takes 52 (64+52=116).
    const QByteArray body = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
                            "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                            "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                            "3 0 obj\n<< /Producer (Irvalta) >>\nendobj\n"
                            "xref\n0 4\n"
                            "0000000000 65535 f \n"
                            "0000000015 00000 n \n"
                            "0000000064 00000 n \n"
                            "0000000116 00000 n \n";
    // The hash covers everything up to the trailer, xref included, in uppercase hex, and the
    // trailer uses it twice.
    const QByteArray id = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex().toUpper();
    QCOMPARE(written,
             body + "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R /ID [<" + id + "> <" + id
                 + ">] >>\nstartxref\n157\n%%EOF\n");
    // An object kept for a run counts in the /ID by its digest.
    pdf::File withKept;
    const pdf::Ref keptCatalog = withKept.reserve(), keptPages = withKept.reserve();
    // The second argument stands in for the object's bytes only in the hash input. The written
    // body stays the same, as the expected output below shows.
    const pdf::Ref keptInfo = withKept.add("<< /Producer (Irvalta) >>", "0123456789abcdef");
    withKept.set(keptPages, "<< /Type /Pages /Kids [] /Count 0 >>");
    withKept.set(keptCatalog, pdf::dict().pair("Type", pdf::Name{"Catalog"}).pair("Pages", keptPages).bytes());
    const QByteArray keptId = QCryptographicHash::hash(
                                  QByteArray(body).replace("<< /Producer (Irvalta) >>", "0123456789abcdef"),
                                  QCryptographicHash::Md5)
                                  .toHex()
                                  .toUpper();
    // Same body, offsets and startxref as before; only the `/ID` changes.
    QCOMPARE(withKept.finish(keptCatalog, keptInfo),
             body + "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R /ID [<" + keptId + "> <" + keptId
                 + ">] >>\nstartxref\n157\n%%EOF\n");
    // The offsets are where the objects start.
    QCOMPARE(written.indexOf("1 0 obj"), 15);
    QCOMPARE(written.indexOf("2 0 obj"), 64);
    QCOMPARE(written.indexOf("3 0 obj"), 116);
    // Object 3 at 116 plus its 34 bytes gives 150, and the 7-byte "endobj\n" brings the xref to
    // 157, the value after startxref.
    QCOMPARE(written.indexOf("xref"), 157);
}

IRVALTA_TEST(TestPdfObjects)

/*
 * Tests how SlipSection turns a slip template's bands and components into report bands and
 * elements. It also checks that a band hook can rewrite elements by name before each band prints,
 * that data fields read a row source, and that the demo slips lay out on one page. The helpers
 * build a small three-band template and render a section alone through a CompositeReport that uses
 * the template's page setup. They then gather every page's texts, so the checks can look for
 * captions and values.
 */
#include "TestSlipSection.h"

#include "TestRegistry.h"
#include "report/CompositeReport.h"
#include "report/MemoryRowSource.h"
#include "slip/SlipSection.h"
#include "templates/SlipTemplateFile.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QTest>

using namespace irvalta;
using namespace irvalta::slip;
using namespace irvalta::templates;

namespace {

// Encodes a solid image of the given size as PNG bytes, the form an Image component carries. Only
// the pixel size matters to the checks: 4 x 1 gives the 4:1 ratio used in the image placement
// checks.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A named label with a default text style.
Component text(const QString &name, Box box, const QString &caption)
{
    return {name, box, Label{caption, {}}};
}

// A title with the owner's unit, a detail with a data field, a summary.
SlipTemplate threeBands()
{
    SlipTemplate t;
    t.dataset = Dataset();
    Band title{BandKind::Title, 10, QColor(), {}};
    // "U.F." and "diseño" are the designed texts that the hook test replaces and that a fresh
    // section must show again.
    title.components.push_back(text(QStringLiteral("LabelUF"), {0, 0, 40, 5}, QStringLiteral("U.F.")));
    title.components.push_back(
        {QStringLiteral("DataNombreTitulo"), {50, 0, 80, 5}, DataField{QStringLiteral("NOMBREPRO"), {}, {}}});
    Band detail{BandKind::Detail, 10, QColor(), {}};
    detail.components.push_back(
        {QStringLiteral("DataNombre"), {0, 0, 80, 5}, DataField{QStringLiteral("NOMBREPRO"), {}, {}}});
    // With the default locale set to Spanish (Argentina), this mask prints 1234.5 as "1.234,50".
    detail.components.push_back({QStringLiteral("DataTotal"),
                                 {100, 0, 40, 5},
                                 DataField{QStringLiteral("TOTAL_EXPE"), QStringLiteral("#,##0.00"), {}}});
    Band summary{BandKind::Summary, 20, QColor(), {}};
    summary.components.push_back(
        {QStringLiteral("MemoDetalleRV"), {0, 0, 100, 15}, Memo{{QStringLiteral("diseño")}, {}}});
    // The field name is lower case while the row sources call it PROPIETARI, yet the owner's
    // number still prints, so field lookup ignores case.
    summary.components.push_back(
        {QStringLiteral("DataPropietario"), {110, 0, 40, 5}, DataField{QStringLiteral("propietari"), {}, {}}});
    t.bands = {title, detail, summary};
    return t;
}

// Any band hook set on the section runs during this layout call, once per band as it is printed.
report::Document layout(SlipSection &section, const SlipTemplate &t)
{
    report::CompositeReport composite;
    composite.setPageSetup(SlipSection::pageSetup(t.page));
    composite.addSection(&section);
    return composite.layout();
}

// Pages are joined in order, so a value printed by two components counts twice.
QStringList allTexts(const report::Document &document)
{
    QStringList texts;
    for (const report::Page &page : document.pages)
        texts += page.texts();
    return texts;
}

} // namespace

void TestSlipSection::convertsEveryComponent()
{
    SlipTemplate t;
    t.dataset = Dataset();
    Band detail{BandKind::Detail, 40, QColor(0xEA, 0xE1, 0xD8), {}};
    TextStyle style;
    // The expected FontSpec keeps only the name, the size and the three style flags, and the color
    // becomes the element's color.
    style.font = Font{QStringLiteral("I25HRd"), 15, true, true, true, 2, QColor(0x40, 0x80, 0x80)};
    style.alignment = Alignment::Right;
    style.wordWrap = true;
    style.autoSize = true;
    style.background = QColor(0xF0, 0xF0, 0xF0);
    detail.components.push_back({QStringLiteral("BarCodePF"), {1, 2, 120, 9}, Label{QStringLiteral("()"), style}});
    detail.components.push_back({QStringLiteral("MemoMontos1"), {1, 12, 30, 20}, Memo{{QStringLiteral("1,00")}, {}}});
    detail.components.push_back({QStringLiteral("DataTotal"),
                                 {40, 12, 30, 4},
                                 DataField{QStringLiteral("TOTAL_EXPE"), QStringLiteral("$ #,##0.00"), {}}});
    // Unnamed components convert too; only named ones can be looked up later.
    detail.components.push_back({QString(), {0, 0, 190, 40}, Rectangle{Pen{0.5, QColor(1, 2, 3)}, QColor(4, 5, 6)}});
    for (const LineDirection d :
         {LineDirection::Horizontal, LineDirection::Vertical, LineDirection::Down, LineDirection::Up})
        detail.components.push_back({QString(), {10, 20, 30, 10}, Line{Pen{0.3, QColor(7, 8, 9)}, d}});
    detail.components.push_back({QString(), {100, 10, 40, 10}, Image{pngBytes(4, 1), true}});
    detail.components.push_back({QString(), {100, 10, 40, 10}, Image{pngBytes(4, 1), false}});
    // A zero-width pen gives element 10, which is not visible.
    detail.components.push_back(
        {QStringLiteral("SinTrazo"), {0, 39, 190, 0}, Line{Pen{0, QColor(0, 0, 0)}, LineDirection::Horizontal}});
    t.bands = {detail};
    // The template must pass its own check before conversion, so any failure below comes from the
    // section.
    QCOMPARE(t.check().error(), QString());

    SlipSection section(t);
    QCOMPARE(section.bands().size(), size_t(1));
    const report::Band &band = section.bands().front();
    QCOMPARE(band.kind, report::BandKind::Detail);
    QCOMPARE(band.name, QStringLiteral("detail"));
    QCOMPARE(band.height, 40.0);
    QCOMPARE(band.background, QColor(0xEA, 0xE1, 0xD8));
    // Eleven elements: the label, the memo, the field, the rectangle, four lines, two images and
    // the zero-width line, kept in design order.
    QCOMPARE(band.elements.size(), size_t(11));

    const report::Element &bar = band.elements[0];
    QCOMPARE(bar.kind, report::ElementKind::Label);
    QCOMPARE(bar.name, QStringLiteral("BarCodePF"));
    QCOMPARE(bar.rect, QRectF(1, 2, 120, 9));
    QCOMPARE(bar.text, QStringLiteral("()"));
    QVERIFY(report::isBarcodeFont(bar.font));
    QCOMPARE(bar.font, (report::FontSpec{QStringLiteral("I25HRd"), 15, true, true, true}));
    QCOMPARE(bar.color, QColor(0x40, 0x80, 0x80));
    QCOMPARE(bar.align, report::Align::Right);
    QVERIFY(bar.wordWrap);
    // autoSize becomes grows, and a set background makes the label opaque, while the memo's
    // default style leaves it transparent.
    QVERIFY(bar.grows);
    QVERIFY(!bar.transparent);
    QCOMPARE(bar.background, QColor(0xF0, 0xF0, 0xF0));

    const report::Element &memo = band.elements[1];
    QCOMPARE(memo.kind, report::ElementKind::Memo);
    QCOMPARE(memo.lines, QStringList{QStringLiteral("1,00")});
    QVERIFY(!memo.wordWrap); // as designed, not the engine's default for memos
    QVERIFY(memo.transparent);
    // An empty style falls back to Arial 10 with no bold, italic or underline.
    QCOMPARE(memo.font, (report::FontSpec{QStringLiteral("Arial"), 10, false, false, false}));

    const report::Element &field = band.elements[2];
    QCOMPARE(field.kind, report::ElementKind::DataField);
    QCOMPARE(field.text, QStringLiteral("TOTAL_EXPE"));
    // The pattern "$ #,##0.00" maps to Mask::DollarGrouped.
    QCOMPARE(field.mask, std::optional(formats::Mask::DollarGrouped));
    // No row source has been set, so the field has no source yet.
    QCOMPARE(field.source, nullptr);

    const report::Element &rect = band.elements[3];
    QCOMPARE(rect.kind, report::ElementKind::Rectangle);
    QCOMPARE(rect.fill, QColor(4, 5, 6));
    QCOMPARE(rect.pen, QColor(1, 2, 3));
    QCOMPARE(rect.penWidth, 0.5);

    // Lines run from the rect's top-left to its bottom-right corner.
    QCOMPARE(band.elements[4].rect, QRectF(10, 25, 30, 0));
    // For box (10, 20, 30, 10): Horizontal runs across the middle at y = 20 + 10/2 = 25 with
    // height 0, and Vertical runs down at x = 10 + 30/2 = 25 with width 0.
    QCOMPARE(band.elements[5].rect, QRectF(25, 20, 0, 10));
    QCOMPARE(band.elements[6].rect, QRectF(10, 20, 30, 10));
    // Down spans the box as drawn. Up starts at the bottom edge, y = 30, with height -10, so it
    // rises to the right.
    QCOMPARE(band.elements[7].rect, QRectF(10, 30, 30, -10));
    QCOMPARE(band.elements[7].pen, QColor(7, 8, 9));
    QCOMPARE(band.elements[7].penWidth, 0.3);

    // An image keeps its proportions (4:1 in a 40 x 10 box is 40 x 10; in
    // the middle) unless told to fill its box.
    QCOMPARE(band.elements[8].kind, report::ElementKind::Image);
    QCOMPARE(band.elements[8].image.size(), QSize(4, 1));
    QCOMPARE(band.elements[8].rect, QRectF(100, 10, 40, 10));
    QCOMPARE(band.elements[9].rect, QRectF(100, 10, 40, 10));
    // In a 40 x 20 box a 4:1 image that keeps its proportions is 40 x 10, centred at top 10 + (20
    // - 10)/2 = 15. The other image stretches to fill all 40 x 20.
    t.bands[0].components[8].box = {100, 10, 40, 20};
    t.bands[0].components[9].box = {100, 10, 40, 20};
    // The edited boxes are checked through a new section built from the changed template.
    SlipSection tall(t);
    QCOMPARE(tall.bands().front().elements[8].rect, QRectF(100, 15, 40, 10));
    QCOMPARE(tall.bands().front().elements[9].rect, QRectF(100, 10, 40, 20));

    // A line without width draws nothing.
    QVERIFY(!band.elements[10].visible);
}

void TestSlipSection::hookReachesComponentsByNameBeforeEachBand()
{
    const SlipTemplate t = threeBands();
    SlipSection section(t);
    // Lookup ignores case and returns a pointer into the section's own band elements, so writes
    // through it change what prints.
    QCOMPARE(section.component(u"labeluf"), &section.bands()[0].elements[0]);
    QCOMPARE(section.component(u"LABELUF")->name, QStringLiteral("LabelUF"));
    QCOMPARE(section.component(u"MEMODETALLERV")->kind, report::ElementKind::Memo);
    // Unknown or empty names give nullptr, so a hook must know that the name exists before writing
    // through the pointer.
    QCOMPARE(section.component(u"LabelUF2"), nullptr);
    QCOMPARE(section.component(u""), nullptr);
    // The section reports the template's dataset.
    QCOMPARE(section.dataset(), std::optional(Dataset()));

    QStringList order;
    // The hook gets the section, the band about to print and its BandPrint. The recorded order
    // shows it runs once per band, top to bottom.
    section.setBandHook([&](SlipSection &s, report::Band &band, report::BandPrint &) {
        order.append(band.name);
        // The filling sets captions and lines by name just before each band.
        if (band.name == QLatin1String("title"))
            s.component(u"labeluf")->text = QStringLiteral("U.F.7");
        if (band.name == QLatin1String("summary"))
            s.component(u"memodetallerv")->lines = {QStringLiteral("Deuda"), QStringLiteral("Intereses")};
    });
    // The edits made in the hook replace the designed texts in the output instead of adding to
    // them.
    const QStringList texts = allTexts(layout(section, t));
    QCOMPARE(order, (QStringList{QStringLiteral("title"), QStringLiteral("detail"), QStringLiteral("summary")}));
    QVERIFY(texts.contains(QStringLiteral("U.F.7")));
    QVERIFY(!texts.contains(QStringLiteral("U.F.")));
    QVERIFY(texts.contains(QStringLiteral("Intereses")));
    QVERIFY(!texts.contains(QStringLiteral("diseño")));

    // A fresh section from the same template shows the designed captions.
    SlipSection fresh(t);
    // Edits made through one section do not leak into another built from the same template.
    const QStringList designed = allTexts(layout(fresh, t));
    QVERIFY(designed.contains(QStringLiteral("U.F.")));
    QVERIFY(designed.contains(QStringLiteral("diseño")));
}

void TestSlipSection::dataFieldsShowEachOwnersRow()
{
    // The default locale is saved and set so the masks group with dots and use a decimal comma. It
    // is restored before any QCOMPARE, because a failing comparison returns from the slot early.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const SlipTemplate t = threeBands();
    const QStringList fields{QStringLiteral("PROPIETARI"), QStringLiteral("NOMBREPRO"), QStringLiteral("TOTAL_EXPE")};
    // Each owner's slip walks its dataset filtered to his one row.
    report::MemoryRowSource first(fields, {{12001, QStringLiteral("GARCÍA, ANA"), 1234.5}});
    report::MemoryRowSource second(fields, {{12002, QStringLiteral("PÉREZ, LUIS"), 98765.4}});
    SlipSection slipA(t), slipB(t);
    slipA.setRows(&first);
    slipB.setRows(&second);
    const QStringList a = allTexts(layout(slipA, t));
    const QStringList b = allTexts(layout(slipB, t));
    QLocale::setDefault(saved);
    // The title, the detail and the summary all show the owner's row.
    QCOMPARE(a.count(QStringLiteral("GARCÍA, ANA")), 2);
    QVERIFY(a.contains(QStringLiteral("12001")));
    QVERIFY(a.contains(QStringLiteral("1.234,50")));
    QVERIFY(!a.contains(QStringLiteral("PÉREZ, LUIS")));
    QCOMPARE(b.count(QStringLiteral("PÉREZ, LUIS")), 2);
    QVERIFY(b.contains(QStringLiteral("12002")));
    QVERIFY(b.contains(QStringLiteral("98.765,40")));

    // No row for the owner: the detail band does not print, the rest does.
    report::MemoryRowSource none(fields);
    SlipSection empty(t);
    empty.setRows(&none);
    const QStringList texts = allTexts(layout(empty, t));
    // The title still prints its designed caption even without a row.
    QVERIFY(texts.contains(QStringLiteral("U.F.")));
    QVERIFY(!texts.contains(QStringLiteral("GARCÍA, ANA")));
    QVERIFY(!texts.contains(QStringLiteral("12001")));
}

void TestSlipSection::demoSlipPrintsOnOnePage()
{
    // Both demo templates must fit on one page with a single owner's row.
    for (const char *file : {"Boleta.QR2", "BoletaRV.QR2"}) {
        const auto t = loadTemplate(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/") + QString::fromLatin1(file));
        QVERIFY2(t, qPrintable(t.error()));
        // Only the name and the unit are supplied; other fields in the demo templates find no
        // value in this row.
        report::MemoryRowSource row({QStringLiteral("NOMBREPRO"), QStringLiteral("UNIDAD")},
                                    {{QStringLiteral("GARCÍA, ANA"), QStringLiteral("3º B")}});
        SlipSection section(*t);
        section.setRows(&row);
        const report::Document document = layout(section, *t);
        QCOMPARE(document.pages.size(), size_t(1));
        // The designed bar codes are drawn as symbols, the copies included.
        int barcodes = 0;
        // Each barcode run on the page is counted, whatever band it comes from.
        for (const report::PageItem &item : document.pages[0].items)
            barcodes += std::holds_alternative<report::BarcodeRun>(item.primitive);
        // The expected counts are 7 for Boleta.QR2 and 5 for BoletaRV.QR2.
        QCOMPARE(barcodes, QByteArray(file) == "Boleta.QR2" ? 7 : 5);
        // The owner's name prints three times on each demo slip.
        QCOMPARE(document.pages[0].texts().count(QStringLiteral("GARCÍA, ANA")), 3);
    }
}

IRVALTA_TEST(TestSlipSection)

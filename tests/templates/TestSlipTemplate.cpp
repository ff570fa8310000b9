/*
 * Qt Test cases for slip templates: loading the committed demo files, round trips through
 * serializeTemplate and parseTemplate, refusal of bad files with their exact Spanish messages,
 * saving that replaces a file whole or leaves it untouched, and the editing methods of
 * SlipTemplate. The helpers in the anonymous namespace build the inputs. everyKind and small are
 * models built in code, documentWith gives raw JSON text, and refusal gives the full message that
 * loadTemplate returns for rejected content. refusals_data feeds one row per bad document to
 * refusals, which writes each row to a real file and loads it from there, so the path appears in
 * the message.
 */
#include "TestSlipTemplate.h"

#include "HeldFile.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "templates/SlipTemplate.h"
#include "templates/SlipTemplateFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta::templates;

namespace {

// IRVALTA_SOURCE_DIR is joined to the literal at compile time, so it must be a string literal; the
// demo files are then found wherever the test runs from.
QString demoPath(const char *file)
{
    return QStringLiteral(IRVALTA_SOURCE_DIR "/demo/") + QString::fromLatin1(file);
}

// Encodes a 4×2 image of a single colour in the given Qt format, which gives small but genuine PNG
// or JPEG data for image components.
QByteArray imageBytes(const char *format)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0x80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The names the slip filling fills; memos are the Memo... and Montos... ones.
const QStringList kContractNames = [] {
    // Thirty-four fixed names. The loops below add RoelaTotal1–8, ReportSaldo1–6 and
    // LabelTotal1–4, which makes 18 more. demoTemplatesLoad requires every one of them in
    // Boleta.QR2.
    QStringList names{
        QStringLiteral("MemoDetalles"),
        QStringLiteral("MemoDebitos"),
        QStringLiteral("MemoCreditos"),
        QStringLiteral("MemoDeudaDetallada"),
        QStringLiteral("MontosDeudaDetallada"),
        QStringLiteral("MemoDeudaDetallada2"),
        QStringLiteral("MontosDeudaDetallada2"),
        QStringLiteral("MemoDetalle1"),
        QStringLiteral("MemoMontos1"),
        QStringLiteral("BarCodeROELA"),
        QStringLiteral("BarCodeROELACopia"),
        QStringLiteral("MemoDetalle2"),
        QStringLiteral("MemoMontos2"),
        QStringLiteral("MemoDetalleRV"),
        QStringLiteral("MemoMontosRV"),
        QStringLiteral("MemoDetalleRV2"),
        QStringLiteral("MemoMontosRV2"),
        QStringLiteral("BarCodeTRV"),
        QStringLiteral("CPETRV"),
        QStringLiteral("LabelUF"),
        QStringLiteral("LabelUF2"),
        QStringLiteral("LabelUF3"),
        QStringLiteral("ReportSaldoAFavor"),
        QStringLiteral("LabelRedondeo"),
        QStringLiteral("LabelRedondeo2"),
        QStringLiteral("LabelMontoEnLetras"),
        QStringLiteral("ReciboNro"),
        QStringLiteral("ReciboNro2"),
        QStringLiteral("LabelReciboNro"),
        QStringLiteral("LabelReciboNro2"),
        QStringLiteral("BarCodePF"),
        QStringLiteral("BarCodePF2"),
        QStringLiteral("BarCodePF3"),
        QStringLiteral("BarCodeRP"),
    };
    for (int i = 1; i <= 8; ++i)
        names.append(QStringLiteral("RoelaTotal%1").arg(i));
    for (int i = 1; i <= 6; ++i)
        names.append(QStringLiteral("ReportSaldo%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        names.append(QStringLiteral("LabelTotal%1").arg(i));
    return names;
}();

// Every name here is also in kContractNames, so demoTemplatesLoad has already checked that find
// returns non-null before it dereferences the result for these names.
const QStringList kBarcodeNames{
    QStringLiteral("BarCodeROELA"), QStringLiteral("BarCodeROELACopia"), QStringLiteral("BarCodeTRV"),
    QStringLiteral("BarCodePF"),    QStringLiteral("BarCodePF2"),        QStringLiteral("BarCodePF3"),
    QStringLiteral("BarCodeRP"),
};

// The memos of the four detail blocks, by block.
const QStringList kBlockA{QStringLiteral("MemoDetalles"), QStringLiteral("MemoDebitos"),
                          QStringLiteral("MemoCreditos")};
// demoTemplatesLoad uses the block lists to check that BoletaRV.QR2 holds block D and none of
// blocks A, B or C.
const QStringList kBlockB{QStringLiteral("MemoDeudaDetallada"), QStringLiteral("MontosDeudaDetallada")};
const QStringList kBlockC{QStringLiteral("MemoDetalle1"), QStringLiteral("MemoMontos1")};
const QStringList kBlockD{QStringLiteral("MemoDetalleRV"), QStringLiteral("MemoMontosRV")};

// The text style is default-constructed, so none of its properties is written when the component
// is serialized; roundTrip relies on this when it checks that small() has no "font".
Component label(const QString &name, Box box, const QString &caption)
{
    return {name, box, Label{caption, {}}};
}

// A template with every kind of component and every property away from its
// default, for the round trip.
SlipTemplate everyKind()
{
    SlipTemplate t;
    // A custom paper size needs its own width and height, and 279.4 tests a fractional millimetre
    // value.
    t.page.paper = PaperSize::Custom;
    t.page.paperWidth = 216;
    t.page.paperHeight = 279.4;
    t.page.orientation = Orientation::Landscape;
    t.page.marginLeft = 5.5;
    t.page.marginTop = 7;
    t.page.marginRight = 0;
    t.page.marginBottom = 12.25;
    // A dataset must be present, otherwise check() refuses the data field in the detail band (see
    // the "data field without a dataset" row).
    t.dataset = Dataset{QStringLiteral("LIQUIDACION"), QStringLiteral("liquidacion.db")};

    TextStyle style;
    style.font = Font{QStringLiteral("I25HRd"), 17, true, true, true, 2, QColor(0x40, 0x80, 0x80)};
    style.alignment = Alignment::Right;
    style.wordWrap = true;
    style.autoSize = true;
    // The alpha of 0x80 means the round trip must keep the colour's alpha channel as well as its
    // RGB value.
    style.background = QColor(0xEA, 0xE1, 0xD8, 0x80);

    Band title{BandKind::Title, 20.5, QColor(0x0D, 0x8D, 0x93), {}};
    // Quotes, backslashes, line ends, C1 characters of a bar-code caption and
    // a binary fraction that only the shortest exact text keeps.
    title.components.push_back(
        {QStringLiteral("BarCodePF"), {0.1 + 0.2, 1, 120, 9}, Label{QStringLiteral("(\u0082\u00e5\"\\\n\t)"), style}});
    // The memo lines include an empty string and characters outside Latin-1 (€), so empty lines
    // and UTF-8 text must both survive saving and loading.
    title.components.push_back({QStringLiteral("MemoDetalleRV"),
                                {0, 10, 60, 10},
                                Memo{{QStringLiteral("Deuda"), QString(), QStringLiteral("Señor ñandú €")}, style}});
    Band detail{BandKind::Detail, 30, QColor(), {}};
    // "$ #,##0.00" is one of the five masks that check() admits, as listed in the "unknown picture
    // mask" row.
    detail.components.push_back({QStringLiteral("DataTotal"),
                                 {100, 0, 30, 4},
                                 DataField{QStringLiteral("TOTAL_EXPE"), QStringLiteral("$ #,##0.00"), {}}});
    // A nameless rectangle is allowed: only labels, memos and data fields need a name.
    detail.components.push_back(
        {QString(), {0, 0, 190, 30}, Rectangle{Pen{0.5, QColor(0x80, 0x80, 0x80)}, QColor(0xB7, 0xBF, 0xBF)}});
    // A shape may also carry a name, as refusedEditsChangeNothing confirms, and this line has a
    // pen width of 0.
    detail.components.push_back(
        {QStringLiteral("Corte"), {0, 29, 190, 1}, Line{Pen{0, QColor(1, 2, 3)}, LineDirection::Up}});
    // Two images share one box, one PNG and one JPEG with the boolean flag flipped, which covers
    // both image formats the parser accepts.
    detail.components.push_back({QString(), {150, 2, 30, 20}, Image{imageBytes("PNG"), false}});
    detail.components.push_back({QString(), {150, 2, 30, 20}, Image{imageBytes("JPEG"), true}});
    Band footer{BandKind::PageFooter, 10, QColor(), {}};
    // The order matters: check() refuses a title band placed after the detail band.
    t.bands = {title, detail, footer};
    return t;
}

// One 50 mm detail band whose components are referred to by index elsewhere: {0,0} is LabelUF,
// {0,1} is MemoDetalle1 and {0,2} is the nameless rectangle.
SlipTemplate small()
{
    SlipTemplate t;
    // A present (default) Dataset rather than nullopt is set here. That is why
    // refusedEditsChangeNothing can add a data field to this template, and why
    // setDataset(std::nullopt) then refuses.
    t.dataset = Dataset();
    Band detail{BandKind::Detail, 50, QColor(), {}};
    detail.components.push_back(label(QStringLiteral("LabelUF"), {10, 5, 30, 5}, QStringLiteral("U.F.")));
    detail.components.push_back({QStringLiteral("MemoDetalle1"), {10, 12, 100, 30}, Memo()});
    // The rectangle ends exactly at the band's 50 mm bottom edge, which still counts as inside the
    // band.
    detail.components.push_back({QString(), {0, 0, 190, 50}, Rectangle()});
    t.bands = {detail};
    return t;
}

// extra goes between "version" and "bands", so it must end with ", "; bands is the text inside the
// array. For example, documentWith("") gives the smallest accepted document, with an empty band
// list.
QByteArray documentWith(const QByteArray &bands, const QByteArray &extra = QByteArray())
{
    return "{\"format\": \"irvalta-boleta\", \"version\": 1, " + extra + "\"bands\": [" + bands + "]}";
}

// The reason is followed by a period and the path is shown with native separators, matching what
// loadTemplate reports for content it rejects.
QString refusal(const QString &path, const QString &reason)
{
    return QStringLiteral("El archivo %1 no es una boleta válida: %2.").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

void TestSlipTemplate::demoTemplatesLoad()
{
    // The result converts to true when loading succeeded; otherwise error() holds the message,
    // which QVERIFY2 prints on failure.
    const auto boleta = loadTemplate(demoPath("Boleta.QR2"));
    QVERIFY2(boleta, qPrintable(boleta.error()));
    QCOMPARE(boleta.error(), QString());
    QCOMPARE(boleta->dataset, std::optional(Dataset()));
    for (const QString &name : kContractNames) {
        const Component *c = boleta->find(name);
        QVERIFY2(c, qPrintable(name));
        // Only names beginning with Memo or Montos must be memos; all the others, the bar-code
        // names included, must be labels.
        const bool memo = name.startsWith(QLatin1String("Memo")) || name.startsWith(QLatin1String("Montos"));
        QCOMPARE(c->kind(), memo ? ComponentKind::Memo : ComponentKind::Label);
    }
    for (const QString &name : kBarcodeNames) {
        // textStyle() is dereferenced without a check because every bar-code name is a label, and
        // its kind was verified in the loop above.
        const Font &font = boleta->find(name)->textStyle()->font;
        QCOMPARE(font.family, QStringLiteral("I25HRd"));
        QCOMPARE(font.charset, 2);
    }
    // The committed files are exactly what the program writes.
    QCOMPARE(serializeTemplate(*boleta), readAll(demoPath("Boleta.QR2")));

    // The RV slip keeps only block D of the four detail blocks; QStringList's + joins blocks A, B
    // and C for the negative check.
    const auto rv = loadTemplate(demoPath("BoletaRV.QR2"));
    QVERIFY2(rv, qPrintable(rv.error()));
    for (const QString &name : kBlockD)
        QVERIFY2(rv->find(name), qPrintable(name));
    for (const QString &name : kBlockA + kBlockB + kBlockC)
        QVERIFY2(!rv->find(name), qPrintable(name));
    QCOMPARE(serializeTemplate(*rv), readAll(demoPath("BoletaRV.QR2")));
}

void TestSlipTemplate::demoLayoutStaysInsideItsBands()
{
    // Both demo templates are checked against the same layout rules.
    for (const char *file : {"Boleta.QR2", "BoletaRV.QR2"}) {
        const auto t = loadTemplate(demoPath(file));
        QVERIFY2(t, qPrintable(t.error()));
        double total = 0;
        for (const Band &band : t->bands) {
            total += band.height;
            QList<QRectF> texts;
            for (const Component &c : band.components) {
                const QRectF r(c.box.left, c.box.top, c.box.width, c.box.height);
                // The failure text names the file, the component and its top edge, so nameless
                // shapes can still be told apart.
                const QString who = QStringLiteral("%1 %2 %3").arg(QLatin1String(file), c.name).arg(c.box.top);
                // Only the right and bottom edges are compared, against the printable width and
                // the band's own height. The 1e-9 allowance absorbs rounding in sums of decimal
                // millimetres.
                QVERIFY2(r.right() <= t->page.printableWidth() + 1e-9 && r.bottom() <= band.height + 1e-9,
                         qPrintable(who));
                // Only components with a text style are checked against each other for overlap;
                // shapes such as frames may lie under text.
                if (!c.textStyle())
                    continue;
                // Overlap is checked only within one band, because box coordinates are relative to
                // their band.
                for (const QRectF &other : texts)
                    QVERIFY2(!r.intersects(other), qPrintable(who));
                texts.append(r);
            }
        }
        // The whole slip fits on one page, so its tear-off copies stay together.
        QVERIFY2(total <= t->page.printableHeight(), file);
    }
}

void TestSlipTemplate::documentedExampleLoads()
{
    // The example of the format's description is a template as it stands.
    const QString doc = QString::fromUtf8(readAll(QStringLiteral(IRVALTA_SOURCE_DIR "/docs/slip-template.md")));
    // The first fenced json block is taken; the 8 in the next lines is the length of the
    // "```json\n" opener.
    const qsizetype start = doc.indexOf(QLatin1String("```json\n"));
    QVERIFY(start >= 0);
    // The closing fence is searched for only after the opener. For example, an opener at index 100
    // gives content from index 108 with length end − 108.
    const qsizetype end = doc.indexOf(QLatin1String("```"), start + 8);
    const auto t = parseTemplate(doc.mid(start + 8, end - start - 8).toUtf8());
    QVERIFY2(t, qPrintable(t.error()));
    QCOMPARE(t->find(u"MemoMontosRV")->textStyle()->alignment, Alignment::Right);
    QCOMPARE(std::get<DataField>(t->find(u"DataNombre")->content).field, QStringLiteral("NOMBREPRO"));
}

void TestSlipTemplate::roundTrip()
{
    // The default SlipTemplate is included, so an empty model must also pass check() and
    // round-trip.
    for (const SlipTemplate &t : {everyKind(), small(), SlipTemplate()}) {
        // check() must pass first, so that a failure further down points to serializing or parsing
        // rather than to an invalid model.
        QCOMPARE(t.check().error(), QString());
        const QByteArray json = serializeTemplate(t);
        const auto back = parseTemplate(json);
        QVERIFY2(back, qPrintable(back.error()));
        QVERIFY(*back == t);
        // Serializing the parsed copy must give the same bytes, so the output depends only on the
        // model.
        QCOMPARE(serializeTemplate(*back), json);
    }
    // Properties at their defaults are left out of the file.
    const QByteArray json = serializeTemplate(small());
    QVERIFY(!json.contains("font"));
    QVERIFY(!json.contains("wordWrap"));
    // This also fixes the layout of a key, with one blank after the colon.
    QVERIFY(json.contains("\"caption\": \"U.F.\""));
}

void TestSlipTemplate::lookUpIgnoresCase()
{
    SlipTemplate t = small();
    const Component *uf = t.find(u"LabelUF");
    QVERIFY(uf);
    // Any casing finds the same component, not a copy of it.
    QCOMPARE(t.find(u"labeluf"), uf);
    QCOMPARE(t.find(u"LABELUF"), uf);
    // locate gives the band index and the position within that band: MemoDetalle1 is the second
    // component of band 0.
    QCOMPARE(t.locate(u"memodetalle1"), std::optional(ComponentRef{0, 1}));
    QCOMPARE(std::get<Label>(t.find(u"LaBeLuF")->content).caption, QStringLiteral("U.F."));
    QCOMPARE(t.find(u"LabelUF2"), nullptr);
    // Prefixes do not match; a name must match in full.
    QCOMPARE(t.find(u"LabelU"), nullptr);
    QCOMPARE(t.find(u""), nullptr); // the nameless rectangle is not found
    // bandOf returns the index of the band of that kind, or nullopt when the template has none.
    QCOMPARE(t.bandOf(BandKind::Detail), std::optional(0));
    QCOMPARE(t.bandOf(BandKind::Title), std::nullopt);
}

void TestSlipTemplate::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // The band is left open inside its components array; withComponents closes both the array and
    // the band object.
    const QByteArray band = "{\"kind\": \"detail\", \"height\": 20, \"components\": [";
    const auto withComponents = [&](const QByteArray &components) { return documentWith(band + components + "]}"); };

    QTest::newRow("text file")
        << QByteArray("Se\xf1or propietario:\r\nLe recordamos que sus expensas vencen el 10.\r\n")
        << QStringLiteral("no es un documento JSON correcto (línea 1, columna 1: valor no permitido)");
    // The explicit length of 20 is needed because the bytes contain NULs, where a plain C string
    // would end.
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04", 20)
                                 << QStringLiteral(
                                        "no es un documento JSON correcto (línea 1, columna 1: valor no permitido)");
    // A file holding only a line end is reported as empty rather than as bad JSON.
    QTest::newRow("empty file") << QByteArray("\r\n") << QStringLiteral("está vacío");
    QTest::newRow("truncated JSON")
        << QByteArray("{\n  \"format\": \"irvalta-boleta\",\n  \"version\": 1,\n  \"bands\": [\n    {\"kind\": \"det")
        << QStringLiteral(
               "no es un documento JSON correcto (línea 5, columna 18: un texto no está cerrado con comillas)");
    QTest::newRow("missing comma")
        << QByteArray("{\"format\": \"irvalta-boleta\"\n \"version\": 1}")
        << QStringLiteral("no es un documento JSON correcto (línea 2, columna 2: un objeto no está cerrado con \"}\")");
    QTest::newRow("control character in a text")
        << QByteArray("{\"format\": \"irvalta-boleta\",\n \"version\": 1, \"bands\": [], \"x\": \"a\x01\"}")
        << QStringLiteral("no es un documento JSON correcto (línea 2, columna 36: carácter de control 1 no permitido)");
    // Qt's parser takes a byte that is no UTF-8 after a backslash.
    QTest::newRow("a byte that is no UTF-8 in an escape")
        << QByteArray("{\"format\": \"irvalta-boleta\",\n \"version\": 1, \"bands\": [], \"x\": \"(\\"
                      "\xff"
                      "0082)\"}")
        << QStringLiteral("no es un documento JSON correcto (línea 2, columna 37: bytes que no son texto UTF-8)");
    // Well-formed JSON that lacks the format key is told apart from a broken file.
    QTest::newRow("another program's JSON")
        << QByteArray("{\"name\": \"planilla\", \"version\": \"2.1.0\", \"dependencies\": {}}")
        << QStringLiteral("no es un modelo de boleta de este programa (no tiene \"format\": \"irvalta-boleta\")");
    // A top-level array gets the same message as an object without the format key.
    QTest::newRow("a JSON list")
        << QByteArray("[1, 2, 3]")
        << QStringLiteral("no es un modelo de boleta de este programa (no tiene \"format\": \"irvalta-boleta\")");
    // The version is refused before the unknown "watermark" property is reached, so a newer file
    // reports its version rather than an unknown property.
    QTest::newRow("newer version")
        << QByteArray("{\"format\": \"irvalta-boleta\", \"version\": 2, \"bands\": [], \"watermark\": true}")
        << QStringLiteral(
               "la guardó una versión más nueva del programa (formato 2; esta versión lee hasta el formato 1)");
    // A version written as text is refused even though its text reads 1.
    QTest::newRow("version as text") << QByteArray(
        "{\"format\": \"irvalta-boleta\", \"version\": \"1\", \"bands\": []}")
                                     << QStringLiteral("\"version\" debe ser un número");
    QTest::newRow("no bands") << QByteArray("{\"format\": \"irvalta-boleta\", \"version\": 1}")
                              << QStringLiteral("falta \"bands\"");
    // A component without a name is referred to by its position, counted from 1, and its kind.
    QTest::newRow("nameless label")
        << withComponents(
               "{\"kind\": \"label\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4, \"caption\": \"Total\"}")
        << QStringLiteral("el componente 1 (etiqueta) de la banda 1 (detalle): no tiene nombre (las etiquetas, "
                          "los memos y los campos de datos lo necesitan)");
    // Saving wrote the lone half as "?", so the saved template differed.
    QTest::newRow("half of a surrogate pair")
        << withComponents("{\"kind\": \"label\", \"name\": \"LabelUF\", \"left\": 1, \"top\": 1, \"width\": 20, "
                          "\"height\": 4, \"caption\": \"U.F. \\ud83c\\udfe0 \\ud800\"}")
        << QStringLiteral("el componente \"LabelUF\" de la banda 1 (detalle): \"caption\" contiene un carácter "
                          "incompleto (\\ud800 sin su pareja)");
    // The line number in the message is not enough; the lone low half inside the second memo line
    // must also be detected.
    QTest::newRow("low half alone in a memo line")
        << withComponents("{\"kind\": \"memo\", \"name\": \"MemoDetalle1\", \"left\": 1, \"top\": 1, \"width\": 20, "
                          "\"height\": 4, \"lines\": [\"UF 1\", \"\\udc00x\"]}")
        << QStringLiteral("el componente \"MemoDetalle1\" de la banda 1 (detalle): \"lines\" contiene un carácter "
                          "incompleto (\\udc00 sin su pareja)");
    // The message names both components with their own spelling, in the order they appear in the
    // file.
    QTest::newRow("names that differ only by case")
        << withComponents(
               "{\"kind\": \"label\", \"name\": \"LabelUF\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4},"
               "{\"kind\": \"memo\", \"name\": \"labeluf\", \"left\": 1, \"top\": 6, \"width\": 20, \"height\": 4}")
        << QStringLiteral(
               "el nombre \"labeluf\" está repetido (el componente \"LabelUF\" de la banda 1 (detalle) y el "
               "componente \"labeluf\" de la banda 1 (detalle)); los nombres no distinguen mayúsculas de minúsculas");
    QTest::newRow("name with a blank")
        << withComponents(
               "{\"kind\": \"label\", \"name\": \"Label UF\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4}")
        << QStringLiteral(
               "el componente \"Label UF\" de la banda 1 (detalle): el nombre \"Label UF\" no es válido: empieza "
               "con una letra o \"_\" y sigue con letras sin acentos, dígitos o \"_\", sin espacios");
    // Unknown keys are refused rather than ignored, so a misspelt property cannot be silently
    // dropped.
    QTest::newRow("misspelt property")
        << withComponents("{\"kind\": \"label\", \"name\": \"LabelUF\", \"left\": 1, \"top\": 1, \"width\": 20, "
                          "\"height\": 4, \"captoin\": \"x\"}")
        << QStringLiteral("el componente \"LabelUF\" de la banda 1 (detalle): propiedad desconocida \"captoin\"");
    QTest::newRow("missing size")
        << withComponents("{\"kind\": \"memo\", \"name\": \"MemoDetalle1\", \"left\": 1, \"top\": 1, \"width\": 20}")
        << QStringLiteral("el componente \"MemoDetalle1\" de la banda 1 (detalle): falta \"height\"");
    // With an unknown kind, the component is named by position only, without a kind label.
    QTest::newRow("unknown component kind")
        << withComponents("{\"kind\": \"chart\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4}")
        << QStringLiteral(
               "el componente 1 de la banda 1 (detalle): \"kind\" vale \"chart\"; se esperaba \"label\", \"memo\", "
               "\"dataField\", \"rectangle\", \"line\", \"image\"");
    QTest::newRow("unknown band kind")
        << documentWith("{\"kind\": \"detalle\", \"height\": 20}")
        << QStringLiteral("la banda 1: \"kind\" vale \"detalle\"; se esperaba \"title\", \"columnHeader\", \"detail\", "
                          "\"summary\", \"pageFooter\"");
    QTest::newRow("two detail bands") << documentWith(
        "{\"kind\": \"detail\", \"height\": 20}, {\"kind\": \"detail\", \"height\": 20}")
                                      << QStringLiteral("hay dos bandas de tipo detalle");
    QTest::newRow("bands out of order")
        << documentWith("{\"kind\": \"detail\", \"height\": 20}, {\"kind\": \"title\", \"height\": 20}")
        << QStringLiteral("la banda 2 (título) debe ir antes que la banda de tipo detalle");
    // 280 mm is above the 277 mm printable height of the default page.
    QTest::newRow("band taller than the page")
        << documentWith("{\"kind\": \"detail\", \"height\": 280}")
        << QStringLiteral(
               "la banda 1 (detalle) mide 280 mm de alto; debe medir más de 0 y no más que el alto imprimible "
               "de la página (277 mm)");
    // Sizes must lie between 0 and 2000 mm; the message repeats both dimensions as given.
    QTest::newRow("negative width") << withComponents(
        "{\"kind\": \"rectangle\", \"left\": 1, \"top\": 1, \"width\": -20, \"height\": 4}")
                                    << QStringLiteral("el componente 1 (rectángulo) de la banda 1 (detalle): el tamaño "
                                                      "(-20 mm × 4 mm) no está entre 0 y 2000 mm");
    QTest::newRow("colour by name") << withComponents(
        "{\"kind\": \"rectangle\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4, \"fill\": \"red\"}")
                                    << QStringLiteral("el componente 1 (rectángulo) de la banda 1 (detalle): \"fill\" "
                                                      "vale \"red\"; se esperaba un color como \"#408080\"");
    // Errors inside the "font" object are joined to the component's description with a comma and
    // the object's name.
    QTest::newRow("font size as text")
        << withComponents("{\"kind\": \"label\", \"name\": \"L\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": "
                          "4, \"font\": {\"size\": \"9\"}}")
        << QStringLiteral("el componente \"L\" de la banda 1 (detalle), \"font\": \"size\" debe ser un número");
    QTest::newRow("image that is not PNG nor JPEG")
        << withComponents("{\"kind\": \"image\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4, \"data\": "
                          "\"R0lGODlhAQABAAAAACw=\"}")
        << QStringLiteral("el componente 1 (imagen) de la banda 1 (detalle): la imagen no es PNG ni JPEG");
    // Text that is not valid base64 is refused before any check of the image format.
    QTest::newRow("image not in base64")
        << withComponents(
               "{\"kind\": \"image\", \"left\": 1, \"top\": 1, \"width\": 20, \"height\": 4, \"data\": \"logo.png\"}")
        << QStringLiteral(
               "el componente 1 (imagen) de la banda 1 (detalle): \"data\" no es un contenido base64 válido");
    QTest::newRow("data field without a dataset")
        << withComponents("{\"kind\": \"dataField\", \"name\": \"Total\", \"left\": 1, \"top\": 1, \"width\": 20, "
                          "\"height\": 4, \"field\": \"TOTAL_EXPE\"}")
        << QStringLiteral(
               "el componente \"Total\" de la banda 1 (detalle): muestra el campo \"TOTAL_EXPE\" pero la boleta no "
               "tiene tabla de datos");
    // The band's closing "]}" is written out here because band is passed raw. The dataset comes in
    // through extra so that the check gets as far as the mask.
    QTest::newRow("unknown picture mask")
        << documentWith(band
                            + "{\"kind\": \"dataField\", \"name\": \"Total\", \"left\": 1, \"top\": 1, \"width\": 20, "
                              "\"height\": 4, \"field\": \"TOTAL_EXPE\", \"mask\": \"0.0000\"}]}",
                        "\"dataset\": {\"name\": \"Liquidacion\", \"table\": \"Liquidacion.DB\"}, ")
        << QStringLiteral(
               "el componente \"Total\" de la banda 1 (detalle): la máscara \"0.0000\" no es una de las admitidas "
               "(#0.00, #,##0.00, $ #,##0.00, 0.00%, 0.000%)");
    // "Liquidacion.DB" here and "liquidacion.db" in everyKind both pass check(), so only a
    // different table is refused.
    QTest::newRow("dataset on another table")
        << documentWith("", "\"dataset\": {\"name\": \"Liquidacion\", \"table\": \"CtaCte.DB\"}, ")
        << QStringLiteral("la tabla de datos está sobre \"CtaCte.DB\"; solo puede estar sobre \"Liquidacion.DB\"");
    // Left and right margins of 110 and 100 mm leave no printable width on the default paper.
    QTest::newRow("margins leave no room")
        << documentWith("", "\"page\": {\"margins\": {\"left\": 110, \"right\": 100}}, ")
        << QStringLiteral("la página: los márgenes no dejan lugar para imprimir en la hoja");
}

void TestSlipTemplate::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The blanks in the file name must appear unchanged in the expected message.
    const QString path = dir.filePath(QStringLiteral("Boleta Torre Norte.QR2"));
    QVERIFY(writeFile(path, bytes));
    const auto refused = loadTemplate(path);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), refusal(path, reason));
}

// A file loaded again through TemplateFiles is parsed again only when its
// bytes changed: each load gives the file as it stands, a refusal included,
// and the file fixed again loads.
void TestSlipTemplate::loadedAgainAsTheFileStands()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Boleta.QR2"));
    const QByteArray boleta = readAll(demoPath("Boleta.QR2"));
    const QByteArray rv = readAll(demoPath("BoletaRV.QR2"));
    TemplateFiles files;
    const struct {
        QByteArray bytes;
        bool loads;
    } states[] = {{boleta, true}, {boleta, true}, {rv, true}, {"{ roto", false}, {boleta, true}};
    for (const auto &state : states) {
        QVERIFY(writeFile(path, state.bytes));
        const auto loaded = files.load(path);
        QCOMPARE(bool(loaded), state.loads);
        // A direct load of the same file is the reference for each result from TemplateFiles,
        // whether the load succeeded or failed.
        const auto direct = loadTemplate(path);
        if (state.loads)
            QCOMPARE(serializeTemplate(*loaded), serializeTemplate(*direct));
        else
            QCOMPARE(loaded.error(), direct.error());
    }
    // A path that does not exist is refused through TemplateFiles as well.
    QVERIFY(!files.load(dir.filePath(QStringLiteral("no-esta.QR2"))));
}

void TestSlipTemplate::refusesFilesThatAreNoDocuments()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("x.QR2"));
    QVERIFY(!loadTemplate(missing));
    // A missing file gets its own message, not the refusal wording used for bad content.
    QCOMPARE(loadTemplate(missing).error(),
             QStringLiteral("No se encuentró el archivo ") + QDir::toNativeSeparators(missing));

    // A directory with a template's extension is refused as "not a file" rather than read.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.QR2")));
    const QString folder = dir.filePath(QStringLiteral("folder.QR2"));
    QVERIFY(!loadTemplate(folder));
    QCOMPARE(loadTemplate(folder).error(), refusal(folder, QStringLiteral("no es un archivo")));

    // A huge file is refused without reading it all (the file is sparse).
    const QString huge = dir.filePath(QStringLiteral("huge.QR2"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize extends the file to one byte over kMaxTemplateFileSize without writing data, so the
    // size limit is hit without a large write.
    QVERIFY(file.resize(kMaxTemplateFileSize + 1));
    file.close();
    QVERIFY(!loadTemplate(huge));
    QCOMPARE(loadTemplate(huge).error(), refusal(huge, QStringLiteral("pasa de 32 MB")));

    // A BOM, as Windows editors write it, is no reason to refuse.
    const QString bom = dir.filePath(QStringLiteral("bom.QR2"));
    // The BOM is followed by the smallest valid document, so any refusal here could only come from
    // the BOM.
    QVERIFY(writeFile(bom, "\xEF\xBB\xBF" + documentWith("")));
    const auto withBom = loadTemplate(bom);
    QVERIFY2(withBom, qPrintable(withBom.error()));
}

void TestSlipTemplate::damagedDemoIsRefusedWithoutCrashing()
{
    const QByteArray whole = readAll(demoPath("Boleta.QR2"));
    // More than 1000 bytes gives at least 27 cuts at steps of 37.
    QVERIFY(whole.size() > 1000);
    // Cut anywhere (a copy that stopped half-way), every cut is refused.
    for (qsizetype n = 0; n < whole.size() - 2; n += 37) {
        // n starts at 0, so empty input is tested too, and n stays below size − 2, so at least two
        // bytes are always cut.
        const auto cut = parseTemplate(whole.left(n));
        QVERIFY2(!cut, qPrintable(QString::number(n)));
        QVERIFY(!cut.error().isEmpty());
    }
    // Bytes overwritten with zeros or high bytes, as on a damaged disk.
    for (qsizetype n = 0; n < whole.size(); n += 101) {
        // Each sampled position gets a zero byte in one run and 0xff in the next, each time on a
        // fresh copy of the file.
        for (const char junk : {'\0', '\xff'}) {
            QByteArray damaged = whole;
            damaged[n] = junk;
            const auto refused = parseTemplate(damaged);
            QVERIFY2(!refused, qPrintable(QString::number(n)));
            QVERIFY(!refused.error().isEmpty());
        }
    }
}

void TestSlipTemplate::saveWritesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Boleta.QR2"));
    // Old content is put in place first, so the test shows the save replaces the file rather than
    // creating it.
    QVERIFY(writeFile(path, "contenido anterior"));
    const SlipTemplate t = everyKind();
    QCOMPARE(saveTemplate(t, path).error(), QString());
    QCOMPARE(readAll(path), serializeTemplate(t));
    // Hidden files are listed too: no temporary file may remain beside the saved one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Boleta.QR2")});
    const auto back = loadTemplate(path);
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(*back == t);
}

void TestSlipTemplate::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    // The file held open by another program, sharing nothing: it cannot be
    // replaced.
    const QString path = dir.filePath(QStringLiteral("Boleta.QR2"));
#else
    // A name so long that the temporary file beside it (the name plus a
    // suffix) cannot be made: the write fails whoever runs the test, root too.
    const QString path = dir.filePath(QString(250, u'B') + QStringLiteral(".QR2"));
#endif
    // This first save must succeed, so later the old bytes can be compared with what remains after
    // the failed save.
    const SlipTemplate old = small();
    QCOMPARE(saveTemplate(old, path).error(), QString());
    const QByteArray before = readAll(path);

    QString error;
    {
#ifdef Q_OS_WIN
        // The file is held only inside this block, so it is released before readAll below.
        const HeldFile holder(path);
        QVERIFY(holder.held());
#endif
        error = saveTemplate(everyKind(), path).error();
    }
    // Only the prefix is fixed; the reason in parentheses comes from the system.
    QVERIFY(error.startsWith(QStringLiteral("No se pudo guardar el archivo %1 (").arg(QDir::toNativeSeparators(path))));
    QCOMPARE(readAll(path), before);
    // A failed save must leave no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A template that breaks a rule is not written at all.
    SlipTemplate broken = small();
    // Component 0 is LabelUF, and a label without a name breaks a rule that saving checks before
    // it writes anything.
    broken.bands[0].components[0].name.clear();
    QCOMPARE(
        saveTemplate(broken, path).error(),
        QStringLiteral("No se guardó la boleta en %1: el componente 1 (etiqueta) de la banda 1 (detalle): no tiene "
                       "nombre (las etiquetas, los memos y los campos de datos lo necesitan).")
            .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(readAll(path), before);
}

void TestSlipTemplate::edits()
{
    SlipTemplate t = small();
    const ComponentRef uf = *t.locate(u"LabelUF");

    // Arrow-key steps of 0.1 mm land on tenths, not on binary fractions.
    QCOMPARE(t.moveTo(uf, 12.2, 3).error(), QString());
    // From 12.2 the three steps must give exactly 12.3, 12.4 and 12.5, which the exact comparison
    // below requires.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(t.moveTo(uf, t.find(u"LabelUF")->box.left + 0.1, 3).error(), QString());
    QCOMPARE(t.find(u"LabelUF")->box.left, 12.5);
    // 40.004 comes back as 40, so sizes are rounded to a step coarser than thousandths.
    QCOMPARE(t.resize(uf, 40.004, 6).error(), QString());
    QCOMPARE(t.find(u"LabelUF")->box, (Box{12.5, 3, 40, 6}));

    QCOMPARE(t.rename(uf, QStringLiteral("LabelUF2")).error(), QString());
    QCOMPARE(t.find(u"LabelUF"), nullptr);
    QVERIFY(t.find(u"labeluf2"));

    Component changed = *t.find(u"LabelUF2");
    auto &caption = std::get<Label>(changed.content);
    caption.caption = QStringLiteral("Unidad");
    caption.style.font.bold = true;
    caption.style.font.family = QStringLiteral("I25HRd");
    // uf is an index pair rather than a name, so it still points at the renamed label.
    QCOMPARE(t.replace(uf, changed).error(), QString());
    QCOMPARE(*t.find(u"LabelUF2"), changed);

    // The new component is appended, taking index 3 after the three in small().
    const irvalta::Result<ComponentRef> added = t.add(
        0, label(QStringLiteral("ReciboNro"), {120, 5, 40, 5}, QStringLiteral("Nº")));
    QVERIFY2(added, qPrintable(added.error()));
    QCOMPARE(*added, (ComponentRef{0, 3}));
    QCOMPARE(t.locate(u"RECIBONRO"), std::optional(*added));
    // Removing index 1 moves ReciboNro down from index 3 to index 2.
    QCOMPARE(t.remove(*t.locate(u"MemoDetalle1")).error(), QString());
    QCOMPARE(t.find(u"MemoDetalle1"), nullptr);
    QCOMPARE(t.locate(u"ReciboNro"), std::optional(ComponentRef{0, 2}));

    QCOMPARE(t.setBandHeight(0, 80).error(), QString());
    // The title band goes before the detail band, which moves to index 1 and keeps its 80 mm
    // height.
    QCOMPARE(t.addBand(BandKind::Title, 25).error(), QString());
    QCOMPARE(t.bands[0].kind, BandKind::Title);
    QCOMPARE(t.bands[1].height, 80.0);
    QCOMPARE(t.addBand(BandKind::Summary, 25).error(), QString());
    // With three bands, removing the one at index 2 leaves two.
    QCOMPARE(t.removeBand(2).error(), QString());
    QCOMPARE(t.bands.size(), size_t(2));

    // The edited template saves and loads back the same.
    QCOMPARE(t.check().error(), QString());
    const auto back = parseTemplate(serializeTemplate(t));
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(*back == t);
}

void TestSlipTemplate::refusedEditsChangeNothing()
{
    SlipTemplate t = small();
    // Every refused edit below is compared at the end with this copy.
    const SlipTemplate before = t;
    const ComponentRef memo = *t.locate(u"MemoDetalle1");
    const ComponentRef rect{0, 2};

    // The name in the message is the one passed in, while the clash is found without regard to
    // case.
    QCOMPARE(
        t.rename(memo, QStringLiteral("labelUF")).error(),
        QStringLiteral(
            "el nombre \"labelUF\" está repetido (el componente \"LabelUF\" de la banda 1 (detalle) y el "
            "componente \"labelUF\" de la banda 1 (detalle)); los nombres no distinguen mayúsculas de minúsculas"));
    QVERIFY(!t.rename(memo, QString()));
    QVERIFY(!t.rename(memo, QStringLiteral("Memo Detalle")));
    QVERIFY(!t.resize(memo, -1, 10));
    // NaN is refused as a position.
    QVERIFY(!t.moveTo(memo, qQNaN(), 0));
    // Index 3 lies past the three components of band 0, and band 1 does not exist.
    QCOMPARE(t.moveTo({0, 3}, 1, 1).error(), QStringLiteral("no hay tal componente"));
    QCOMPARE(t.moveTo({1, 0}, 1, 1).error(), QStringLiteral("no hay tal componente"));
    QCOMPARE(t.setBandHeight(0, 300).error(),
             QStringLiteral("la banda 1 (detalle) mide 300 mm de alto; debe medir más de 0 y no más que el alto "
                            "imprimible de la página (277 mm)"));
    // A band must be taller than 0, so zero is refused like 300.
    QVERIFY(!t.setBandHeight(0, 0));
    QCOMPARE(t.addBand(BandKind::Detail, 10).error(), QStringLiteral("ya hay una banda de tipo detalle"));
    QCOMPARE(t.add(1, label(QStringLiteral("X"), {}, {})).error(), QStringLiteral("no hay tal banda"));
    // add checks the rule on names as well, so a nameless label is not added.
    QVERIFY(!t.add(0, label(QString(), {1, 1, 1, 1}, QStringLiteral("sin nombre"))));
    QCOMPARE(t.rename(rect, QStringLiteral("Marco")).error(), QString()); // a shape may take a name
    QCOMPARE(t.rename(rect, QString()).error(), QString());               // and leave it
    QCOMPARE(t.setDataset(std::nullopt).error(), QString());              // no data field depends on it
    // The accepted renames above are undone by restoring the copy, so the final comparison tests
    // only the edits that follow.
    t = before;
    Component field{QStringLiteral("DataTotal"), {1, 1, 20, 4}, DataField{QStringLiteral("TOTAL_EXPE"), {}, {}}};
    QCOMPARE(t.add(0, field).error(), QString());
    // Removing the dataset is refused while a data field uses it.
    QCOMPARE(
        t.setDataset(std::nullopt).error(),
        QStringLiteral("el componente \"DataTotal\" de la banda 1 (detalle): muestra el campo \"TOTAL_EXPE\" pero la "
                       "boleta no tiene tabla de datos"));
    // Apart from the custom paper size, the page keeps its default settings.
    Page tiny;
    tiny.paper = PaperSize::Custom;
    tiny.paperWidth = 100;
    tiny.paperHeight = 40;
    QVERIFY(!t.setPage(tiny)); // the band of 50 mm no longer fits
    // With the field removed again, the template must equal its starting copy, which shows that
    // the refused setDataset and setPage left nothing behind.
    QCOMPARE(t.remove(*t.locate(u"DataTotal")).error(), QString());
    QVERIFY(t == before);
}

IRVALTA_TEST(TestSlipTemplate)

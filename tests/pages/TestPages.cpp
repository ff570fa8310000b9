/*
 * Tests the cover, the closing page footer, the consumer-notice settings, the page registry and a
 * full document run. Most tests build a one-row database from kCoverTables through CoverTables,
 * then add sections to a CompositeReport. They lay the report out and check the Document's text
 * runs, boxes and placed bands to within kMm. The registry tests check that each page class, and
 * each expense-column count, maps to the section of the expected name. The last test runs the
 * whole document run over a generated database and reads the owners' PDFs back.
 */
#include "TestPages.h"

#include "MakeDb.h"
#include "PdfProbe.h"
#include "RecordingDocumentRunCaller.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "document/DocumentRun.h"
#include "pages/PageRegistry.h"
#include "pages/Palette.h"
#include "pages/ReportPageFooter.h"
#include "pages/ReportPortada.h"
#include "report/CompositeReport.h"
#include "report/Units.h"
#include "slip/SlipPrintForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// Positions are designed to 0.1 mm.
constexpr double kMm = 0.05;

// Fixture with one row per table; build replaces the {{SITFISCAL}} and {{CLAVE}} placeholders
// before the tables are made.
const QString kCoverTables = QStringLiteral(
    "table Admin.DB\n"
    "field NOMBRE A50\nfield DIRECCION A50\nfield TELEFONO A50\nfield COMENTARIO A50\nfield LOCALIDAD A50\n"
    "field CUIT A20\nfield MATRICULA A20\nfield SitFiscal I\n"
    "| Estudio Uno | Av. Cabildo 2040 | (011) 4781-2233 | Lunes a viernes | C.A.B.A. | 20-17654321-9 | RPA 4512 | "
    "{{SITFISCAL}} |\n"
    "table Edificio.DB\nkey 1\n"
    "field COD I\nfield NOMBRE A40\nfield DIRECCION A50\nfield CUIT A15\nfield CLAVE_SUTERYH A15\n"
    "| 12 | Torre Santa Fe | Av. Santa Fe 3260 | 30-71234567-8 | {{CLAVE}} |\n"
    "table CtaEdificio.DB\nkey 3\n"
    "field EDIFICIO I\nfield PLANILLA I\nfield CUENTA I\nfield DESCRIPCIO A40\nfield VENCE D\n"
    "| 12 | 204 | 0 | Abril 2024 | 10/05/2024 |\n");

// The three tables the cover reads, opened in a data module.
struct CoverTables {
    // Members are destroyed in reverse order, so dm closes its tables before the temporary
    // directory holding their files is removed.
    QTemporaryDir dir;
    data::TDM1 dm;
    document::DocumentContext document;

    bool build(const QString &sitFiscal = QStringLiteral("1"), const QString &clave = QStringLiteral("12-3456-7"),
               bool withRows = true)
    {
        QString text = kCoverTables;
        // The first argument fills the administrator's fiscal situation and the second fills the
        // building's SUTERH key.
        text.replace(QStringLiteral("{{SITFISCAL}}"), sitFiscal).replace(QStringLiteral("{{CLAVE}}"), clave);
        if (!withRows) {
            QStringList lines = text.split(QLatin1Char('\n'));
            // Dropping every line that starts with '|' removes all data rows but keeps the field
            // declarations, so the tables exist and are empty.
            lines.removeIf([](const QString &l) { return l.startsWith(QLatin1Char('|')); });
            text = lines.join(QLatin1Char('\n'));
        }
        // On failure the builder's error is logged and build returns false, so the test's QVERIFY
        // fails with the reason in the log.
        const Status built = makedb::buildFromText(text, dir.path());
        if (!built) {
            qWarning("%s", qPrintable(built.error()));
            return false;
        }
        // Each table is pointed at the file named after it in the temporary directory and then
        // opened.
        for (data::Table *t : {&dm.Admin, &dm.Edificios, &dm.CtaEdificio}) {
            t->setPath(QDir(dir.path()).filePath(t->name()));
            t->open();
        }
        // Stands the settlement table on its last row, the only one in this fixture.
        dm.CtaEdificio.last();
        return true;
    }
};

// Text runs in the page's item order; the pointers stay valid only while the page lives.
std::vector<const TextRun *> runs(const Page &page)
{
    std::vector<const TextRun *> out;
    for (const PageItem &item : page.items) {
        if (const auto *t = std::get_if<TextRun>(&item.primitive))
            out.push_back(t);
    }
    return out;
}

// First run whose text matches exactly, or nullptr; tests pass the run's full text, not a part of
// it.
const TextRun *runOf(const Document &document, const QString &text, int pageIndex = 0)
{
    for (const TextRun *t : runs(document.pages.at(pageIndex))) {
        if (t->text == text)
            return t;
    }
    return nullptr;
}

std::vector<BoxRun> boxes(const Page &page)
{
    std::vector<BoxRun> out;
    for (const PageItem &item : page.items) {
        if (const auto *b = std::get_if<BoxRun>(&item.primitive))
            out.push_back(*b);
    }
    return out;
}

// A box matches only with the same fill and with left, top, width and height each within kMm.
bool hasBox(const Page &page, const QRectF &rect, const QColor &fill)
{
    for (const BoxRun &b : boxes(page)) {
        if (b.fill == fill && qAbs(b.rect.left() - rect.left()) < kMm && qAbs(b.rect.top() - rect.top()) < kMm
            && qAbs(b.rect.width() - rect.width()) < kMm && qAbs(b.rect.height() - rect.height()) < kMm)
            return true;
    }
    return false;
}

FontSpec font(double points, bool bold = false, bool italic = false)
{
    FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// A section of `count` detail-like title bands, to fill pages.
class Filler : public Section {
public:
    // Each band is 20 mm high, so Filler(14) adds 280 mm and pushes what follows onto a later
    // page.
    explicit Filler(int count) : Section(QStringLiteral("Filler"))
    {
        for (int i = 0; i < count; ++i) {
            Band &b = addBand(BandKind::Title, 20, QStringLiteral("B%1").arg(i));
            b.add(Element::label(QRectF(0, 0, 100, 5), QStringLiteral("Relleno%1").arg(i)));
        }
    }
};

} // namespace

void TestPages::coverPlacesItsFields()
{
    CoverTables tables;
    QVERIFY(tables.build());
    pages::TFormReportPortada cover({tables.dm, tables.document});
    CompositeReport report;
    report.addSection(&cover);
    const Document document = report.layout();
    QCOMPARE(int(document.pages.size()), 1);
    const Page &page = document.pages[0];
    QCOMPARE(int(page.bands.size()), 1);
    QCOMPARE(page.bands[0].kind, BandKind::Title);
    QCOMPARE(page.bands[0].top, 10.0);
    QCOMPARE(page.bands[0].height, 47.4);
    // The teal banner spans the 190 mm between the 10 mm margins, from the band's top.
    QVERIFY(hasBox(page, QRectF(10, 10, 190, 14.3), pages::palette::teal()));

    // The page's left margin is 10 mm, the band's top 10 mm; the right
    // column's boxes end at the band's right edge, 200 mm.
    enum Anchor { Left, Right, Centre };
    // Each entry gives the exact text of one run and which of its edges, or its centre, must sit
    // at x.
    const struct {
        const char *text;
        Anchor anchor;
        double x;   // the left, right or centre of the text, on the page
        double top; // from the page's top edge
        FontSpec font;
        QColor color;
    } expected[] = {
        {"IRVALTA", Centre, 105, 11.9, font(12, true), Qt::white},
        {"Liquidación del mes: Abril 2024", Centre, 105, 17.9, font(10, true), Qt::white},
        {"ADMINISTRACIÓN", Left, 10, 26.1, font(9, true), pages::palette::teal()},
        {"CONSORCIO", Right, 200, 26.1, font(9, true), pages::palette::teal()},
        {"Estudio Uno", Left, 10, 31.2, font(9), Qt::black},
        {"Torre Santa Fe", Right, 200, 31.2, font(9), Qt::black},
        {"Av. Cabildo 2040, C.A.B.A.", Left, 10, 35.9, font(9), Qt::black},
        {"Av. Santa Fe 3260", Right, 200, 35.9, font(9), Qt::black},
        {"Lunes a viernes", Left, 10, 40.7, font(9), Qt::black},
        {"Te.:", Right, 72.7, 40.7, font(9), Qt::black},
        {"(011) 4781-2233", Left, 73.5, 40.7, font(9), Qt::black},
        {"CUIT: 30-71234567-8", Right, 200, 40.7, font(9), Qt::black},
        {"CUIT:", Left, 10, 45.5, font(9), Qt::black},
        {"20-17654321-9", Left, 19.5, 45.5, font(9), Qt::black},
        {"Situación Fiscal:", Right, 72.7, 45.5, font(9), Qt::black},
        {"Responsable Inscripto en IVA", Left, 73.8, 45.5, font(9), Qt::black},
        {"Clave SUTERH: 12-3456-7", Right, 200, 45.5, font(9), Qt::black},
        {"Inscripción R.P.A.:", Left, 10, 50.2, font(9), Qt::black},
        {"RPA 4512", Left, 37.8, 50.2, font(9), Qt::black},
    };
    QStringList texts;
    for (const auto &e : expected) {
        const QString text = QString::fromUtf8(e.text);
        texts.append(text);
        const TextRun *run = runOf(document, text);
        QVERIFY2(run, e.text);
        // Picks the run's left edge, right edge or horizontal centre according to the entry's
        // anchor.
        const double x = e.anchor == Left ? run->rect.left()
            : e.anchor == Right           ? run->rect.right()
                                          : run->rect.center().x();
        QVERIFY2(qAbs(x - e.x) < kMm, qPrintable(QStringLiteral("%1: x %2").arg(text).arg(x)));
        QVERIFY2(qAbs(run->rect.top() - e.top) < kMm,
                 qPrintable(QStringLiteral("%1: top %2").arg(text).arg(run->rect.top())));
        QCOMPARE(run->font, e.font);
        QCOMPARE(run->color, e.color);
    }
    // Nothing else is written on the cover.
    QStringList all;
    // Both lists are sorted, so the page must hold exactly these texts, each as many times as
    // listed, in any order.
    for (const TextRun *t : runs(page))
        all.append(t->text);
    all.sort();
    texts.sort();
    QCOMPARE(all, texts);
}

void TestPages::coverFiscalSituation_data()
{
    QTest::addColumn<QString>("sitFiscal");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("fiscal");
    QTest::addColumn<QString>("claveText");
    // 0 and an empty value both give the monotax text, while 1 and any other non-zero value give
    // the VAT-registered text; an empty key leaves the SUTERH label with its trailing space.
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("12-1") << QStringLiteral("Monotributista")
                       << QStringLiteral("Clave SUTERH: 12-1");
    QTest::newRow("empty") << QString() << QStringLiteral("12-1") << QStringLiteral("Monotributista")
                           << QStringLiteral("Clave SUTERH: 12-1");
    QTest::newRow("1") << QStringLiteral("1") << QString() << QStringLiteral("Responsable Inscripto en IVA")
                       << QStringLiteral("Clave SUTERH: ");
    QTest::newRow("other non-zero") << QStringLiteral("7") << QString()
                                    << QStringLiteral("Responsable Inscripto en IVA")
                                    << QStringLiteral("Clave SUTERH: ");
}

void TestPages::coverFiscalSituation()
{
    QFETCH(QString, sitFiscal);
    QFETCH(QString, clave);
    QFETCH(QString, fiscal);
    QFETCH(QString, claveText);
    CoverTables tables;
    QVERIFY(tables.build(sitFiscal, clave));
    pages::TFormReportPortada cover({tables.dm, tables.document});
    CompositeReport report;
    report.addSection(&cover);
    const Document document = report.layout();
    QVERIFY(runOf(document, fiscal));
    const TextRun *run = runOf(document, claveText);
    QVERIFY(run);
    // The key stays right-aligned at the band's 200 mm edge whatever its length.
    QVERIFY(qAbs(run->rect.right() - 200) < kMm);
}

void TestPages::coverWithoutRows()
{
    CoverTables tables;
    // With no rows, the fiscal situation shows as in the 0 and empty cases.
    QVERIFY(tables.build(QStringLiteral("1"), QString(), false));
    pages::TFormReportPortada cover({tables.dm, tables.document});
    CompositeReport report;
    report.addSection(&cover);
    const Document document = report.layout();
    QStringList all;
    for (const TextRun *t : runs(document.pages.at(0)))
        all.append(t->text);
    // The labels stay, the values are blank.
    QCOMPARE(all,
             QStringList({QStringLiteral("IRVALTA"), QStringLiteral("Liquidación del mes: "),
                          QStringLiteral("ADMINISTRACIÓN"), QStringLiteral("CONSORCIO"), QStringLiteral(", "),
                          QStringLiteral("Te.:"), QStringLiteral("CUIT: "), QStringLiteral("CUIT:"),
                          QStringLiteral("Situación Fiscal:"), QStringLiteral("Monotributista"),
                          QStringLiteral("Clave SUTERH: "), QStringLiteral("Inscripción R.P.A.:")}));
}

void TestPages::footerAtTheBottomOfTheLastPage()
{
    CoverTables tables;
    QVERIFY(tables.build());
    pages::TFormReportPortada cover({tables.dm, tables.document});
    pages::TFormPageFooter footer({tables.dm, tables.document});
    Filler filler(14); // 47.4 + 280 mm: the document runs onto a second page
    CompositeReport report;
    report.addSection(&cover);
    report.addSection(&filler);
    report.addSection(&footer);
    const Document document = report.layout();
    // The footer's credit must not appear on the first page.
    QCOMPARE(int(document.pages.size()), 2);
    QVERIFY(!runOf(document, QStringLiteral("Generado con Irvadoc - Irvalta"), 0));

    const Page &last = document.pages[1];
    // Credit band 11.9 mm right above the notice band 12.2 mm, which ends
    // at the bottom margin (287 mm).
    const double creditTop = 287 - 12.2 - 11.9;
    const double noticeTop = 287 - 12.2;
    QStringList footerBands;
    // Only the footer's bands are checked, and they must come in this order.
    for (const PlacedBand &b : last.bands) {
        if (b.section != QLatin1String("TFormPageFooter"))
            continue;
        footerBands.append(b.band);
        QCOMPARE(b.kind, BandKind::PageFooter);
        if (b.band == QLatin1String("PageFooterBand1")) {
            QVERIFY(qAbs(b.top - creditTop) < kMm);
            QVERIFY(qAbs(b.height - 11.9) < kMm);
        } else {
            QVERIFY(qAbs(b.top - noticeTop) < kMm);
            QVERIFY(qAbs(b.height - 12.2) < kMm);
        }
    }
    QCOMPARE(footerBands, QStringList({QStringLiteral("PageFooterBand1"), QStringLiteral("PageFooterBand2")}));

    // A 2-pixel rule converted to mm closes the bottom of the credit band in teal; the notice box
    // carries a grey rule along its top.
    const double rule = units::pixelsToMm(2);
    QVERIFY(hasBox(last, QRectF(10, creditTop + 11.9 - rule, 190, rule), pages::palette::teal()));
    QVERIFY(hasBox(last, QRectF(10, noticeTop, 190, 12.2), QColor(0xB7, 0xBF, 0xBF)));
    QVERIFY(hasBox(last, QRectF(10, noticeTop, 190, rule), QColor(0x80, 0x80, 0x80)));

    const TextRun *credit = runOf(document, QStringLiteral("Generado con Irvadoc - Irvalta"), 1);
    QVERIFY(credit);
    // The credit is right-aligned at 197.1 mm, in 7 pt grey italics, 6.3 mm below the credit
    // band's top.
    QVERIFY(qAbs(credit->rect.right() - 197.1) < kMm);
    QVERIFY(qAbs(credit->rect.top() - (creditTop + 6.3)) < kMm);
    QCOMPARE(credit->font, font(7, false, true));
    QCOMPARE(credit->color, QColor(0x80, 0x80, 0x80));

    // The notice: black 10 pt, centred in its box from 37.8 mm, 134.9 mm wide.
    QStringList lines;
    // The notice's lines stack from 1.9 mm below the box top, each starting where the previous one
    // ends.
    double top = noticeTop + 1.9;
    for (const TextRun *t : runs(last)) {
        // Runs above the notice box, such as the credit, are skipped.
        if (t->rect.top() < noticeTop)
            continue;
        lines.append(t->text);
        QCOMPARE(t->font, font(10));
        QCOMPARE(t->color, QColor(Qt::black));
        // The centre is 37.8 + 134.9 / 2 = 105.25 mm.
        QVERIFY(qAbs(t->rect.center().x() - (37.8 + 134.9 / 2)) < kMm);
        QVERIFY(t->rect.left() >= 37.8 - kMm && t->rect.right() <= 37.8 + 134.9 + kMm);
        QVERIFY(qAbs(t->rect.top() - top) < kMm);
        top += t->rect.height();
    }
    // Joining the lines with single spaces gives back the whole notice, so the wrap breaks only at
    // spaces and drops no words.
    QCOMPARE(lines.join(QLatin1Char(' ')), pages::TFormPageFooter::noticeText(data::defaultConsumerNotice()));
}

void TestPages::footerNotLastLeavesNoTrace()
{
    CoverTables tables;
    QVERIFY(tables.build());
    pages::TFormReportPortada cover({tables.dm, tables.document});
    pages::TFormPageFooter footer({tables.dm, tables.document});
    CompositeReport report;
    report.addSection(&cover);
    report.addSection(&footer);
    // With the footer between two covers, it places nothing, and the second cover's band starts
    // right after the first, at 57.4 mm.
    report.addSection(&cover);
    const Document document = report.layout();
    QCOMPARE(int(document.pages.size()), 1);
    QVERIFY(!runOf(document, QStringLiteral("Generado con Irvadoc - Irvalta")));
    QCOMPARE(int(document.pages[0].bands.size()), 2);
    QVERIFY(qAbs(document.pages[0].bands[1].top - (10 + 47.4)) < kMm);
}

void TestPages::noticeFromTheSettings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Irvalta.ini"));
    // Absent file: the defaults.
    const data::ConsumerNotice defaults = *data::consumerNotice(ini);
    QCOMPARE(defaults.chat, QStringLiteral("buenosaires.gob.ar"));
    QCOMPARE(defaults.page, QStringLiteral("facebook.com/DefensaConsumidorBA"));
    QCOMPARE(defaults.handle, QStringLiteral("@DefConsumidorBA"));

    QVERIFY(writeFile(ini,
                      "[BaseDeDatos]\r\nIrva=Tablas\r\n[AvisoConsumidor]\r\nChat=chat.example.org\r\n"
                      "Pagina=\r\nusuario=@ejemplo\r\n"));
    const Warned<data::ConsumerNotice> read = data::consumerNotice(ini);
    const data::ConsumerNotice &set = *read;
    // A readable file with a blank key raises no warning; the blank value falls back to the
    // default page.
    QCOMPARE(read.warningText(), QString());
    QCOMPARE(set.chat, QStringLiteral("chat.example.org"));
    QCOMPARE(set.page, defaults.page); // blank: the default
    QCOMPARE(set.handle, QStringLiteral("@ejemplo"));
    QCOMPARE(pages::TFormPageFooter::noticeText(set),
             QStringLiteral("Ante cualquier irregularidad podés llamar al 147, chatear en chat.example.org o "
                            "escribirnos en facebook.com/DefensaConsumidorBA y @ejemplo"));

    CoverTables tables;
    QVERIFY(tables.build());
    // The notice read from the file is passed as the context's third field; without it the footer
    // uses the default.
    pages::TFormPageFooter footer({tables.dm, tables.document, set});
    CompositeReport report;
    report.addSection(&footer);
    const Document document = report.layout();
    QStringList all;
    for (const TextRun *t : runs(document.pages.at(0)))
        all.append(t->text);
    // endsWith, because the credit run comes before the notice's lines.
    QVERIFY2(all.join(QLatin1Char(' ')).endsWith(pages::TFormPageFooter::noticeText(set)), qPrintable(all.join(u'|')));
}

void TestPages::defaultNoticeFitsTwoLines()
{
    CoverTables tables;
    QVERIFY(tables.build());
    pages::TFormPageFooter footer({tables.dm, tables.document});
    CompositeReport report;
    report.addSection(&footer);
    const Document document = report.layout();
    int lines = 0;
    for (const TextRun *t : runs(document.pages.at(0)))
        lines += t->rect.top() > 287 - 12.2 ? 1 : 0;
    QCOMPARE(lines, 2);
}

void TestPages::registryListsThePages()
{
    CoverTables tables;
    QVERIFY(tables.build());
    pages::PageRegistry registry({tables.dm, tables.document});
    QVERIFY(pages::PageRegistry::has(PageClass::Portada));
    QVERIFY(pages::PageRegistry::has(PageClass::PageFooter));
    // Repeated requests return the same instance.
    Section *cover = registry.page(PageClass::Portada);
    QVERIFY(cover);
    QCOMPARE(cover->name(), QStringLiteral("TFormReportPortada"));
    QCOMPARE(registry.page(PageClass::Portada), cover); // one instance, kept
    QCOMPARE(registry.page(PageClass::PageFooter)->name(), QStringLiteral("TFormPageFooter"));
    // Every page class the registry has is made, and only those.
    for (int i = 0; i < kPageFamilyCount; ++i) {
        const PageClass page = PageClass::Family(i);
        QCOMPARE(registry.page(page) != nullptr, pages::PageRegistry::has(page));
        if (Section *s = registry.page(page))
            QCOMPARE(s->name(), pageClassName(page));
    }
}

// The member a building of 0 to 6 expense columns gets, as the page classes'
// arithmetic of before gave it: 0 and 1 the first, 6 the fifth.
const struct {
    PageClass::Family family;
    // Indexed by the number of expense columns, 0 to 6.
    const char *byColumns[7];
} kColumnVariants[] = {
    {PageClass::SueldosYAportes,
     {"TFormReportSueldosYAportes", "TFormReportSueldosYAportes", "TFormReportSueldosYAportes2",
      "TFormReportSueldosYAportes3", "TFormReportSueldosYAportes4", "TFormReportSueldosYAportes5",
      "TFormReportSueldosYAportes5"}},
    {PageClass::GastosPagados,
     {"TFormReportGastosPagados", "TFormReportGastosPagados", "TFormReportGastosPagados2", "TFormReportGastosPagados3",
      "TFormReportGastosPagados4", "TFormReportGastosPagados5", "TFormReportGastosPagados5"}},
    {PageClass::Prorrateos,
     {"TFormReportProrrateos", "TFormReportProrrateos", "TFormReportProrrateos2", "TFormReportProrrateos3",
      "TFormReportProrrateos4", "TFormReportProrrateos5", "TFormReportProrrateos5"}},
    {PageClass::ProrrateosR,
     {"TFormReportProrrateosR", "TFormReportProrrateosR", "TFormReportProrrateosR2", "TFormReportProrrateosR3",
      "TFormReportProrrateosR4", "TFormReportProrrateosR5", "TFormReportProrrateosR5"}},
};

void TestPages::registryPicksTheMemberForTheColumns_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("page");
    // Four families times seven column counts give 28 rows, named by family and count.
    for (const auto &variants : kColumnVariants) {
        for (int n = 0; n < 7; ++n) {
            QTest::addRow("%s %d", qPrintable(pageClassName(variants.family)), n)
                << int(variants.family) << n << QString::fromLatin1(variants.byColumns[n]);
        }
    }
}

void TestPages::registryPicksTheMemberForTheColumns()
{
    QFETCH(int, family);
    QFETCH(int, columns);
    QFETCH(QString, page);
    data::TDM1 dm;
    document::DocumentContext document;
    pages::PageRegistry registry({dm, document});
    // columnVariant turns a family and a column count into the page class the registry is asked
    // for.
    const PageClass asked = columnVariant(PageClass::Family(family), columns);
    QVERIFY(pages::PageRegistry::has(asked));
    Section *chosen = registry.page(asked);
    QVERIFY(chosen);
    QCOMPARE(chosen->name(), page);
}

void TestPages::ownerDocumentsReadBack()
{
    // The document run's office with the demo slip template, made by the
    // run with the program's pages and slip loader.
    QTemporaryDir dir;
    // Builds the database text for the month and the demo slip template; an empty result means
    // generation failed.
    const QString text = runOfficeText(QStringLiteral("Mayo 2024"),
                                       QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"));
    QVERIFY(!text.isEmpty());
    const QString tables = dir.filePath(QStringLiteral("Tablas"));
    const Status built = makedb::buildFromText(text, tables);
    QVERIFY2(built, qPrintable(built.error()));

    data::TDM1::Options options;
    options.databaseDir = tables;
    options.workingDir = dir.path();
    data::TDM1 dm(options);
    dm.DataModuleCreate();
    QVERIFY(dm.DatabaseOK());
    data::ShownSettlement shown;
    // Building "27" must be listed and shown before the run can start.
    QCOMPARE(data::showListedBuilding(dm.Edificios, dm.CtaEdificio, dm.IrvaMailer, QStringLiteral("27"), shown),
             data::SelectionResult::Shown);

    document::DocumentContext document;
    pages::PageRegistry registry({dm, document});
    slip::SlipTemplateLoader slips(dm);
    RecordingDocumentRunCaller caller;
    bool cancel = false;
    // cancel stays false; the recording caller collects every message, and any message fails the
    // test.
    DocumentRun run(caller, dm, document, registry, slips, cancel);
    DocumentRunOptions runOptions;
    runOptions.workFolder = dir.filePath(QStringLiteral("out"));
    const DocumentRunResult result = run.run(shown, runOptions);
    QVERIFY2(caller.messages.isEmpty(), qPrintable(caller.messages.join(u'\n')));
    QCOMPARE(result.documents, 2);

    const struct {
        int code;
        const char *name;
    } owners[] = {{27001, "Güemes,"}, {27002, "Ojeda,"}};
    for (const auto &owner : owners) {
        // One PDF per owner, named after the owner's code in the settlement folder.
        const PdfText pdf = readPdfText(result.settlementFolder
                                        + QStringLiteral("Expensas ABRIL 2024-%1.pdf").arg(owner.code));
        QVERIFY(pdf.words.size() > 20);
        // The cover first.
        QCOMPARE(pdf.texts().mid(0, 6),
                 QStringList({QStringLiteral("IRVALTA"), QStringLiteral("Liquidación"), QStringLiteral("del"),
                              QStringLiteral("mes:"), QStringLiteral("Abril"), QStringLiteral("2024")}));
        const QList<PdfWord> banner = pdf.find(QStringLiteral("IRVALTA"));
        QCOMPARE(banner.size(), 1);
        QCOMPARE(banner.first().page, 1);
        // The banner word lies inside the teal box, which runs from 10 to 24.3 mm.
        QVERIFY(banner.first().mm.top() > 10 && banner.first().mm.bottom() < 24.3);
        QVERIFY(!pdf.find(QStringLiteral("ADMINISTRACIÓN")).isEmpty());
        QVERIFY(!pdf.find(QStringLiteral("Personal")).isEmpty()); // the building, "Sin Personal"

        // The slip, with the owner's own row of its dataset: the other
        // owners' names show once, on their row of the apportionment sheet.
        QVERIFY(!pdf.find(QStringLiteral("BOLETA")).isEmpty());
        // The owner's own name shows more than once, while each other owner's name shows only on
        // its apportionment row.
        QVERIFY(pdf.find(QString::fromUtf8(owner.name)).size() > 1);
        for (const auto &other : owners) {
            if (other.code != owner.code)
                QCOMPARE(pdf.find(QString::fromUtf8(other.name)).size(), 1);
        }
        QVERIFY(!pdf.find(QStringLiteral("PRORRATEO")).isEmpty());

        // The closing footer once, at the bottom of the last page.
        const QList<PdfWord> credit = pdf.find(QStringLiteral("Generado"));
        QCOMPARE(credit.size(), 1);
        QCOMPARE(credit.first().page, pdf.pages);
        // The credit falls between 262.9 and 274.8 mm and the notice between 274.8 and 287 mm,
        // both on the last page.
        QVERIFY(credit.first().mm.top() > 287 - 24.1 && credit.first().mm.bottom() < 287 - 12.2);
        const QList<PdfWord> notice = pdf.find(QStringLiteral("Ante"));
        QCOMPARE(notice.size(), 1);
        QCOMPARE(notice.first().page, pdf.pages);
        QVERIFY(notice.first().mm.top() > 287 - 12.2 && notice.first().mm.bottom() < 287);
        // The default notice's last word is the document's last word, so nothing is printed after
        // the closing footer.
        QCOMPARE(pdf.words.last().text, QStringLiteral("@DefConsumidorBA"));
        QCOMPARE(pdf.words.last().page, pdf.pages);
    }
}

IRVALTA_TEST(TestPages)

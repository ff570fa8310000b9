/*
 * Tests the apportionment sheets, the owner pages with one row per unit showing balances,
 * payments, expense columns with their share percentages, and totals. Design tests build each of
 * the ten sheet layouts on a default-constructed data module, then check bounds, overlaps, caption
 * order, fonts, shading and title heights against a data table. Syllable and filter tests call the
 * sheet's helpers directly. Office tests build a SheetOffice from the fixture buildings, select
 * one by number, and inspect the laid-out bands and the words read back from the exported PDF.
 * Layout pages are indexed from 0, and the matching PDF words' page numbers are expected to be one
 * higher.
 */
#include "TestApportionment.h"

#include "PageOffice.h"
#include "TestRegistry.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "document/Composition.h"
#include "document/DocumentContext.h"
#include "pages/PageRegistry.h"
#include "pages/PageText.h"
#include "pages/Palette.h"
#include "pages/ReportProrrateos.h"
#include "report/CompositeReport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// Only labels, data fields and memos count as text for the overlap and caption checks; boxes and
// lines are ignored.
bool isTextElement(const Element &e)
{
    return e.kind == ElementKind::Label || e.kind == ElementKind::DataField || e.kind == ElementKind::Memo;
}

// A header caption as the member shows it before printing: its text, or the
// element's name for the captions the building gives.
QString captionOf(const Element &e)
{
    // A memo's lines are joined with spaces. An element with empty text shows its name, which is
    // why the expected captions include names such as "LabelCol1" and "LabelInteres".
    if (e.kind == ElementKind::Memo)
        return e.lines.join(QLatin1Char(' '));
    return e.text.isEmpty() ? e.name : e.text;
}

} // namespace

void TestApportionment::membersKeepTheirDesign_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("expenses");
    QTest::addColumn<int>("shares");
    QTest::addColumn<int>("shareMask");
    // The rounding caption differs between members, for example "Redondeo", "Redond." and "Redo.",
    // and is empty for the Prorrateos family, which has no rounding column.
    QTest::addColumn<QStringList>("captions"); // unit, owner, rounding (empty: none), total
    QTest::addColumn<double>("rowPoints");
    QTest::addColumn<double>("headerPoints");
    QTest::addColumn<double>("titleHeight");
    QTest::addColumn<bool>("omitsOtherTitles");
    QTest::addColumn<QColor>("shade");

    // One row per member. The row is named after pageClassName, and the header font is always one
    // point larger than the row font.
    const auto add = [](PageClass::Family family, int expenses, int shares, formats::Mask mask, const char *unit,
                        const char *owner, const char *rounding, const char *total, double rowPoints,
                        double titleHeight, bool omits, QRgb shade) {
        QTest::newRow(qPrintable(pageClassName({family, expenses})))
            << int(family) << expenses << shares << int(mask)
            << QStringList({QString::fromUtf8(unit), QString::fromUtf8(owner), QString::fromUtf8(rounding),
                            QString::fromUtf8(total)})
            << rowPoints << rowPoints + 1 << titleHeight << omits << QColor(shade);
    };
    using M = formats::Mask;
    // Each line reads: family, expense columns, share columns, percent mask, the four captions,
    // row point size, title band height, whether later accounts omit the title, and row shade.
    add(PageClass::Prorrateos, 1, 1, M::Percent3, "DTO", "PROPIETARIO", "", "Total", 7, 26.7, false, 0xF0F0F0);
    add(PageClass::Prorrateos, 2, 2, M::Percent3, "DTO", "PROPIETARIO", "", "Total", 7, 27.3, true, 0xF0F0F0);
    add(PageClass::Prorrateos, 3, 3, M::Percent2, "Depto.", "Propietario", "", "TOTAL", 6, 27.0, false, 0xF4F0EC);
    add(PageClass::Prorrateos, 4, 4, M::Percent2, "Depto.", "Propietario", "", "TOTAL", 6, 26.7, false, 0xF0F0F0);
    add(PageClass::Prorrateos, 5, 2, M::Percent2, "Depto.", "Propietario", "", "TOTAL", 6, 26.7, false, 0xF0F0F0);
    add(PageClass::ProrrateosR, 1, 1, M::Percent3, "Dto.", "Propietario", "Redondeo", "Total", 7, 26.7, false,
        0xF0F0F0);
    add(PageClass::ProrrateosR, 2, 1, M::Percent3, "DTO", "PROPIETARIO", "Redondeo", "Total", 7, 27.3, true, 0xF0F0F0);
    add(PageClass::ProrrateosR, 3, 1, M::Percent2, "Depto.", "Propietario", "Redondeo", "TOTAL", 6, 27.0, false,
        0xF4F0EC);
    add(PageClass::ProrrateosR, 4, 2, M::Percent2, "Depto.", "Propietario", "Redond.", "TOTAL", 6, 26.7, false,
        0xF0F0F0);
    add(PageClass::ProrrateosR, 5, 2, M::Percent2, "Depto.", "Propietario", "Redo.", "TOTAL", 6, 26.7, false, 0xF0F0F0);
}

void TestApportionment::membersKeepTheirDesign()
{
    QFETCH(int, family);
    QFETCH(int, expenses);
    QFETCH(int, shares);
    QFETCH(int, shareMask);
    QFETCH(QStringList, captions);
    QFETCH(double, rowPoints);
    QFETCH(double, headerPoints);
    QFETCH(double, titleHeight);
    QFETCH(bool, omitsOtherTitles);
    QFETCH(QColor, shade);

    // The ten layouts correspond to the ten rows of the data table: five Prorrateos and five
    // ProrrateosR.
    QCOMPARE(int(pages::sheetLayouts().size()), 10);
    const PageClass page{PageClass::Family(family), expenses};
    const pages::SheetLayout &layout = pages::sheetLayout(page);
    QVERIFY(layout.page == page);
    QCOMPARE(int(layout.shareMask), shareMask);
    QCOMPARE(layout.otherAccounts == pages::OtherAccountTitle::Omitted, omitsOtherTitles);
    QCOMPARE(QColor(layout.rowShade), shade);
    // The percentage sub-columns are those of the first expense columns.
    int shareColumns = 0;
    // Share columns must number their expenses 1, 2, ... in layout order, so the percentage
    // sub-columns sit on the first expense columns.
    for (const pages::SheetColumn &c : layout.columns) {
        if (c.cell == pages::SheetCell::Share)
            QCOMPARE(c.expense, ++shareColumns);
    }
    QCOMPARE(shareColumns, shares);

    data::TDM1 dm;
    document::DocumentContext document;
    // A default-constructed data module and context are enough here, since only the sheet's design
    // is inspected and nothing is printed.
    pages::ApportionmentSheet sheet({dm, document}, layout);
    QCOMPARE(sheet.name(), pageClassName(page));
    QCOMPARE(sheet.band(QStringLiteral("TitleBand1"))->height, titleHeight);

    // Every box inside the 190 mm band; no two texts of a band on each other.
    for (const Band &band : sheet.bands()) {
        std::vector<const Element *> texts;
        for (const Element &e : band.elements) {
            // The rectangle is normalized so that an element with a negative width or height is
            // still checked by its true edges.
            const QRectF box = e.rect.normalized();
            QVERIFY2(box.left() >= -kMm && box.right() <= 190 + kMm,
                     qPrintable(band.name + QLatin1Char(' ') + captionOf(e)));
            if (isTextElement(e))
                texts.push_back(&e);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // Shrinking one rectangle by 0.01 mm on each side lets texts that only touch at an
                // edge pass; only real overlap fails.
                const QRectF a = texts[i]->rect.adjusted(0.01, 0.01, -0.01, -0.01);
                QVERIFY2(!a.intersects(texts[j]->rect),
                         qPrintable(band.name + QStringLiteral(": ") + captionOf(*texts[i]) + QStringLiteral(" / ")
                                    + captionOf(*texts[j])));
            }
        }
    }

    // The column captions, left to right, in the design's order.
    QStringList expected = {captions[0],
                            captions[1],
                            QStringLiteral("Saldo Ant."),
                            QStringLiteral("Pagos"),
                            QStringLiteral("Expensas"),
                            QStringLiteral("LabelInteres")};
    // The expense captions are element names LabelCol1 to LabelColN. For ProrrateosR5 this gives 6
    // leading captions, 5 expense captions, Subtotal, Gastos Part., "Redo." and TOTAL, 15 in all.
    for (int n = 1; n <= expenses; ++n)
        expected.append(QStringLiteral("LabelCol%1").arg(n));
    expected += {QStringLiteral("Subtotal"), QStringLiteral("Gastos Part.")};
    if (!captions[2].isEmpty())
        expected.append(captions[2]);
    expected.append(captions[3]);

    std::vector<const Element *> header;
    for (const Element &e : sheet.band(QStringLiteral("ColumnHeaderBand1"))->elements) {
        const QString caption = captionOf(e);
        // Only captions whose top is below 7.4 mm are kept. The group captions DEUDA and EXPENSA
        // above them are excluded by text.
        if (isTextElement(e) && e.rect.top() > 7.4 - kMm && caption != QLatin1String("DEUDA")
            && caption != QLatin1String("EXPENSA"))
            header.push_back(&e);
    }
    // Sorting by left edge gives the printed order, which must equal the design's order exactly.
    std::sort(header.begin(), header.end(),
              [](const Element *a, const Element *b) { return a->rect.left() < b->rect.left(); });
    QStringList shown;
    for (const Element *e : header)
        shown.append(captionOf(*e));
    QCOMPARE(shown, expected);
    QCOMPARE(header.front()->font.pointSize, headerPoints);
    QVERIFY(header.front()->font.bold);

    // One value per column in the rows, each under its caption; the row font.
    std::vector<const Element *> cells;
    for (const Element &e : sheet.band(QStringLiteral("DetailBand1"))->elements) {
        if (isTextElement(e))
            cells.push_back(&e);
    }
    // Each caption has one row cell, and each share column adds a percentage cell. For
    // ProrrateosR5 that is 15 + 2 = 17 cells.
    QCOMPARE(int(cells.size()), int(expected.size()) + shares);
    std::size_t caption = 0;
    for (const Element *cell : cells) {
        // This assumes the cells are listed left to right. The caption index moves on while the
        // caption ends left of the cell's centre; the cell must then start under that caption, so
        // a percentage cell and its amount both fall under one expense caption.
        while (caption < header.size() && header[caption]->rect.right() < cell->rect.center().x())
            ++caption;
        QVERIFY(caption < header.size());
        QVERIFY2(header[caption]->rect.left() <= cell->rect.center().x(), qPrintable(captionOf(*header[caption])));
        // Cells under a "Redondeo" caption are exempt from the row font size check.
        if (captionOf(*header[caption]) != QLatin1String("Redondeo"))
            QCOMPARE(cell->font.pointSize, rowPoints);
    }
}

void TestApportionment::captionsBreakAtSyllables_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<qsizetype>>("starts");
    // Expected values are character indices where a syllable begins. In "reserva" (re-ser-va), 's'
    // is at 2 and 'v' at 5.
    QTest::newRow("consonant between vowels") << QStringLiteral("reserva") << QList<qsizetype>{2, 5};
    // Ex-traor-di-na-rias gives 2, 7, 9, 11: "tr" stays together and starts at 2, and the vowels
    // "ao" stay in one syllable.
    QTest::newRow("two that sound as one") << QStringLiteral("Extraordinarias") << QList<qsizetype>{2, 7, 9, 11};
    QTest::newRow("ch stays whole") << QStringLiteral("Cocheras") << QList<qsizetype>{2, 5};
    // O-bras would leave a one-letter first syllable, so no break is offered at all.
    QTest::newRow("one letter never alone") << QStringLiteral("Obras") << QList<qsizetype>{};
    // Ca-le-fac-ción gives 2, 4, 7. The accented ó is treated as a vowel, so "ción" is one
    // syllable starting at 7.
    QTest::newRow("accents are vowels") << QStringLiteral("Calefacción") << QList<qsizetype>{2, 4, 7};
    QTest::newRow("not a word") << QStringLiteral("3-B 12") << QList<qsizetype>{};
}

// Where a caption too wide for its column may be hyphenated.
void TestApportionment::captionsBreakAtSyllables()
{
    QFETCH(QString, word);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(pages::syllableStarts(word), starts);
}

void TestApportionment::rowsFilterText()
{
    // The entry is {account type, number, building}: "10" becomes TIPOCUENTA, "7" NUMERO and "40"
    // EDIFICIO. NUMERO comes first in the text, and the clauses are joined by " and " with a
    // carriage return.
    QCOMPARE(pages::ApportionmentSheet::rowsFilter({QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("40")}),
             QStringLiteral("(NUMERO = 7) and \r(TIPOCUENTA = 10) and \r(EDIFICIO = 40)"));
}

void TestApportionment::twoAccountsOnOneDueDate()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(40));
    // Building 40 has five expense columns, which with its rounding picks the ProrrateosR5 sheet
    // named below.
    QCOMPARE(office.document.settlement.expenseColumnCount, 5);

    const Document document = office.layout();
    const QString sheet = QStringLiteral("TFormReportProrrateosR5");
    const std::vector<Placed> titles = bandsOf(document, sheet, BandKind::Title);
    const std::vector<Placed> totals = bandsOf(document, sheet, BandKind::Summary);
    // Building 40 settles two accounts on one due date, so the sheet prints twice, each time with
    // its own title and totals.
    QCOMPARE(int(titles.size()), 2);
    QCOMPARE(int(totals.size()), 2);
    // Account 0 at the top of a new page, with the dark banner; account 1
    // right below its totals, on the same page, with a white one.
    QVERIFY(titles[0].page > 0);
    QCOMPARE(titles[0].band.top, 10.0);
    QCOMPARE(titles[1].page, titles[0].page);
    // The second title starts where the first account's summary band ends, within kMm.
    QVERIFY(qAbs(titles[1].band.top - (totals[0].band.top + totals[0].band.height)) < kMm);
    const Page &page = document.pages[std::size_t(titles[0].page)];
    // The banner box is 190 mm wide and 7.9 mm tall, 19.1 mm below the title band's top at x = 10.
    // The first account's banner is dark teal; the second, on the same page, is white.
    QVERIFY(hasBox(page, QRectF(10, titles[0].band.top + 19.1, 190, 7.9), pages::palette::darkTeal()));
    QVERIFY(hasBox(page, QRectF(10, titles[1].band.top + 19.1, 190, 7.9), QColor(Qt::white)));

    // Every sheet consumed its entry; the shared tables are as they were.
    QCOMPARE(office.document.settlementAccountIndex, 2);
    QVERIFY(!office.dm->Liquidacion2.isOpen());
    // The sheets give back the filter they found: the notes page's
    // selection of the settlement row.
    QCOMPARE(office.dm->CtaEdificio.filter(), QStringLiteral("(Edificio = 40) and (CUENTA = 0) and (PLANILLA = 7)"));
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("PLANILLA")), 7);
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("CUENTA")), 0);

    // Read back: the title texts upper-cased, the ordinary account first.
    const PdfText pdf = office.pdf();
    const QList<PdfWord> banners = pdf.find(QStringLiteral("ESTADOS"));
    QCOMPARE(banners.size(), 2);
    // The PDF page number is one higher than the zero-based layout page index.
    QCOMPARE(banners[0].page, titles[0].page + 1);
    // The banner word must lie inside the banner box, between 29.1 mm and 37.0 mm from the top of
    // the page.
    QVERIFY(banners[0].mm.top() > 10 + 19.1 && banners[0].mm.bottom() < 10 + 27.0);
    const QList<PdfWord> periods = pdf.find(QStringLiteral("JUNIO"));
    const QList<PdfWord> fund = pdf.find(QStringLiteral("ESPECIAL"));
    QCOMPARE(periods.size(), 1);
    QCOMPARE(fund.size(), 1);
    // The period word sits at about 23 mm, 13 mm into a title band placed at 10 mm. The second
    // account's fund word must be more than 20 mm lower.
    QVERIFY(qAbs(periods[0].mm.top() - (10 + 13.0)) < 1.0);
    QVERIFY(fund[0].mm.top() > periods[0].mm.top() + 20);
    // Words are compared as printed, one entry per space-separated word, in the order they appear
    // along the line.
    QCOMPARE(firstLineWith(pdf, QStringLiteral("Administración:")),
             QStringList({QStringLiteral("Administración:"), QStringLiteral("ADMINISTRACIÓN"), QStringLiteral("PRUEBA"),
                          QStringLiteral("Nº"), QStringLiteral("RPA:"), QStringLiteral("RPA"), QStringLiteral("99"),
                          QStringLiteral("CUIT:"), QStringLiteral("20-11111111-2")}));
    QCOMPARE(firstLineWith(pdf, QStringLiteral("Domicilio")),
             QStringList({QStringLiteral("Domicilio"), QStringLiteral("del"), QStringLiteral("Consorcio:"),
                          QStringLiteral("AV."), QStringLiteral("CINCO"), QStringLiteral("500"),
                          QStringLiteral("CUIT:"), QStringLiteral("30-40404040-4")}));
}

void TestApportionment::twoColumnMembersOmitTheOtherTitle()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(43));
    const Document document = office.layout();
    const QString sheet = QStringLiteral("TFormReportProrrateosR2");
    const std::vector<Placed> titles = bandsOf(document, sheet, BandKind::Title);
    const std::vector<Placed> headers = bandsOf(document, sheet, BandKind::ColumnHeader);
    const std::vector<Placed> totals = bandsOf(document, sheet, BandKind::Summary);
    // ProrrateosR2 omits the title for accounts after the first (omitsOtherTitles is true in its
    // design row), so two accounts give one title but two column headers and two summaries.
    QCOMPARE(int(titles.size()), 1);
    QCOMPARE(int(headers.size()), 2);
    QCOMPARE(int(totals.size()), 2);
    // Account 0 on a new page with the design's teal; account 1's column
    // header right below account 0's totals.
    QCOMPARE(titles[0].band.top, 10.0);
    const Page &page = document.pages[std::size_t(titles[0].page)];
    // Unlike building 40's dark teal, this member's first banner uses teal.
    QVERIFY(hasBox(page, QRectF(10, 10 + 19.1, 190, 7.9), pages::palette::teal()));
    QCOMPARE(headers[1].page, totals[0].page);
    QVERIFY(qAbs(headers[1].band.top - (totals[0].band.top + totals[0].band.height)) < kMm);
    QCOMPARE(office.document.settlementAccountIndex, 2);
}

void TestApportionment::roundingAndTotals()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(40));
    const PdfText pdf = office.pdf();
    // Unit 1A: REDONDEO equals SUBTOTAL.
    const QStringList unit1A = firstLineWith(pdf, QStringLiteral("1A"));
    // The 17 cells of ProrrateosR5 give 18 words, because the owner "Alba, Ana" splits into two.
    QVERIFY2(unit1A.size() == 18, qPrintable(unit1A.join(u'|')));
    // Amounts appear with a decimal comma. 1A's subtotal of 875,00 is 500 + 200 + 100 + 50 + 25,
    // its five expense column amounts.
    QCOMPARE(unit1A,
             QStringList({QStringLiteral("1A"), QStringLiteral("Alba,"), QStringLiteral("Ana"),
                          QStringLiteral("1000,00"), QStringLiteral("1000,00"), QStringLiteral("0,00"),
                          QStringLiteral("0,00"), QStringLiteral("50,00%"), QStringLiteral("500,00"),
                          QStringLiteral("40,00%"), QStringLiteral("200,00"), QStringLiteral("100,00"),
                          QStringLiteral("50,00"), QStringLiteral("25,00"), QStringLiteral("875,00"),
                          QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("875,00")}));
    const QStringList unit1B = firstLineWith(pdf, QStringLiteral("1B"));
    // The last three words are the Gastos Part., rounding and total cells, in the caption order
    // checked in the design test.
    QCOMPARE(unit1B.mid(unit1B.size() - 3),
             QStringList({QStringLiteral("7,37"), QStringLiteral("-0,03"), QStringLiteral("612,40")}));
    // The totals: money summed exactly, COEF1 adding up to 1 and COEF2 to 0.9.
    QCOMPARE(firstLineWith(pdf, QStringLiteral("TOTALES")),
             QStringList({QStringLiteral("TOTALES"), QStringLiteral("1600,00"), QStringLiteral("1000,00"),
                          QStringLiteral("600,00"), QStringLiteral("18,00"), QStringLiteral("100,00%"),
                          QStringLiteral("1000,00"), QStringLiteral("90,00%"), QStringLiteral("450,00"),
                          QStringLiteral("200,00"), QStringLiteral("100,00"), QStringLiteral("50,00"),
                          QStringLiteral("1800,00"), QStringLiteral("117,52"), QStringLiteral("0,12"),
                          QStringLiteral("1917,40")}));
    // The interest caption and the building's column captions.
    const QStringList captions = firstLineWith(pdf, QStringLiteral("Depto."));
    // The interest caption carries the building's rate, and "Obras" is one of building 40's own
    // column captions.
    QVERIFY2(captions.contains(QStringLiteral("Inter.3,0%")), qPrintable(captions.join(u'|')));
    QVERIFY2(captions.contains(QStringLiteral("Obras")), qPrintable(captions.join(u'|')));
    QCOMPARE(captions.last(), QStringLiteral("TOTAL"));
    // "Redo." is ProrrateosR5's rounding caption and comes just before TOTAL.
    QCOMPARE(captions.at(captions.size() - 2), QStringLiteral("Redo."));
}

void TestApportionment::wideNamesAndCaptions()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(40));
    const Document document = office.layout();
    const std::vector<Placed> headers = bandsOf(document, QStringLiteral("TFormReportProrrateosR5"),
                                                BandKind::ColumnHeader);
    QVERIFY(!headers.empty());
    const Page &page = document.pages[std::size_t(headers[0].page)];
    // Single-line captions are searched 14 mm below the column header band's top.
    const double captionTop = headers[0].band.top + 14.0;
    // This finds a text run with exactly this text whose top is within 0.3 mm of top.
    const auto run = [&](const QString &text, double top) -> const TextRun * {
        for (const PageItem &item : page.items) {
            const auto *t = std::get_if<TextRun>(&item.primitive);
            if (t && t->text == text && qAbs(t->rect.top() - top) < 0.3)
                return t;
        }
        return nullptr;
    };
    // "Fondo reserva" over the third expense column (117.8 to 127.6 mm, the
    // caption's room from 117.3 to 128.1): too wide for one line at 7 pt, it
    // takes two, centred over the column, under the rule below "EXPENSA"
    // (12.2 mm) and above the header's bottom; a caption that fits keeps the
    // captions' line.
    const auto under = [&](const QString &text) -> const TextRun * {
        for (const PageItem &item : page.items) {
            const auto *t = std::get_if<TextRun>(&item.primitive);
            if (t && t->text == text && t->rect.top() > headers[0].band.top + 12.2 - 0.05
                && t->rect.bottom() < headers[0].band.top + 18.3 + 0.05)
                return t;
        }
        return nullptr;
    };
    const TextRun *fondo = under(QStringLiteral("Fondo"));
    const TextRun *reserva = under(QStringLiteral("reserva"));
    QVERIFY(fondo && reserva);
    QVERIFY(reserva->rect.top() >= fondo->rect.bottom() - 0.05);
    for (const TextRun *line : {fondo, reserva}) {
        // The caption's room runs from 117.3 mm to 128.1 mm within the band, and the band starts
        // at x = 10, so the centre is 10 + 122.7 = 132.7 mm.
        QVERIFY(qAbs(line->rect.center().x() - (10 + (117.3 + 128.1) / 2)) < 0.1);
        QVERIFY(line->font.pointSize >= 7);
    }
    const TextRun *fitting = run(QStringLiteral("Expensas A"), captionTop);
    QVERIFY(fitting);
    QCOMPARE(fitting->font.pointSize, 7.0);
    QVERIFY(run(QStringLiteral("Cocheras"), captionTop));

    // The long name is cut at its column's edge.
    const PdfText pdf = office.pdf();
    const QList<PdfWord> unit = pdf.find(QStringLiteral("2A"));
    QVERIFY(!unit.isEmpty());
    double nameRight = 0;
    QString name;
    for (const PdfWord &w : pdf.words) {
        // The owner name is read from the words on 2A's line that start between 22 mm and 39 mm
        // across the page. They are concatenated without spaces, hence "CruzVillanueva,".
        if (w.page == unit[0].page && qAbs(w.mm.center().y() - unit[0].mm.center().y()) < 0.8 && w.mm.left() > 10 + 12.0
            && w.mm.left() < 10 + 29.0) {
            nameRight = std::max(nameRight, w.mm.right());
            name += w.text;
        }
    }
    QVERIFY2(name.startsWith(QStringLiteral("CruzVillanueva,")), qPrintable(name));
    QVERIFY2(!name.endsWith(QStringLiteral("Beatriz")), qPrintable(name));
    // The name column starts at 12.1 mm and is 16.8 mm wide, so nothing may pass 10 + 28.9 = 38.9
    // mm, plus 0.1 mm of slack.
    QVERIFY(nameRight <= 10 + 12.1 + 16.8 + 0.1);
}

void TestApportionment::longSheetRepeatsItsColumnHeader()
{
    // Building 45: 200 units sharing one column equally.
    QString more = QStringLiteral(
        "\ntable Edificio.DB\n| 45 | Torre Grande | Calle 45 | 30-45454545-4 |  | Expensas |  |  |  |  | 3 | false |\n"
        "table CtaEdificio.DB\n| 45 | 2 | 0 | Junio 2024 | 10/06/2024 | 20/06/2024 |  |\n"
        "table Liquidacion.DB\ncolumns EDIFICIO NUMERO TIPOCUENTA PROPIETARI UNIDAD COEF1 TOTAL_COL1 TOTAL_EXPE "
        "SUBTOTAL\n");
    // Each unit has a share of 0.005 and amounts of 10, so the totals come to 200 × 0.005 =
    // 100,000% and 200 × 10 = 2000,00.
    for (int unit = 1; unit <= 200; ++unit)
        more += QStringLiteral("| 45 | 2 | 0 | %1 | U%2 | 0.005 | 10 | 10 | 10 |\n").arg(45000 + unit).arg(unit);
    SheetOffice office;
    QVERIFY(office.build(more));
    QVERIFY(office.select(45));
    const Document document = office.layout();
    const QString sheet = QStringLiteral("TFormReportProrrateos");
    const std::vector<Placed> rows = bandsOf(document, sheet, BandKind::Detail);
    const std::vector<Placed> headers = bandsOf(document, sheet, BandKind::ColumnHeader);
    QCOMPARE(int(rows.size()), 200);
    const int firstPage = rows.front().page;
    const int lastPage = rows.back().page;
    // The rows must run over at least three pages, so the header has to repeat more than once.
    QVERIFY(lastPage - firstPage >= 2);
    // The column header on every page the rows run onto, at its top from
    // the second page on.
    QCOMPARE(int(headers.size()), lastPage - firstPage + 1);
    for (std::size_t i = 1; i < headers.size(); ++i) {
        QCOMPARE(headers[i].page, firstPage + int(i));
        QCOMPARE(headers[i].band.top, 10.0);
    }

    const PdfText pdf = office.pdf();
    const QList<PdfWord> captions = pdf.find(QStringLiteral("PROPIETARIO"));
    QCOMPARE(captions.size(), int(headers.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        QCOMPARE(captions[i].page, firstPage + 1 + int(i));
    const QStringList totals = firstLineWith(pdf, QStringLiteral("TOTALES"));
    QVERIFY2(totals.contains(QStringLiteral("100,000%")), qPrintable(totals.join(u'|')));
    QCOMPARE(totals.last(), QStringLiteral("2000,00"));
}

void TestApportionment::buildingWithoutColumnCaptions()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(42));
    // Building 42 has no expense column captions, so no LabelCol words print between the interest
    // and subtotal captions.
    QCOMPARE(office.document.settlement.expenseColumnCount, 0);
    const PdfText pdf = office.pdf();
    // The one-column member: nothing between the interest and the subtotal
    // captions; the share with three decimals below.
    QCOMPARE(firstLineWith(pdf, QStringLiteral("DTO")),
             QStringList({QStringLiteral("DTO"), QStringLiteral("PROPIETARIO"), QStringLiteral("Ant."),
                          QStringLiteral("Pagos"), QStringLiteral("Expensas"), QStringLiteral("Inter.0,0%"),
                          QStringLiteral("Subtotal"), QStringLiteral("Part."), QStringLiteral("Total")}));
    const QStringList totals = firstLineWith(pdf, QStringLiteral("TOTALES"));
    QVERIFY2(totals.contains(QStringLiteral("100,000%")), qPrintable(totals.join(u'|')));
    QCOMPARE(totals.last(), QStringLiteral("80,00"));
}

void TestApportionment::percentagesPerMember_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("shares"); // on the totals line
    QTest::newRow("four columns") << 41 << QStringLiteral("TFormReportProrrateos4")
                                  << QStringList({QStringLiteral("100,00%"), QStringLiteral("100,00%"),
                                                  QStringLiteral("100,00%"), QStringLiteral("100,00%")});
    QTest::newRow("five columns") << 44 << QStringLiteral("TFormReportProrrateos5")
                                  << QStringList({QStringLiteral("100,00%"), QStringLiteral("100,00%")});
    QTest::newRow("two columns, rounding")
        << 43 << QStringLiteral("TFormReportProrrateosR2") << QStringList({QStringLiteral("100,000%")});
}

void TestApportionment::percentagesPerMember()
{
    QFETCH(int, building);
    QFETCH(QString, member);
    QFETCH(QStringList, shares);
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(building));
    // This confirms that the expected member actually printed rows for this building before its
    // totals are read.
    QVERIFY(!bandsOf(office.layout(), member, BandKind::Detail).empty());
    const PdfText pdf = office.pdf();
    QStringList percentages = firstLineWith(pdf, QStringLiteral("TOTALES"));
    // Only words ending in '%' are kept, one per share column. This gives 4, 2 and 1, as in the
    // design rows; the rounding member uses three decimals.
    percentages.removeIf([](const QString &w) { return !w.endsWith(QLatin1Char('%')); });
    QCOMPARE(percentages, shares);
}

void TestApportionment::sheetWithoutItsAccountPrintsNothing()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(40));
    // The sheet is taken straight from the registry so that it can be added to a report by hand,
    // bypassing the composition.
    Section *sheet = office.registry->page({PageClass::ProrrateosR, 5});
    QVERIFY(sheet);
    // Due on another date, not in the table, printed, past the list's end.
    office.document.settlementAccounts = {{QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("40")},
                                          {QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("40")},
                                          {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("40")}};
    office.document.settlementAccountIndex = 0;
    CompositeReport report;
    // There are four sections: one per entry, plus one past the end of the list.
    for (int i = 0; i < 4; ++i)
        report.addSection(sheet);
    const Document document = report.layout();
    const std::vector<Placed> titles = bandsOf(document, sheet->name(), BandKind::Title);
    // Only the entry that is in the table and shares the due date prints: one title at the top of
    // a page and two detail rows.
    QCOMPARE(int(titles.size()), 1);
    QCOMPARE(titles[0].band.top, 10.0);
    QCOMPARE(int(bandsOf(document, sheet->name(), BandKind::Detail).size()), 2);
    // Every section, including the one past the end, moved the index on, so it ends at 4.
    QCOMPARE(office.document.settlementAccountIndex, 4);
    // After all four, CtaEdificio is back on the settlement row selected by the notes page.
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("PLANILLA")), 7);
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("CUENTA")), 0);
}

// Amounts in the millions and a caption of one long word, at the fullest
// member's narrow boxes: every text whole, none written over another.
void TestApportionment::largeAmountsStayInTheirColumns()
{
    SheetOffice office;
    QVERIFY(office.build());
    QVERIFY(office.select(46));
    const Document document = office.layout();
    QStringList texts;
    int bands = 0;
    // Texts are assigned to a band by their vertical centre, taken strictly inside the band's top
    // and bottom.
    for (const BandKind kind : {BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary}) {
        for (const Placed &placed : bandsOf(document, QStringLiteral("TFormReportProrrateosR5"), kind)) {
            ++bands;
            std::vector<const TextRun *> runs;
            for (const PageItem &item : document.pages[std::size_t(placed.page)].items) {
                const auto *t = std::get_if<TextRun>(&item.primitive);
                if (t && t->rect.center().y() > placed.band.top
                    && t->rect.center().y() < placed.band.top + placed.band.height)
                    runs.push_back(t);
            }
            for (std::size_t i = 0; i < runs.size(); ++i) {
                texts.append(runs[i]->text);
                for (std::size_t j = i + 1; j < runs.size(); ++j) {
                    // Two runs clash only if their overlap is at least 0.05 mm both wide and tall,
                    // so runs that merely touch pass.
                    const QRectF overlap = runs[i]->rect.intersected(runs[j]->rect);
                    QVERIFY2(overlap.width() < 0.05 || overlap.height() < 0.05,
                             qPrintable(runs[i]->text + QStringLiteral(" / ") + runs[j]->text));
                }
            }
        }
    }
    // Four bands in all across header, detail and summary for building 46's ProrrateosR5 sheet.
    QCOMPARE(bands, 4);
    // Each amount must appear as one whole word. "Extraordinarias" must break at its syllable
    // start 7 into "Extraor-" and "dinarias", matching the syllable test.
    for (const char *whole : {"12345678,90", "14691357,80", "1234567,89", "7283950,46", "8783950,50", "16067901,00",
                              "Extraor-", "dinarias", "Fondo", "reserva"})
        QVERIFY2(texts.contains(QString::fromUtf8(whole)), whole);
}

IRVALTA_TEST(TestApportionment)

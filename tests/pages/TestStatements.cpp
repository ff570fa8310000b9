/*
 * Checks the financial-statement pages of the owners' documents built from the statements-office
 * fixture. These are the settlement-period lookup and the log it writes when a period is missing,
 * which statement pages print, their lines as read back from the PDF, the weight of bank words,
 * the balance sheet, and that composing leaves the Saldos table's filter and cursor alone. Every
 * case builds a SheetOffice, selects a building number and then lays out the document or exports
 * it to PDF. The helpers find words in the PDF text in reading order, grouping them into lines by
 * their page and their top edge in millimetres.
 */
#include "TestStatements.h"

#include "PageOffice.h"
#include "RecordingDocumentRunCaller.h"
#include "TestRegistry.h"

#include "pages/SettlementPeriod.h"

#include <QTest>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

QString statementsOffice()
{
    // The fixture is read from the source tree through IRVALTA_SOURCE_DIR, so the test does not
    // depend on its working directory.
    return readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/pages/fixtures/statements-office.txt"));
}

// The regional currency writes a no-break space after the symbol; the
// tests read every line with plain spaces.
QStringList plain(QStringList lines)
{
    for (QString &line : lines)
        line.replace(QChar(0xA0), QLatin1Char(' '));
    return lines;
}

QStringList linesOf(const PdfText &pdf, const QString &text)
{
    return plain(linesWith(pdf, text));
}

// Where a word sits in reading order: its page, then its height.
std::pair<int, double> placeOf(const PdfWord &word)
{
    // Pairs compare page first and then top edge, which gives reading order across page breaks.
    return {word.page, word.mm.top()};
}

// The lines from the one holding `from` down to the one before the next
// line holding `to` (or the end of the document), each joined; a page
// break between them is read through.
QStringList linesBetween(const PdfText &pdf, const QString &from, const QString &to)
{
    const QList<PdfWord> start = pdf.find(from);
    // If the starting text is absent, no lines are returned, whatever `to` is.
    if (start.isEmpty())
        return {};
    // The bound is set half a millimetre above the starting word, so words on that same line, and
    // ones a hair higher, fall inside the range.
    const std::pair<int, double> first = {start.first().page, start.first().mm.top() - 0.5};
    // This sentinel lies past every page, so when no later `to` word exists, the range runs to the
    // end of the document.
    std::pair<int, double> last = {pdf.pages + 1, 0};
    for (const PdfWord &w : pdf.find(to)) {
        const std::pair<int, double> at = {w.page, w.mm.top() - 0.5};
        // A `to` word on the starting line itself has `at == first` and is ignored. Of the later
        // ones, the earliest becomes the end.
        if (at > first && at < last)
            last = at;
    }
    QList<PdfWord> heads; // one word per line
    for (const PdfWord &w : pdf.words) {
        if (placeOf(w) < first || placeOf(w) >= last)
            continue;
        // Words on the same page whose tops lie within 0.8 mm count as one line. The first word
        // met stands for it, and lineOf later gathers the whole line.
        if (std::none_of(heads.begin(), heads.end(),
                         [&](const PdfWord &h) { return h.page == w.page && qAbs(h.mm.top() - w.mm.top()) < 0.8; }))
            heads.append(w);
    }
    // Heads are collected in pdf.words order, which need not be reading order, so they are sorted
    // before the lines are joined.
    std::sort(heads.begin(), heads.end(), [](const PdfWord &a, const PdfWord &b) { return placeOf(a) < placeOf(b); });
    QStringList out;
    for (const PdfWord &head : heads)
        out.append(lineOf(pdf, head).join(QLatin1Char(' ')));
    return plain(out);
}

// The weight of every laid-out text that reads exactly `text`, in document order.
QList<bool> weightsOf(const Document &document, const QString &text)
{
    QList<bool> out;
    for (const Page &page : document.pages) {
        for (const PageItem &item : page.items) {
            // Only text runs carry a font weight; every other primitive is skipped.
            const auto *run = std::get_if<TextRun>(&item.primitive);
            if (run && run->text == text)
                out.append(run->font.bold);
        }
    }
    return out;
}

int countOf(const Document &document, const QString &section)
{
    int n = 0;
    for (const Page &page : document.pages) {
        for (const PlacedBand &band : page.bands)
            n += band.section == section;
    }
    return n;
}

} // namespace

void TestStatements::settlementPeriod_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("selection");
    // The selection joins the building and the period found with the given suffix. When no period
    // is found, it reads PERIODO = -1 and the suffix is left out.
    QTest::newRow("the last of two") << 81 << QStringLiteral("6")
                                     << QStringLiteral("(EDIFICIO = 81) and (PERIODO = 6) and (CUENTA > 999)");
    QTest::newRow("only in upper case") << 82 << QStringLiteral("7")
                                        << QStringLiteral("(EDIFICIO = 82) and (PERIODO = 7) and (CUENTA > 999)");
    QTest::newRow("a quote in the settlement's name")
        << 84 << QStringLiteral("9") << QStringLiteral("(EDIFICIO = 84) and (PERIODO = 9) and (CUENTA > 999)");
    QTest::newRow("none") << 85 << QString() << QStringLiteral("(EDIFICIO = 85) and (PERIODO = -1)");
}

void TestStatements::settlementPeriod()
{
    QFETCH(int, building);
    QFETCH(QString, period);
    QFETCH(QString, selection);
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(building));
    // The lookup works on the office's data module, so it sees the building selected above.
    const pages::SettlementPeriod found = pages::LookupSettlementPeriod(*office.dm);
    QCOMPARE(found.period, period);
    QCOMPARE(found.selection(QStringLiteral(") and (CUENTA > 999)")), selection);
    // The filter stays on PERIODOS.DB until the page clears it.
    QVERIFY(office.dm->Periodos.filtered());
    pages::clearPeriodSelection(*office.dm);
    QVERIFY(!office.dm->Periodos.filtered());
}

void TestStatements::missingPeriodIsLogged_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("found") << 81 << QStringList();
    QTest::newRow("found in upper case") << 82 << QStringList();
    QTest::newRow("not found")
        << 85
        << QStringList{QStringLiteral("Estado Finaniero: No se encontró el período Setiembre 2024"),
                       QStringLiteral("Estado Fnanciero Otras Cuentas: No se encontró el período Setiembre 2024")};
}

void TestStatements::missingPeriodIsLogged()
{
    QFETCH(int, building);
    QFETCH(QStringList, log);
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(building));
    // Opening the document log on the recorder captures every message the layout writes.
    RecordingDocumentRunCaller caller;
    office.document.log.open(&caller, nullptr);
    office.layout();
    QCOMPARE(caller.log, log);
    // Once per owner's document.
    office.layout();
    // Each layout writes the same messages again, so the recorder holds the list twice.
    QCOMPARE(caller.log, log + log);
}

void TestStatements::statementPages_data()
{
    QTest::addColumn<int>("building");
    // Detail band counts are listed in the order of `pages` below.
    QTest::addColumn<QList<int>>("detailBands"); // cash statement, other accounts, bank
    QTest::addColumn<QString>("closingFunds");
    QTest::addColumn<QString>("cashClosing");
    QTest::newRow("everything") << 81 << QList<int>{1, 8, 7} << QStringLiteral("3020") << QStringLiteral("$ 2.840,00");
    QTest::newRow("upper case, no bank account")
        << 82 << QList<int>{1, 2, 0} << QStringLiteral("750") << QStringLiteral("$ 500,00");
    QTest::newRow("no cash box, no lines")
        << 83 << QList<int>{0, 0, 0} << QStringLiteral("0") << QStringLiteral("$ 0,00");
    QTest::newRow("no period") << 85 << QList<int>{0, 0, 0} << QStringLiteral("0") << QStringLiteral("$ 0,00");
}

void TestStatements::statementPages()
{
    QFETCH(int, building);
    QFETCH(QList<int>, detailBands);
    QFETCH(QString, closingFunds);
    QFETCH(QString, cashClosing);
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(building));
    office.document.closingFundsTotal = Money::fromInteger(123456); // the composition starts it again
    const Document document = office.layout();
    // 3020 for building 81 is the sum checked in accountLines. Rows without a period or cash box
    // end at 0.
    QCOMPARE(office.document.closingFundsTotal, Money::fromInteger(closingFunds.toLongLong()));

    const QList<PageClass> pages = {PageClass::EstadoFinanciero, PageClass::EstadoFinancieroOC,
                                    PageClass::MovimientosBancarios};
    for (int i = 0; i < pages.size(); ++i) {
        const QString section = pageClassName(pages[i]);
        QCOMPARE(int(bandsOf(document, section, BandKind::Detail).size()), detailBands[i]);
        // The account pages are left out without lines; the cash statement always prints.
        const bool printed = i == 0 || detailBands[i] > 0;
        // A section counts as printed if any of its bands were placed, of any kind.
        QCOMPARE(countOf(document, section) > 0, printed);
    }
    // Every building gets one balance-sheet summary band, even with no period or lines.
    QCOMPARE(int(bandsOf(document, QStringLiteral("TFormReportEstadoPatrimonial"), BandKind::Summary).size()), 1);

    const PdfText pdf = office.pdf();
    QCOMPARE(linesOf(pdf, QStringLiteral("FINANCIERO")), QStringList{QStringLiteral("ESTADO FINANCIERO")});
    // The first line with "CIERRE" in reading order is the cash statement's closing balance. The
    // account pages' closings come after it.
    QCOMPARE(linesOf(pdf, QStringLiteral("CIERRE")).first(), QStringLiteral("SALDO AL CIERRE ") + cashClosing);
    // The other-accounts and bank headings are missing from the PDF exactly when their pages had
    // no detail bands.
    QCOMPARE(pdf.find(QStringLiteral("OTRAS")).isEmpty(), detailBands[1] == 0);
    QCOMPARE(pdf.find(QStringLiteral("BANCARIOS")).isEmpty(), detailBands[2] == 0);
}

void TestStatements::cashStatementLines()
{
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(81));
    const PdfText pdf = office.pdf();
    // The cash statement is read from its heading down to the line before the other-accounts
    // heading. Any page break between them is read through.
    QCOMPARE(
        linesBetween(pdf, QStringLiteral("FINANCIERO"), QStringLiteral("OTRAS")),
        (QStringList{QStringLiteral("ESTADO FINANCIERO"), QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941)"),
                     QStringLiteral("CONCEPTO:"), QStringLiteral("SALDO ANTERIOR $ 1.000,00"),
                     QStringLiteral("Ingresos por pago de expensas en término $ 2.000,00"),
                     QStringLiteral("Ingresos por pago de expensas adeudadas $ 300,00"),
                     QStringLiteral("Ingresos por pagos de intereses $ 40,00"),
                     QStringLiteral("Egresos por gastos del mes ($ 500,00)"),
                     QStringLiteral("Alquiler cochera $ 250,00"), QStringLiteral("Devolución de gasto $ 75,00"),
                     QStringLiteral("Obra grande ($ 12.345.679,00)"), QStringLiteral("SALDO AL CIERRE $ 2.840,00")}));
}

void TestStatements::accountLines()
{
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(81));
    const PdfText pdf = office.pdf();
    // "Fondo sin cierre" has no closing line. "Ártico ÑandÚ" checks that accented capitals survive
    // the export.
    QCOMPARE(linesBetween(pdf, QStringLiteral("OTRAS"), QStringLiteral("BANCARIOS")),
             (QStringList{QStringLiteral("RESUMEN DE MOVIMIENTOS DE OTRAS CUENTAS"), QStringLiteral("Fondo de obra"),
                          QStringLiteral("SALDO ANTERIOR $ 100,00"), QStringLiteral("Cobranza del fondo $ 50,00"),
                          QStringLiteral("SALDO AL CIERRE $ 150,00"), QStringLiteral("Fondo sin cierre"),
                          QStringLiteral("SALDO ANTERIOR $ 10,00"), QStringLiteral("Cobranza del fondo $ 5,00"),
                          QStringLiteral("Fondo de juicios"), QStringLiteral("Saldo inicial $ 30,00"),
                          QStringLiteral("Ártico ÑandÚ $ 0,00"), QStringLiteral("SALDO AL CIERRE $ 30,00")}));
    // The bank closing follows from its lines: 1000 + 500 − 200 + 5 + 7 = 1312. The "$ 0,00" line
    // has no caption.
    QCOMPARE(linesBetween(pdf, QStringLiteral("BANCARIOS"), QStringLiteral("PATRIMONIAL")),
             (QStringList{QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941) RESUMEN DE MOVIMIENTOS BANCARIOS"),
                          QStringLiteral("Banco Ciudad cta. cte."), QStringLiteral("SALDO ANTERIOR $ 1.000,00"),
                          QStringLiteral("Ingresos $ 500,00"), QStringLiteral("Egresos -$ 200,00"),
                          QStringLiteral("Intereses $ 5,00"), QStringLiteral("Ingresos $ 7,00"),
                          QStringLiteral("$ 0,00"), QStringLiteral("SALDO AL CIERRE $ 1.312,00")}));
    // The building total is neither printed nor counted (3020 = 2840 + 150 + 30).
    QVERIFY(pdf.find(QStringLiteral("9.999,00")).isEmpty());
    QCOMPARE(office.document.closingFundsTotal, Money::fromInteger(3020));
}

void TestStatements::bankWordsKeepTheWeightBeforeThem()
{
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(81));
    const Document document = office.layout();
    // After the bold "SALDO ANTERIOR" the bank words are bold; after a regular line, regular.
    QCOMPARE(weightsOf(document, QStringLiteral("Ingresos")), (QList<bool>{true, false}));
    QCOMPARE(weightsOf(document, QStringLiteral("Egresos")), QList<bool>{true});
    QCOMPARE(weightsOf(document, QStringLiteral("Intereses")), QList<bool>{false});
    QCOMPARE(weightsOf(document, QStringLiteral("Saldo inicial")), QList<bool>{false});
    // Cash statement, two other accounts and the bank account.
    QCOMPARE(weightsOf(document, QStringLiteral("SALDO ANTERIOR")), (QList<bool>{true, true, true, true}));
    // The bank closing amount is bold, while a movement amount such as "$ 500,00" is regular.
    QCOMPARE(weightsOf(document, QStringLiteral("$ 1.312,00")), QList<bool>{true});
    QCOMPARE(weightsOf(document, QStringLiteral("$ 500,00")), QList<bool>{false});
}

void TestStatements::balanceSheet_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("every line") << 81
                                << QStringList{QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941) ESTADO PATRIMONIAL"),
                                               QStringLiteral("SALDO DE DISPONIBILIDAD AL CIERRE $ 3.020,00"),
                                               QStringLiteral("Expensas a cobrar $ 3.000,00"),
                                               QStringLiteral("Punitorios a cobrar $ 30,00"),
                                               QStringLiteral("Reintegros a cobrar (Gastos particulares) $ 5,00"),
                                               QStringLiteral("Cheques en cartera a cobrar $ 100,00"),
                                               QStringLiteral("Otros activos (anticipo) $ 50,00"),
                                               QStringLiteral("Cheques diferidos a pagar ($ 30,00)"),
                                               QStringLiteral("Gastos devengados pendientes de pago ($ 20,00)"),
                                               QStringLiteral("Otros pasivos (préstamo) ($ 10,00)"),
                                               QStringLiteral("Fondo de reserva $ 5.000,00"),
                                               QStringLiteral("Cuenta Banco Nación $ 5.000,00"),
                                               QStringLiteral("Depósito en u$s 2.000"),
                                               QStringLiteral("Caja en Efvo. $ 700,00"),
                                               // 3020 + 3000 + 30 + 5 + 100 + 50 - 30 - 20 - 10 + 5000
                                               QStringLiteral("PATRIMONIO NETO AL CIERRE $ 11.145,00")};
    // The net worth adds the cash closing to the asset: 750 + 123.456.789,01 = 123.457.539,01.
    // That takes nine integer digits with thousands separators.
    QTest::newRow("nine integer digits") << 82
                                         << QStringList{
                                                QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941) ESTADO PATRIMONIAL"),
                                                QStringLiteral("SALDO DE DISPONIBILIDAD AL CIERRE $ 750,00"),
                                                QStringLiteral("Otros activos (inmueble) $ 123.456.789,01"),
                                                QStringLiteral("PATRIMONIO NETO AL CIERRE $ 123.457.539,01")};
    QTest::newRow("no cash sheet") << 83
                                   << QStringList{QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941) ESTADO PATRIMONIAL"),
                                                  QStringLiteral("SALDO DE DISPONIBILIDAD AL CIERRE $ 0,00"),
                                                  QStringLiteral("PATRIMONIO NETO AL CIERRE $ 0,00")};
}

void TestStatements::balanceSheet()
{
    QFETCH(int, building);
    QFETCH(QStringList, lines);
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(building));
    const PdfText pdf = office.pdf();
    // The page ends where the apportionment sheet's header starts.
    QStringList found = linesBetween(pdf, QStringLiteral("PATRIMONIAL"), QStringLiteral("NETO"));
    // linesBetween stops before the line holding "NETO", so that closing line is appended on its
    // own.
    found += linesOf(pdf, QStringLiteral("NETO"));
    QCOMPARE(found, lines);
    // The dollar fund's line has no amount, and the amount after it keeps its own line.
    if (building == 81)
        QCOMPARE(linesOf(pdf, QStringLiteral("Efvo.")), QStringList{QStringLiteral("Caja en Efvo. $ 700,00")});
}

void TestStatements::ownerTotalsLeaveSaldosAsTheyWere()
{
    SheetOffice office;
    QVERIFY(office.build(statementsOffice()));
    QVERIFY(office.select(81));
    data::Table &saldos = office.dm->Saldos;
    // The filter and cursor are set before layout, so a change made by the owner totals would show
    // in the checks after it.
    saldos.setFilter(QStringLiteral("PROPIETARI = 81002"));
    saldos.setFiltered(true);
    saldos.first();
    office.layout();
    // The filter text, the filtered flag, the current record and the record count must all be as
    // they were set.
    QCOMPARE(saldos.filter(), QStringLiteral("PROPIETARI = 81002"));
    QVERIFY(saldos.filtered());
    QCOMPARE(saldos.asInteger(QStringLiteral("PROPIETARI")), 81002);
    QCOMPARE(saldos.recordCount(), 1);
}

IRVALTA_TEST(TestStatements)

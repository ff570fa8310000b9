// The whole document run on a generated building with every page family:
// a paid-expenses sheet of 41 lines under 9 rubros in five columns, a cash
// statement with its period, other accounts and bank movements, the whole
// apportionment sheet, a bank account with its branch for the payment
// methods, and the demo slip; one PDF per owner.
//
//   cmake --build build --target document_run_bench -j2
//   build/bench/document_run_bench --units=200 --benchmark_filter=WithSlip
//
// --units=N sets the building's unit count (default 200). Reported per run:
// milliseconds per owner document (ms_per_document), bytes per PDF
// (bytes_per_pdf) and the process's peak resident memory (peak_rss_mb,
// getrusage). The office is the document run tests' office
// (tests/report/fixtures/run-office.txt) with building 40 added, built by
// makedb into the build tree once per unit count.

#include "MakeDb.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "document/DocumentRun.h"
#include "pages/PageRegistry.h"
#include "slip/SlipPrintForm.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstring>

using namespace irvalta;

namespace {

// Set once by main from --units before any benchmark runs. tablesFolder builds its tables from
// this value only on its first call, and run treats any other document count as a failure.
int g_units = 200;
// The building added to the office's tables. Every row appended in tablesFolder uses the same
// code, 40.
const QString kBuilding = QStringLiteral("40");

// Exact decimal text of an amount in cents, independent of any locale.
QString money(qint64 cents)
{
    // The sign is taken off first so that both the division and the remainder work on a
    // non-negative value. For example, -12345 gives "-123.45", and 5 gives "0.05" because the
    // remainder is padded to two digits.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
        + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// Inserts `rows` right after the first occurrence of `line`. If the line is missing, the process
// stops, so every anchor must appear word for word in the office's tables.
QString insertAfter(QString text, const QString &line, const QString &rows)
{
    const qsizetype at = text.indexOf(line);
    if (at < 0)
        qFatal("fixture line not found: %s", qPrintable(line));
    // The extra character skipped is the line break that ends the matched line, so the new rows
    // start on a line of their own.
    text.insert(at + line.size() + 1, rows);
    return text;
}

// Appends a "columns" line and its rows at the end of a table's block.
QString appendToTable(QString text, const QString &table, const QString &block)
{
    // The header must be preceded by a line break, so a table named on the very first line of the
    // text would not be found.
    const qsizetype start = text.indexOf(QStringLiteral("\ntable %1\n").arg(table));
    if (start < 0)
        qFatal("fixture table not found: %s", qPrintable(table));
    // A table's block ends at the first blank line after its header. With no blank line, the end
    // is taken as the last character, so the block goes at the very end.
    qsizetype end = text.indexOf(QStringLiteral("\n\n"), start + 1);
    if (end < 0)
        end = text.size() - 1;
    // Inserting after the first line break of the blank pair puts the block inside the table and
    // keeps the blank line that separates it from the next table.
    text.insert(end + 1, block);
    return text;
}

// 41 expense lines under 9 rubros (title, details, subtotal), five columns;
// adds up each column's total.
QString expenseSheet(qint64 (&columnTotals)[5])
{
    // The nine rubro titles, indexed by rubro number minus one.
    static const char *const rubros[] = {"SUELDOS Y CARGAS SOCIALES",
                                         "APORTES Y CONTRIBUCIONES",
                                         "Servicios públicos",
                                         "Abonos de mantenimiento",
                                         "Limpieza",
                                         "Reparaciones",
                                         "Seguros",
                                         "Gastos bancarios",
                                         "Administración"};
    QString rows = QStringLiteral("columns EDIFICIO NUMERO TIPOCUENTA RUBRO DETALLE COL1 COL2 COL3 COL4 COL5 "
                                  "TITULO SUBTOTAL\n");
    int line = 0;
    for (int rubro = 1; rubro <= 9; ++rubro) {
        // The rubro's title row: TITULO is true and every amount cell is empty.
        rows += QStringLiteral("| 40 | 1 | 0 | %1 | %2 |  |  |  |  |  | true |  |\n")
                    .arg(rubro)
                    .arg(QString::fromUtf8(rubros[rubro - 1]));
        // Rubros 1 to 5 get five details and rubros 6 to 9 get four, which makes 25 + 16 = 41
        // detail lines. `line` keeps counting across rubros.
        const int details = rubro <= 5 ? 5 : 4;
        // Per-rubro sums, zeroed for each rubro. They feed that rubro's subtotal row and are then
        // added to the sheet's column totals.
        qint64 sums[5] = {};
        for (int d = 1; d <= details; ++d, ++line) {
            QString cells;
            for (int c = 0; c < 5; ++c) {
                const qint64 cents = c == 0 ? 1234500 + line * 98765 : (c == 1 ? 4500 * (line % 7) : 0);
                sums[c] += cents;
                cells += QStringLiteral(" %1 |").arg(money(cents));
            }
            // Each amount in `cells` already ends with its own separator, so the five amounts are
            // followed directly by the empty TITULO and SUBTOTAL cells.
            rows += QStringLiteral("| 40 | 1 | 0 | %1 | Gasto %2 del rubro, factura %3 del proveedor |%4  |  |\n")
                        .arg(rubro)
                        .arg(d)
                        .arg(10000 + line)
                        .arg(cells);
        }
        QString cells;
        for (int c = 0; c < 5; ++c) {
            cells += QStringLiteral(" %1 |").arg(money(sums[c]));
            // This adds into the caller's array rather than assigning, so the caller must pass it
            // zeroed.
            columnTotals[c] += sums[c];
        }
        // The subtotal row: DETALLE is empty, the rubro's five sums follow, TITULO is empty and
        // SUBTOTAL is true.
        rows += QStringLiteral("| 40 | 1 | 0 | %1 | |%2  | true |\n").arg(rubro).arg(cells);
    }
    return rows;
}

// One apportionment row per owner: five columns with their coefficients.
QString apportionmentRows(qint64 total)
{
    QString rows = QStringLiteral("columns EDIFICIO NUMERO TIPOCUENTA PROPIETARI NOMBREPRO UNIDAD TOTAL_COL1 "
                                  "TOTAL_COL2 TOTAL_COL3 COEF1 COEF2 COEF3 TOTAL_EXPE SALDO_ANTE INTERESES "
                                  "PAGOS SUBTOTAL IMPORTE_T VENCE\n");
    for (int i = 1; i <= g_units; ++i) {
        // Each share is the even part of the total plus 37 cents per unit number. The shares
        // therefore add up to more than the total; they are not meant to balance it.
        const qint64 share = total / g_units + i * 37;
        // The previous balance and the interest repeat every five units, and the payment repeats
        // every three. When the payment outruns the other terms, the subtotal goes negative and
        // money prints the sign.
        const qint64 previous = (i % 5) * 150000;
        const qint64 interest = (i % 5) * 1234;
        const qint64 paid = (i % 3) * 100000;
        const qint64 subtotal = share + previous + interest - paid;
        // Owner codes 40001 onward match the owner rows that tablesFolder inserts. The coefficient
        // is "0." plus the last five digits of 100000 + i, so unit 7 gets 0.00007 and unit 200
        // gets 0.00200. All three COEF columns get the same value, and SUBTOTAL and IMPORTE_T are
        // equal.
        rows += QStringLiteral("| 40 | 1 | 0 | %1 | Propietario Número %2 | U%2 | %3 | %4 | %5 | %6 | %6 | %6 | "
                               "%7 | %8 | %9 | %10 | %11 | %11 | 10/07/2024 |\n")
                    .arg(40000 + i)
                    .arg(i)
                    .arg(money(share))
                    .arg(money(share / 10))
                    .arg(money(share / 20))
                    .arg(QStringLiteral("0.") + QString::number(100000 + i).right(5))
                    .arg(money(share))
                    .arg(money(previous))
                    .arg(money(interest))
                    .arg(money(paid))
                    .arg(money(subtotal));
    }
    return rows;
}

// One cash-statement row for building 40 in period 6, the period given to building 40 in
// tablesFolder. Fixed amounts and texts fill the balance, income, expense, pending and
// extraordinary columns.
QString cashStatement()
{
    return QStringLiteral(
        "columns EDIFICIO PERIODO SALDO_IN EXPENSA_IN INGRESOS1 INTERES_IN GASTOS_OUT SALDO INGRESOS2 TEXTO_IN2 "
        "GASTOS_1 GAST_TEXT1 CHEQUESACOBRAR OTROSACTIVOS OTROSACTIVOS_DESC CHEQUESAPAGAR FACTURASAPAGAR "
        "EXTRAORD1 TEXTO_EX1 EXTRAORD2 TEXTO_EX2\n"
        "| 40 | 6 | 1250000.00 | 9876543.21 | 120000.00 | 45678.90 | 9500000.00 | 1792222.11 | 50000.00 | "
        "Alquiler de cochera | 25000.00 | Devolución de gasto | 80000.00 | 300000.00 | (anticipo) | 40000.00 | "
        "65000.00 | 500000.00 | Fondo de reserva | 700000.00 | Cuenta Banco Nación |\n");
}

// Two other accounts and a bank account with their movements.
QString accountMovements()
{
    QString rows = QStringLiteral("columns Edificio Periodo Cuenta Subcuenta Fecha Detalle Total\n");
    // Accounts 1, 2 and 1000 are the ones named for building 40 in the Accounts.DB rows. The 191,
    // 192 and 194 codes used below are the ones added to Rubros.DB.
    const int accounts[] = {1, 2, 1000};
    for (int account : accounts) {
        rows += QStringLiteral("| 40 | 6 | %1 | 191 | 01/06/2024 | Saldo inicial | 100000.00 |\n").arg(account);
        // Eight movements fall on days 03 to 24, zero-padded to two digits. Their amounts run from
        // m·123456 − 400000 cents: movement 1 is -2765.44 and movement 4 is 938.24.
        for (int m = 1; m <= 8; ++m)
            rows += QStringLiteral("| 40 | 6 | %1 | 194 | %2/06/2024 | Movimiento %3 | %4 |\n")
                        .arg(account)
                        .arg(m * 3, 2, 10, QLatin1Char('0'))
                        .arg(m)
                        .arg(money(m * 123456 - 400000));
        // Each account's block ends with its total row, after the opening balance and the
        // movements.
        rows += QStringLiteral("| 40 | 6 | %1 | 192 | 30/06/2024 | Total de la cuenta | 150000.00 |\n").arg(account);
    }
    return rows;
}

// The tables for the current unit count, built once per process.
QString tablesFolder()
{
    // The lambda runs once per process. g_units must already be final, and the folder's name
    // carries the unit count so that different counts do not share tables.
    static const QString folder = [] {
        QFile fixture(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/fixtures/run-office.txt"));
        if (!fixture.open(QIODevice::ReadOnly))
            qFatal("cannot read the fixture");
        QString text = QString::fromUtf8(fixture.readAll());
        QString owners;
        for (int i = 1; i <= g_units; ++i)
            owners += QStringLiteral("| %1 | 40 | Propietario Número %2 | propietario%2@example.com | U%2 |\n")
                          .arg(40000 + i)
                          .arg(i);
        // Zeroed because expenseSheet adds into the array. The grand total is the sum of the five
        // columns and becomes the settlement's total and the base of every owner's share.
        qint64 columnTotals[5] = {};
        const QString sheet = expenseSheet(columnTotals);
        qint64 total = 0;
        QString totalCells;
        for (qint64 column : columnTotals) {
            total += column;
            totalCells += QStringLiteral(" %1 |").arg(money(column));
        }
        // Building 40 goes right after building 30's row. The anchor must match the office's text
        // exactly, or the build stops with qFatal.
        text = insertAfter(text, QStringLiteral("| 30 | Vacío | Calle 30 |  |  |  |  |  |  |  | 0 | false |"),
                           QStringLiteral("| 40 | Torre Grande | Av. Grande 4000 | 30-40404040-4 | 40-1 | Expensas | "
                                          "Cocheras | Fondo | Obras | Extra | 3 | false |\n"));
        text = insertAfter(text, QStringLiteral("| 27002 | 27 | Ojeda, Leo | leo@example.com | 1 |"), owners);
        // The settlement header carries the same grand total and column totals that the expense
        // sheet adds up, so its subtotals agree with it.
        text = appendToTable(
            text, QStringLiteral("CtaEdificio.DB"),
            QStringLiteral("columns EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2 NOTAS TOTAL TOTAL_COL1 "
                           "TOTAL_COL2 TOTAL_COL3 TOTAL_COL4 TOTAL_COL5\n"
                           "| 40 | 1 | 0 | Junio 2024 | 10/07/2024 | 20/07/2024 | "
                           "Expensas ordinarias de junio. | %1 |%2\n")
                .arg(money(total), totalCells));
        text = insertAfter(text, QStringLiteral("| 30 | Abril 2024 | 1 |"),
                           QStringLiteral("| 40 | Junio 2024 | 6 |\n"));
        // Building 40 gets a template row with the placeholder. The placeholder is only replaced
        // further down, so this insertion must come before that replacement or the new row would
        // keep it.
        text = insertAfter(text, QStringLiteral("| 27 | {{TEMPLATE}} |"), QStringLiteral("| 40 | {{TEMPLATE}} |\n"));
        text = appendToTable(text, QStringLiteral("Planillas.DB"), sheet);
        text = appendToTable(text, QStringLiteral("Liquidacion.DB"), apportionmentRows(total));
        text = appendToTable(text, QStringLiteral("Caja_Ed.DB"), cashStatement());
        text = appendToTable(text, QStringLiteral("Accounts.DB"),
                             QStringLiteral("| 40 | 1 | Fondo de reserva |\n| 40 | 2 | Fondo de obra |\n"
                                            "| 40 | 1000 | Banco Nación cta. cte. |\n"));
        text = appendToTable(text, QStringLiteral("Resumen.DB"), accountMovements());
        text = appendToTable(text, QStringLiteral("Rubros.DB"),
                             QStringLiteral("| 191 | SALDO INICIAL |\n| 192 | TOTAL CUENTA |\n| 194 | Depositos |\n"));
        text = appendToTable(text, QStringLiteral("Bancos.DB"),
                             QStringLiteral("| NAC-40 | 40 | Banco de la Nación | 4521 | CC 4040-1234/5 | 0040 | "
                                            "30-40404040-4 | 0110040420000004040123 |\n"));
        // Both placeholders are replaced throughout the whole text, in the office's own rows as
        // well as the added ones.
        text.replace(QStringLiteral("{{SETTLEMENT}}"), QStringLiteral("Mayo 2024"));
        text.replace(QStringLiteral("{{TEMPLATE}}"), QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"));
        const QString out = QStringLiteral(IRVALTA_BINARY_DIR "/bench-data/run-office-%1").arg(g_units);
        // On failure the message is printed and the process stops. Every benchmark depends on
        // these tables.
        const Status built = makedb::buildFromText(text, out);
        if (!built)
            qFatal("%s", qPrintable(built.error()));
        return out;
    }();
    return folder;
}

double peakMemoryMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak of the whole process so far. The counter of the second benchmark
    // therefore also covers whatever the first one reached.
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Runs without a user interface. Only showMessage prints, so messages from a run still appear on
// stderr. Every yes/no question is answered no, and opening a folder or file reports success
// without doing anything.
class SilentCaller : public document::DocumentRunCaller {
public:
    void clearLog() override {}
    void appendLog(const QString &) override {}
    void showStatus(const QString &) override {}
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool askYesNo(const QString &) override { return false; }
    void setBusy(bool) override {}
    void setCreateEnabled(bool) override {}
    void setNextEnabled(bool) override {}
    void setCancelVisible(bool) override {}
    void setProgressVisible(bool) override {}
    void setProgress(int, int) override {}
    void setTimeEstimate(const QString &) override {}
    void clearRecipients() override {}
    void addRecipient(const RecipientRow &) override {}
    void processEvents() override {}
    bool openFolder(const QString &) override { return true; }
    bool openFile(const QString &) override { return true; }
};

// The data module, the settlement selection, the pages and the slip loader are set up once per
// benchmark, outside the timed loop. A failed open or selection skips the benchmark instead of
// timing an empty run.
void run(benchmark::State &state, bool withSlip)
{
    data::TDM1::Options options;
    options.databaseDir = tablesFolder();
    // Working files go to the same folder as the tables.
    options.workingDir = options.databaseDir;
    data::TDM1 dm(options, [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dm.DataModuleCreate();
    if (!dm.DatabaseOK()) {
        state.SkipWithError("the tables did not open");
        return;
    }
    data::ShownSettlement shown;
    // The selection fills `shown`, which every run below reads. Anything other than Shown means
    // building 40 has no listed settlement.
    if (data::showListedBuilding(dm.Edificios, dm.CtaEdificio, dm.IrvaMailer, kBuilding, shown)
        != data::SelectionResult::Shown) {
        state.SkipWithError("no settlement");
        return;
    }
    document::DocumentContext context;
    pages::PageRegistry pages({dm, context});
    slip::SlipTemplateLoader slips(dm);
    SilentCaller caller;

    double milliseconds = 0;
    qint64 bytes = 0;
    qint64 documents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration writes into a fresh folder, which is removed when `out` goes out of
        // scope. The removal happens after timing resumes, but it never enters the ms_per_document
        // counter.
        QTemporaryDir out;
        if (!withSlip) {
            // The composition looks the assignment up again: remove it.
            dm.IrvaMailer.findKey({40});
            // Repeating this every iteration posts the same empty value each time, so only the
            // first iteration changes anything.
            dm.IrvaMailer.edit();
            dm.IrvaMailer.setValue(QStringLiteral("BOLETA"), QString());
            dm.IrvaMailer.post();
            shown.slipTemplatePath.clear();
        }
        state.ResumeTiming();

        // This timer covers only the DocumentRun construction and its run. Folder creation, PDF
        // sizing and folder removal are left out of ms_per_document.
        QElapsedTimer timer;
        timer.start();
        bool cancel = false;
        // The cancel flag stays false, so every run goes to completion.
        document::DocumentRun documentRun(caller, dm, context, pages, slips, cancel);
        document::DocumentRunOptions runOptions;
        runOptions.workFolder = out.path();
        const document::DocumentRunResult result = documentRun.run(shown, runOptions);
        milliseconds += double(timer.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        // Each owner must get exactly one document. Breaking right after SkipWithError leaves the
        // state loop as the library expects.
        if (result.documents != g_units) {
            state.SkipWithError("not every owner got a document");
            break;
        }
        documents += result.documents;
        // Only PDF files directly inside the settlement folder are counted; subfolders are not
        // searched.
        QDirIterator it(result.settlementFolder, {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        state.ResumeTiming();
    }
    // With no completed run, the counters are left out rather than divided by zero.
    if (documents > 0) {
        // The number of documents per run, which equals g_units whenever every run succeeded.
        state.counters["documents"] = double(documents) / double(state.iterations());
        state.counters["ms_per_document"] = milliseconds / double(documents);
        state.counters["bytes_per_pdf"] = double(bytes) / double(documents);
        state.counters["peak_rss_mb"] = peakMemoryMegabytes();
    }
}

void BM_DocumentRunWithSlip(benchmark::State &state)
{
    run(state, true);
}

void BM_DocumentRunWithoutSlip(benchmark::State &state)
{
    run(state, false);
}

} // namespace

// Three runs each, timed by the wall clock rather than by the CPU time of the calling thread.
BENCHMARK(BM_DocumentRunWithSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentRunWithoutSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    // Documents are laid out with the fonts' metrics: a GUI application,
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --units=N, taken out before the benchmark library reads the rest.
    int kept = 1;
    // The program name and every argument other than --units are moved down in place. Qt and the
    // benchmark library never see --units.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strncmp(arg, "--units=", 8) == 0) {
            const char *end = arg + std::strlen(arg);
            // The number must take up the whole rest of the argument and be at least 1. "50x", "0"
            // and "-3" all stop the program with exit code 2.
            if (std::from_chars(arg + 8, end, g_units).ptr != end || g_units < 1) {
                std::fprintf(stderr, "--units wants a positive whole number\n");
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    // The shortened count goes to both QGuiApplication and the benchmark library.
    argc = kept;
    // The application is created before any benchmark runs and lives until main returns.
    QGuiApplication app(argc, argv);
    // Consumes the benchmark library's own flags, such as --benchmark_filter, before the
    // benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

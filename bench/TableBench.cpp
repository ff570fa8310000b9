// Table cursor benchmarks on a generated CtaCte.DB of 1,000,000 rows.
//
//   cmake --build build --target benchmarks && build/bench/table_bench
//
// The file is generated once into the build tree (bench-data/CtaCte.DB). The
// goals: opening costs at most twice a bare pxlib read of every record of
// the same file; one owner's filter and walk is at least 1000 times faster
// than the same filter answered by a scan.

#include "data/ParadoxWriter.h"
#include "data/Table.h"
#include "util/Date.h"

extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace irvalta::data;

namespace {

// Also the record count that an existing file must have to be reused.
constexpr int kRows = 1000000;
constexpr int kOwners = 10000; // 200 buildings of 50 units

QString dataPath()
{
    // Generated at most once per process, and skipped when a matching file is already in the build
    // tree.
    static const QString path = [] {
        const QString dir = QStringLiteral(IRVALTA_BINARY_DIR "/bench-data");
        const QString file = dir + QStringLiteral("/CtaCte.DB");
        QDir().mkpath(dir);
        if (QFileInfo::exists(file)) {
            // Reuse the file when it is the one this program writes.
            pxdoc_t *doc = PX_new();
            // An existing file is reused only when pxlib opens it and it holds exactly kRows
            // records. Otherwise a new file is written over it.
            const bool ok = PX_open_file(doc, file.toLocal8Bit().constData()) == 0 && PX_get_num_records(doc) == kRows;
            PX_close(doc);
            PX_delete(doc);
            if (ok)
                return file;
        }
        TableData t;
        t.path = file;
        const auto field = [&](const char *name, FieldKind kind, int size) {
            t.fields.append({QLatin1String(name), kind, size, 0});
        };
        field("NROOP", FieldKind::Number, 8);
        field("PROPIETARI", FieldKind::Number, 8);
        field("CUENTA", FieldKind::Number, 8);
        field("FECHA", FieldKind::Date, 4);
        field("CONCEPTO", FieldKind::Alpha, 100);
        for (const char *n : {"EXPENSA_D", "EXPENSA_H", "EXPENSA_S", "INTERES_AC", "INTERES_PA"})
            field(n, FieldKind::Number, 8);
        field("GASTOS_DES", FieldKind::Alpha, 100);
        for (const char *n : {"GASTOS_D", "GASTOS_H", "GASTOS_S", "TOTAL", "REF"})
            field(n, FieldKind::Number, 8);
        field("RUBRO", FieldKind::Short, 2);
        field("PAGADO", FieldKind::Logical, 1);
        // The fixed seed makes every regenerated file hold the same values.
        QRandomGenerator random(42);
        const double start = irvalta::dates::fromQDate(QDate(2015, 1, 10));
        t.rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Rows are interleaved. Row i belongs to owner i % 10000 and month i / 10000, so each
            // owner has 100 rows, one per month, spread through the whole file.
            const int owner = i % kOwners;
            const int month = i / kOwners;
            // The owner code is building·1000 + unit: owner 0 is 1001, owner 49 is 1050 and owner
            // 50 is 2001. ownerFilterAndWalk computes the same codes.
            const double ownerCode = (1 + owner / 50) * 1000.0 + (1 + owner % 50);
            // Amounts range from 1000.00 to 1499.99.
            const double amount = 1000.0 + random.bounded(50000) / 100.0;
            const bool particular = random.bounded(10) == 0;
            // The values follow the order of the fields appended above. CUENTA is 1 for about one
            // row in eight, so the filter on account 0 keeps about seven eighths of an owner's 100
            // rows. FECHA advances 30 days per month.
            t.rows.append({double(i + 1), ownerCode, double(random.bounded(8) == 0 ? 1 : 0), start + 30.0 * month,
                           QStringLiteral("Expensas mes %1").arg(month + 1), amount, QVariant(), amount, QVariant(),
                           QVariant(), particular ? QVariant(QStringLiteral("Reparación")) : QVariant(),
                           particular ? QVariant(250.0) : QVariant(), QVariant(), QVariant(), amount, QVariant(),
                           QVariant(3), QVariant(random.bounded(2) == 0)});
        }
        // 1,000,000 records of 319 bytes need the largest blocks: block
        // numbers are 16-bit.
        ParadoxLayout layout;
        layout.blockSizeKb = 32;
        if (const irvalta::Status written = writeParadoxTable(file, t, layout); !written)
            qFatal("%s", qPrintable(written.error()));
        return file;
    }();
    return path;
}

// Every record read and every field decoded by pxlib itself, nothing kept.
void BM_PxlibReadEveryRecord(benchmark::State &state)
{
    const QByteArray path = dataPath().toLocal8Bit();
    for (auto _ : state) {
        pxdoc_t *doc = PX_new();
        if (PX_open_file(doc, path.constData()) != 0)
            state.SkipWithError("pxlib cannot open the file");
        const int fields = PX_get_num_fields(doc);
        const int records = PX_get_num_records(doc);
        pxfield_t *defs = PX_get_fields(doc);
        std::vector<char> record(size_t(PX_get_recordsize(doc)));
        double sum = 0;
        qint64 chars = 0;
        for (int r = 0; r < records; ++r) {
            if (!PX_get_record(doc, r, record.data()))
                continue;
            // Fields lie back to back in declaration order, so each field's offset is the sum of
            // the earlier fields' lengths.
            int offset = 0;
            for (int f = 0; f < fields; ++f) {
                char *data = record.data() + offset;
                switch (defs[f].px_ftype) {
                case pxfAlpha: {
                    char *text = nullptr;
                    if (PX_get_data_alpha(doc, data, defs[f].px_flen, &text) > 0 && text) {
                        chars += qint64(strlen(text));
                        // The text was allocated by pxlib and goes back through the document's own
                        // free function.
                        doc->free(doc, text);
                    }
                    break;
                }
                case pxfNumber:
                case pxfCurrency: {
                    double d = 0;
                    if (PX_get_data_double(doc, data, defs[f].px_flen, &d) > 0)
                        sum += d;
                    break;
                }
                case pxfDate:
                case pxfLong: {
                    long l = 0;
                    if (PX_get_data_long(doc, data, defs[f].px_flen, &l) > 0)
                        sum += double(l);
                    break;
                }
                case pxfShort: {
                    short s = 0;
                    if (PX_get_data_short(doc, data, defs[f].px_flen, &s) > 0)
                        sum += s;
                    break;
                }
                case pxfLogical: {
                    char b = 0;
                    if (PX_get_data_byte(doc, data, defs[f].px_flen, &b) > 0)
                        sum += b;
                    break;
                }
                default:
                    break;
                }
                offset += defs[f].px_flen;
            }
        }
        // Keeps the decoded values from being optimized away, so every field really is decoded.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        PX_close(doc);
        PX_delete(doc);
    }
    // Reports records per second, comparable with BM_TableOpen's.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PxlibReadEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// Table::open: the file decoded whole into rows the cursor keeps.
void BM_TableOpen(benchmark::State &state)
{
    const QString path = dataPath();
    for (auto _ : state) {
        // A new Table is made each iteration, so every open decodes the whole file.
        Table t(QStringLiteral("CtaCte.DB"));
        t.setPath(path);
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
        state.PauseTiming();
        t.close(); // freeing the rows is not part of opening
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

Table &openTable()
{
    // Opened once and never deleted. The two filter benchmarks share this table, so the million
    // rows are decoded only once, and indexes built by one are still there for the other.
    static Table *t = [] {
        auto *table = new Table(QStringLiteral("CtaCte.DB"));
        table->setPath(dataPath());
        table->open();
        return table;
    }();
    return *t;
}

double ownerFilterAndWalk(Table &t, int i)
{
    // 7919 shares no factor with 10000, so i from 0 to 9999 visits every owner exactly once. For i
    // = 1, owner 7919 gives code 159 · 1000 + 20 = 159020.
    const int owner = (i * 7919) % kOwners;
    const int code = (1 + owner / 50) * 1000 + (1 + owner % 50);
    t.setFilter(QStringLiteral("(Propietari = %1) and (Cuenta = %2)").arg(code).arg(0));
    t.setFiltered(true);
    double sum = 0;
    // Walks only the rows that pass the filter, summing EXPENSA_D so that the walk reads a field
    // from each row.
    for (t.first(); !t.eof(); t.next())
        sum += t.asFloat(QStringLiteral("EXPENSA_D"));
    return sum;
}

// The first equality filter on a column builds its hash index.
void BM_IndexBuild(benchmark::State &state)
{
    for (auto _ : state) {
        // The open is paused, so each timed iteration measures only the first filter, including
        // its index build, and the walk.
        state.PauseTiming();
        Table t(QStringLiteral("CtaCte.DB"));
        t.setPath(dataPath());
        t.open();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ownerFilterAndWalk(t, 1));
        state.PauseTiming();
        t.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// One owner's movements of one account: parse, index look-up, walk.
void BM_OwnerFilterAndWalk(benchmark::State &state)
{
    Table &t = openTable();
    t.setIndexedFiltering(true);
    // A warm-up call builds the indexes before timing, so the timed calls measure only parsing,
    // look-up and walking.
    ownerFilterAndWalk(t, 0); // indexes built
    int i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ownerFilterAndWalk(t, ++i));
        rows += t.recordCount();
    }
    // Reports recordCount after each owner's filter, averaged per iteration.
    state.counters["rows/owner"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_OwnerFilterAndWalk)->Unit(benchmark::kMicrosecond);

// The same filter answered by evaluating it on every row.
void BM_OwnerFilterByScan(benchmark::State &state)
{
    Table &t = openTable();
    t.setIndexedFiltering(false);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ownerFilterAndWalk(t, ++i));
    t.setIndexedFiltering(true);
}
// Five fixed iterations keep the slow scan's running time bounded.
BENCHMARK(BM_OwnerFilterByScan)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The library's standard main runs every benchmark registered above.
BENCHMARK_MAIN();

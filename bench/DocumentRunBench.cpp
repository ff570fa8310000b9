// The whole document run on a generated building of 200 owners: the
// program's pages, the demo slip template, one PDF per owner.
//
//   cmake --build build --target benchmarks && build/bench/document_run_bench
//
// Reported per run: milliseconds per owner document (ms_per_document) and
// bytes per PDF (bytes_per_pdf). The office is the document run tests' office
// (tests/report/fixtures/run-office.txt) with building 40 added, built by
// makedb into the build tree.

#include "MakeDb.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "data/MainState.h"
#include "pages/PageRegistry.h"
#include "report/DocumentRun.h"
#include "slip/SlipPrintForm.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace irvalta;

namespace {

constexpr int kOwners = 200;
const QString kBuilding = QStringLiteral("40");

QString insertAfter(QString text, const QString &line, const QString &rows)
{
    const qsizetype at = text.indexOf(line);
    if (at < 0)
        qFatal("fixture line not found: %s", qPrintable(line));
    text.insert(at + line.size() + 1, rows);
    return text;
}

// The tables, built once per process.
QString tablesFolder()
{
    static const QString folder = [] {
        QFile fixture(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/fixtures/run-office.txt"));
        if (!fixture.open(QIODevice::ReadOnly))
            qFatal("cannot read the fixture");
        QString text = QString::fromUtf8(fixture.readAll());
        QString owners;
        QString rows;
        for (int i = 1; i <= kOwners; ++i) {
            const QString code = QString::number(40000 + i);
            owners += QStringLiteral("| %1 | 40 | Propietario Número %2 | propietario%2@example.com | U%2 |\n")
                          .arg(code).arg(i);
            rows += QStringLiteral("| 40 | 1 | 0 | %1 | Propietario Número %2 | U%2 | %3 |\n")
                        .arg(code).arg(i).arg(1000 + i * 7.5);
        }
        text = insertAfter(text, QStringLiteral("| 30 | Vacío | Calle 30 |  |  |  |  |  |  |  | 0 | false |"),
                           QStringLiteral("| 40 | Torre Grande | Av. Grande 4000 | 30-40404040-4 | 40-1 | Expensas | "
                                          "Cocheras |  |  |  | 3 | false |\n"));
        text = insertAfter(text, QStringLiteral("| 27002 | 27 | Ojeda, Leo | leo@example.com | 1 |"), owners);
        text = insertAfter(text, QStringLiteral("| 30 | 1 | 0 | Abril 2024 | 10/05/2024 | 10/05/2024 |  |"),
                           QStringLiteral("| 40 | 1 | 0 | Junio 2024 | 10/07/2024 | 20/07/2024 |  |\n"));
        text = insertAfter(text, QStringLiteral("| 27 | 3 | 0 | 27002 | Ojeda, Leo | 1 | 800 |"), rows);
        text = insertAfter(text, QStringLiteral("| 27 | {{TEMPLATE}} |"), QStringLiteral("| 40 | {{TEMPLATE}} |\n"));
        text.replace(QStringLiteral("{{SETTLEMENT}}"), QStringLiteral("Mayo 2024"));
        text.replace(QStringLiteral("{{TEMPLATE}}"), QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"));
        const QString out = QStringLiteral(IRVALTA_BINARY_DIR "/bench-data/run-office");
        const QString error = makedb::buildFromText(text, out);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return out;
    }();
    return folder;
}

class SilentCaller : public report::DocumentRunCaller {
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

void run(benchmark::State &state, bool withSlip)
{
    data::TDM1::Options options;
    options.databaseDir = tablesFolder();
    options.workingDir = options.databaseDir;
    data::TDM1 dm(options, [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dm.DataModuleCreate();
    if (!dm.DatabaseOK()) {
        state.SkipWithError("the tables did not open");
        return;
    }
    data::MainState mainState;
    data::ListBuildingsInto(dm.Edificios, mainState);
    mainState.BuildingIndex = int(mainState.BuildingCodes.indexOf(kBuilding));
    if (data::ShowBuildingSettlement(dm.Edificios, dm.CtaEdificio, dm.IrvaMailer, mainState)
        != data::SelectionResult::Shown) {
        state.SkipWithError("no settlement");
        return;
    }
    pages::PageRegistry pages({dm, mainState});
    slip::SlipTemplateLoader slips(dm);
    SilentCaller caller;

    double milliseconds = 0;
    qint64 bytes = 0;
    qint64 documents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out;
        if (!withSlip) {
            // The composition looks the assignment up again: remove it.
            dm.IrvaMailer.findKey({40});
            dm.IrvaMailer.edit();
            dm.IrvaMailer.setValue(QStringLiteral("BOLETA"), QString());
            dm.IrvaMailer.post();
            mainState.SlipTemplatePath.clear();
        }
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        report::DocumentRun documentRun(caller, dm, mainState, pages, slips);
        report::DocumentRunOptions runOptions;
        runOptions.workFolder = out.path();
        const report::DocumentRunResult result = documentRun.run(runOptions);
        milliseconds += double(timer.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        if (result.documents != kOwners) {
            state.SkipWithError("not every owner got a document");
            break;
        }
        documents += result.documents;
        QDirIterator it(result.settlementFolder, {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        state.ResumeTiming();
    }
    if (documents > 0) {
        state.counters["documents"] = double(documents) / double(state.iterations());
        state.counters["ms_per_document"] = milliseconds / double(documents);
        state.counters["bytes_per_pdf"] = double(bytes) / double(documents);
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

BENCHMARK(BM_DocumentRunWithSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentRunWithoutSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    // Documents are laid out with the fonts' metrics: a GUI application,
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

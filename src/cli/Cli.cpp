#include "Cli.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "data/MainState.h"
#include "data/ProgramSettings.h"
#include "pages/PageRegistry.h"
#include "report/DocumentRun.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "util/Date.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace irvalta::cli {

namespace {

struct Context {
    QString databaseDir;  // --db; empty: "Irva" or Tablas, as the program finds them
    QTextStream &out;
    QTextStream &err;

    // Opens the administration database as the program does at start-up;
    // null after reporting why it could not.
    std::unique_ptr<data::TDM1> openDatabase()
    {
        data::TDM1::Options options;
        options.databaseDir = databaseDir;
        QStringList messages;
        auto dm = std::make_unique<data::TDM1>(options, [&](const QString &m) { messages.append(m); });
        dm->DataModuleCreate();
        if (dm->DatabaseOK())
            return dm;
        for (QString m : messages)
            err << m.replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
        err << QStringLiteral("El programa se cerrará.") << Qt::endl;
        return nullptr;
    }
};

struct Command {
    const char *name;
    const char *arguments;
    const char *summary;
    int (*run)(Context &context, const QStringList &arguments);
};

// One line per listed building: code, name as stored, and its latest
// settlement's name and due date, or "No hay datos"; fields separated by tabs.
int buildings(Context &context, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        context.err << QStringLiteral("buildings takes no arguments") << Qt::endl;
        return 2;
    }
    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    for (const data::BuildingEntry &b : data::ListBuildings(dm->Edificios)) {
        context.out << b.code << '\t' << b.name << '\t';
        const data::LastSettlement s = data::FindLastSettlement(dm->CtaEdificio, b.code);
        if (s.found)
            context.out << s.description << '\t' << dates::toText(s.dueDate);
        else
            context.out << QStringLiteral("No hay datos");
        context.out << '\n';
    }
    context.out.flush();
    return 0;
}

// The document run's caller on a terminal: the log on the standard output,
// messages on the error output. Nobody answers questions: a read-only PDF
// is left as it is.
class TerminalCaller : public report::DocumentRunCaller {
public:
    TerminalCaller(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    void clearLog() override {}
    void appendLog(const QString &line) override { m_out << line << Qt::endl; }
    void showStatus(const QString &) override {}
    void showMessage(const QString &text) override { m_err << text << Qt::endl; }
    bool askYesNo(const QString &question) override
    {
        m_err << QString(question).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << QStringLiteral(" No")
              << Qt::endl;
        return false;
    }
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
    void openFolder(const QString &path) override { m_out << QStringLiteral("Carpeta: ") << path << Qt::endl; }
    void openFile(const QString &path) override { m_out << QStringLiteral("PDF: ") << path << Qt::endl; }

private:
    QTextStream &m_out;
    QTextStream &m_err;
};

// The document run for the latest settlement of a building, as "Crear
// informe" does it: one PDF per owner under OUT/EDIFICIO/settlement/. Fails
// (1) when no PDF was made.
int generate(Context &context, const QStringList &arguments)
{
    QString building;
    QString outFolder;
    bool testMode = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--test")) {
            testMode = true;
        } else if (a == QLatin1String("--out")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                context.err << QStringLiteral("--out needs a folder") << Qt::endl;
                return 2;
            }
            outFolder = arguments[++i];
        } else if (a.startsWith(QLatin1String("--out="))) {
            outFolder = a.mid(6);
        } else if (a.startsWith(QLatin1Char('-')) || !building.isEmpty()) {
            context.err << QStringLiteral("generate: unexpected argument %1").arg(a) << Qt::endl;
            return 2;
        } else {
            building = a;
        }
    }
    if (building.isEmpty()) {
        context.err << QStringLiteral("generate needs a building code (see the buildings command)") << Qt::endl;
        return 2;
    }
    if (outFolder.isEmpty())
        outFolder = QCoreApplication::applicationDirPath();

    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    data::MainState state;
    data::ListBuildingsInto(dm->Edificios, state);
    state.BuildingIndex = int(state.BuildingCodes.indexOf(building));
    if (state.BuildingIndex < 0) {
        context.err << QStringLiteral("El consorcio %1 no está en la lista de consorcios.").arg(building) << Qt::endl;
        return 1;
    }
    if (data::ShowBuildingSettlement(dm->Edificios, dm->CtaEdificio, dm->IrvaMailer, state)
        != data::SelectionResult::Shown) {
        context.err << QStringLiteral("El consorcio %1 no tiene liquidaciones: No hay datos.").arg(building)
                    << Qt::endl;
        return 1;
    }

    QString settingsError;
    const data::ConsumerNotice notice =
        data::consumerNotice(QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile)), &settingsError);
    if (!settingsError.isEmpty())
        context.err << settingsError << Qt::endl;
    pages::PageRegistry pages({*dm, state, notice});
    slip::SlipTemplateLoader slips(*dm);
    TerminalCaller caller(context.out, context.err);
    report::DocumentRun run(caller, *dm, state, pages, slips);
    // Each owner's slip is filled before its bands print; a payment code it
    // cannot build goes to the log.
    slip::SlipFilling filling(*dm, state, [&caller](const QString &line) { caller.appendLog(line); });
    run.setSlipBandHook(filling.slipFormHook());

    report::DocumentRunOptions options;
    options.workFolder = QDir(outFolder).absolutePath();
    options.testMode = testMode;
    const report::DocumentRunResult result = run.run(options);
    if (result.documents == 0)
        return 1;
    context.out << QStringLiteral("%1 PDF en %2").arg(result.documents).arg(QDir::toNativeSeparators(result.settlementFolder))
                << Qt::endl;
    return 0;
}

const Command kCommands[] = {
    {"buildings", "", "list the buildings and the latest settlement of each", buildings},
    {"generate", "BUILDING [--test] [--out DIR]", "make the owners' PDFs of the building's latest settlement",
     generate},
};

void usage(QTextStream &s)
{
    s << QStringLiteral("usage: irvalta-cli [--db DIR] COMMAND [ARGS...]\n\n"
                        "  --db DIR   the folder of the administration tables; without it, the\n"
                        "             location \"Irva\" of Irvalta.ini in the working folder, or\n"
                        "             the folder Tablas beside the program\n\n"
                        "commands:\n");
    for (const Command &c : kCommands)
        s << QStringLiteral("  %1 %2").arg(QLatin1String(c.name), QLatin1String(c.arguments)).leftJustified(44)
          << QLatin1String(c.summary) << '\n';
    s.flush();
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Context context{{}, out, err};
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--db")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                err << QStringLiteral("--db needs a folder") << Qt::endl;
                return 2;
            }
            context.databaseDir = arguments[++i];
        } else if (a.startsWith(QLatin1String("--db="))) {
            context.databaseDir = a.mid(5);
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage(out);
            return 0;
        } else if (a.startsWith(QLatin1Char('-'))) {
            err << QStringLiteral("unknown option %1").arg(a) << Qt::endl;
            usage(err);
            return 2;
        } else {
            break;
        }
    }
    if (i >= arguments.size()) {
        usage(err);
        return 2;
    }
    for (const Command &c : kCommands) {
        if (arguments[i] == QLatin1String(c.name)) {
            try {
                return c.run(context, arguments.mid(i + 1));
            } catch (const data::DataError &e) {
                // A table error ends the command with its message.
                err << e.message() << Qt::endl;
                return 1;
            }
        }
    }
    err << QStringLiteral("unknown command %1").arg(arguments[i]) << Qt::endl;
    usage(err);
    return 2;
}

} // namespace irvalta::cli

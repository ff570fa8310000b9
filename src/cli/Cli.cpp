#include "Cli.h"

#include "MonthCommand.h"
#include "Options.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "data/Guide.h"
#include "data/OfficeFolder.h"
#include "data/ProgramSettings.h"
#include "document/DocumentContext.h"
#include "document/DocumentRun.h"
#include "document/UnattendedCaller.h"
#include "mail/SendingRun.h"
#include "mail/SendingSetup.h"
#include "pages/PageRegistry.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "util/Date.h"
#include "mail/MailSettings.h"
#include "util/Messages.h"
#include "util/RunLock.h"
#include "util/Utilidades.h"
#include "util/Version.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <memory>

namespace irvalta::cli {

namespace {

struct Context {
    QString databaseDir; // --db; empty: "Irva" or Tablas, as the program finds them
    QString officeDir;   // --office; empty: the program's own office folder
    QTextStream &out;
    QTextStream &err;
    bool terminal = false; // the standard output is a terminal

    // Where the settings files are read and the PDFs made, as the program
    // finds them (docs/settings.md).
    data::OfficeFolders office() const { return data::runningOffice(officeDir); }
    // A path the office names (--out, a slip template), from the office folder.
    QString officePath(const QString &path) const { return data::officePath(office().working, path); }
    QString settingsFile() const { return QDir(office().working).filePath(QLatin1String(data::kDatabaseSettingsFile)); }

    // Opens the administration database as the program does at start-up;
    // null after reporting why it could not.
    std::unique_ptr<data::TDM1> openDatabase()
    {
        const data::OfficeFolders folders = office();
        data::TDM1::Options options;
        options.workingDir = folders.working;
        options.programDir = folders.besideProgram;
        options.databaseDir = officePath(databaseDir);
        QStringList messages;
        auto dm = std::make_unique<data::TDM1>(options, [&](const QString &m) { messages.append(m); });
        dm->DataModuleCreate();
        if (dm->DatabaseOK())
            return dm;
        for (QString m : messages)
            err << m.replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
        err << messages::programWillClose() << Qt::endl;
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
        context.err << QStringLiteral("buildings no lleva argumentos") << Qt::endl;
        return 2;
    }
    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    for (const data::BuildingEntry &b : data::listBuildings(dm->Edificios)) {
        context.out << b.code << '\t' << b.name << '\t';
        const data::LastSettlement s = data::findLastSettlement(dm->CtaEdificio, b.code);
        if (s.found)
            context.out << s.description << '\t' << dates::toText(s.dueDate);
        else
            context.out << messages::noData();
        context.out << '\n';
    }
    context.out.flush();
    return 0;
}

// The document run's caller on a terminal: the log on the standard output,
// messages on the error output. Nobody answers questions: a read-only PDF
// is left as it is. The owners list is kept for the sending run. Nothing is
// opened: the folder and the PDF are written out instead.
class TerminalCaller : public document::UnattendedCaller {
public:
    TerminalCaller(QTextStream &out, QTextStream &err, bool testMode = false)
        : m_out(out), m_err(err), m_testMode(testMode)
    {}

    void appendLog(const QString &line) override { m_out << line << Qt::endl; }
    void showMessage(const QString &text) override { m_err << text << Qt::endl; }
    void setProgress(int, int) override {}
    void setTimeEstimate(const QString &) override {}
    void processEvents() override {}
    document::DocumentRunChoices choices() override { return {.testMode = m_testMode}; }
    bool openFolder(const QString &path) override
    {
        m_out << QStringLiteral("Carpeta: ") << path << Qt::endl;
        return true;
    }
    bool openFile(const QString &path) override
    {
        m_out << QStringLiteral("PDF: ") << path << Qt::endl;
        return true;
    }

protected:
    void tellAnswer(const QString &line) override { m_err << line << Qt::endl; }

private:
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_testMode;
};

// Shows the latest settlement of the building with code `building`, as
// step 1 does; false after saying why it cannot.
bool selectBuilding(Context &context, data::TDM1 &dm, data::ShownSettlement &shown, const QString &building)
{
    shown.officeFolder = context.office().working;
    shown.standardTemplatesFolder = data::runningStandardTemplatesFolder();
    switch (data::showListedBuilding(dm.Edificios, dm.CtaEdificio, dm.IrvaMailer, building, shown)) {
    case data::SelectionResult::NotListed:
        context.err << QStringLiteral("El consorcio %1 no está en la lista de consorcios.").arg(building) << Qt::endl;
        return false;
    case data::SelectionResult::NoSettlement:
        context.err << QStringLiteral("El consorcio %1 no tiene liquidaciones: No hay datos.").arg(building)
                    << Qt::endl;
        return false;
    case data::SelectionResult::Shown:
        break;
    }
    return true;
}

// The document run of the settlement shown, as "Crear informe" does it, into
// `workFolder`.
document::DocumentRunResult makeDocuments(Context &context, data::TDM1 &dm, const data::ShownSettlement &shown,
                                          TerminalCaller &caller, const QString &workFolder, bool whole = false)
{
    const Warned<data::ConsumerNotice> notice = data::consumerNotice(context.settingsFile());
    if (!notice.warnings().isEmpty())
        context.err << notice.warningText() << Qt::endl;
    document::DocumentContext document;
    pages::PageRegistry pages({dm, document, *notice});
    slip::SlipTemplateLoader slips(dm);
    bool cancel = false; // nothing cancels a terminal's run but an interrupt
    document::DocumentRun run(caller, dm, document, pages, slips, cancel);
    // Each owner's slip is filled before its bands print; a payment code it
    // cannot build goes to the log.
    slip::SlipFilling filling(dm, document, [&caller](const QString &line) { caller.appendLog(line); });
    run.setSlipBandHook(filling.slipFormHook());

    return run.run(shown, {context.officePath(workFolder), !whole});
}

// The stored mail account, as the program loads it at start-up: false
// after saying why there is none.
bool loadMailSettings(Context &context, mailsettings::MailSettings &mail, QStringList &lines)
{
    const QDir working(context.office().working);
    const QString settingsPath = working.filePath(mailsettings::settingsFileName());
    const Warned<QByteArray> key = data::passwordKey(working.filePath(QLatin1String(data::kDatabaseSettingsFile)));
    if (!key.warnings().isEmpty())
        context.err << key.warningText() << Qt::endl;
    switch (mailsettings::LoadSettings(settingsPath, *key, mail, lines)) {
    case mailsettings::LoadResult::NoFile:
        context.err
            << QStringLiteral("No hay configuración de correo: falta %1.").arg(QDir::toNativeSeparators(settingsPath))
            << Qt::endl;
        return false;
    case mailsettings::LoadResult::Failed:
        context.err << messages::configFileProblem() << Qt::endl;
        return false;
    case mailsettings::LoadResult::Loaded:
        break;
    }
    return true;
}

// generate or send for the month (--all, --buildings): every chosen
// building's latest settlement in the building list's order.
int monthCommand(Context &context, month::MonthTask task, const MonthArguments &arguments)
{
    if (!arguments.error.isEmpty()) {
        context.err << arguments.error << Qt::endl;
        return 2;
    }
    MonthSettings settings;
    QStringList settingsLines;
    if (task == month::MonthTask::Send && !loadMailSettings(context, settings.mail, settingsLines))
        return 1;
    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    const Warned<data::ConsumerNotice> notice = data::consumerNotice(context.settingsFile());
    if (!notice.warnings().isEmpty())
        context.err << notice.warningText() << Qt::endl;
    settings.notice = *notice;
    const QString out = arguments.outFolder.isEmpty() ? context.office().besideProgram
                                                      : context.officePath(arguments.outFolder);
    settings.places = {QDir(out).absolutePath(), QDir(context.office().working).absolutePath()};
    MonthArguments inOffice = arguments;
    if (!inOffice.summaryFile.isEmpty())
        inOffice.summaryFile = context.officePath(inOffice.summaryFile);
    return runMonth(*dm, task, inOffice, settings, context.out, context.err, context.terminal);
}

// The document run for the latest settlement of a building, as "Crear
// informe" does it: one PDF per owner under OUT/EDIFICIO/settlement/. Fails
// (1) when no PDF was made.
int generate(Context &context, const QStringList &arguments)
{
    if (const MonthArguments all = parseMonthArguments(QStringLiteral("generate"), arguments); all.requested)
        return monthCommand(context, month::MonthTask::Generate, all);
    const Result<BuildingArguments> parsed = parseBuildingArguments(
        QStringLiteral("generate"), arguments, {QStringLiteral("--out")},
        {QStringLiteral("--test"), QStringLiteral("--whole")});
    if (!parsed) {
        context.err << parsed.error() << Qt::endl;
        return 2;
    }
    const QString &building = parsed->building;
    QString outFolder = parsed->values.value(QStringLiteral("--out"));
    const bool testMode = parsed->flags.contains(QStringLiteral("--test"));
    const bool whole = parsed->flags.contains(QStringLiteral("--whole"));
    if (outFolder.isEmpty())
        outFolder = context.office().besideProgram;

    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    data::ShownSettlement shown;
    if (!selectBuilding(context, *dm, shown, building))
        return 1;
    TerminalCaller caller(context.out, context.err, testMode);
    const document::DocumentRunResult result = makeDocuments(context, *dm, shown, caller, outFolder, whole);
    if (result.documents == 0 && result.owners == 0)
        return 1;
    const QString folder = QDir::toNativeSeparators(result.settlementFolder);
    if (result.complete()) {
        context.out << QStringLiteral("%1 PDF en %2").arg(result.documents).arg(folder) << Qt::endl;
        return 0;
    }
    // Any owner without his PDF makes the command a failure.
    context.out << QStringLiteral("%1 de %2 PDF en %3").arg(result.documents).arg(result.owners).arg(folder)
                << Qt::endl;
    return 1;
}

// The sending run's caller on a terminal: status, estimate and log lines on
// the standard output, messages on the error output. The test prompt is
// answered with --test-address.
class TerminalSendingCaller : public mail::SendingRunCaller {
public:
    TerminalSendingCaller(QTextStream &out, QTextStream &err, QString testAddress)
        : m_out(out), m_err(err), m_testAddress(std::move(testAddress))
    {}

    void appendLog(const QString &line) override { m_out << line << Qt::endl; }
    void showStatus(const QString &text) override { m_out << text << Qt::endl; }
    void showMessage(const QString &text) override { m_err << text << Qt::endl; }
    std::optional<QString> promptText(const QString &, const QString &, const QString &) override
    {
        return m_testAddress;
    }
    void enterBusy(int) override {}
    void setProgress(int, int) override {}
    void setTimeEstimate(const QString &text) override
    {
        if (!text.isEmpty())
            m_out << text << Qt::endl;
    }
    void leaveBusy() override {}
    void processEvents() override {}
    // Nobody answers on a terminal: the warning is shown and the others go.
    bool confirm(const QString &question) override
    {
        m_err << question << QStringLiteral(" Sí") << Qt::endl;
        return true;
    }

private:
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_testAddress;
};

// Owners whom the send journal says already got their documents are left
// out, each said so, unless `resend`.
void leaveOutAlreadySent(QList<RecipientRow> &rows, const QString &folder, const QString &settlementName, bool resend,
                         QTextStream &out)
{
    using mail::sendjournal::SentState;
    const QHash<int, mail::sendjournal::OwnerSent> sent = mail::SendingRun::alreadySent(folder, settlementName);
    int left = 0;
    for (RecipientRow &row : rows) {
        const auto owner = sent.constFind(row.code.toInt());
        if (!row.checked || owner == sent.cend())
            continue;
        const QString when = owner->last.time.isValid()
            ? QStringLiteral(" el ") + mail::SendingRun::logTimestamp(owner->last.time.toLocalTime())
            : QString();
        if (owner->state == SentState::PossiblyDelivered)
            out << QStringLiteral("Posiblemente entregado a %1%2: unidad %3 (%4)")
                       .arg(owner->last.addresses, when, row.code, owner->last.possiblyDelivered);
        else
            out << QStringLiteral("Ya enviado a %1%2: unidad %3%4")
                       .arg(owner->last.addresses, when, row.code,
                            owner->state == SentState::DocumentChanged
                                ? QStringLiteral("; su PDF cambió desde entonces")
                                : QString());
        out << (resend ? QStringLiteral("; se envía de nuevo.") : QStringLiteral("; no se envía de nuevo."))
            << Qt::endl;
        row.checked = resend;
        row.resend = resend;
        left += resend ? 0 : 1;
    }
    if (left > 0)
        out << QStringLiteral("Para enviar de nuevo a quienes ya recibieron: --resend") << Qt::endl;
}

// The document run, then the sending run over the owners the window's list
// would have checked ("Seleccionar todos" set), or to one test address with
// the first owner's document only. Owners already sent to are left out (see
// leaveOutAlreadySent) unless --resend. The mail account is IrvaMailer.dat and
// Irvalta.ini of the working folder, the message Body.dat beside them.
// Fails (1) when nothing could be made or the sending stopped on an error.
int send(Context &context, const QStringList &arguments)
{
    if (const MonthArguments all = parseMonthArguments(QStringLiteral("send"), arguments); all.requested)
        return monthCommand(context, month::MonthTask::Send, all);
    const Result<BuildingArguments> parsed = parseBuildingArguments(
        QStringLiteral("send"), arguments, {QStringLiteral("--out"), QStringLiteral("--test-address")},
        {QStringLiteral("--resend")});
    if (!parsed) {
        context.err << parsed.error() << Qt::endl;
        return 2;
    }
    const QString &building = parsed->building;
    QString outFolder = parsed->values.value(QStringLiteral("--out"));
    const QString testAddress = parsed->values.value(QStringLiteral("--test-address"));
    const bool resend = parsed->flags.contains(QStringLiteral("--resend"));
    if (outFolder.isEmpty())
        outFolder = context.office().besideProgram;
    const bool testMode = !testAddress.isEmpty();
    // Refused before anything is made, as the window refuses it before sending.
    if (testMode && !ValidMailList(testAddress)) {
        context.err << messages::invalidMail() << Qt::endl;
        return 1;
    }

    const QDir working(context.office().working);
    mailsettings::MailSettings mail;
    QStringList settingsLines;
    if (!loadMailSettings(context, mail, settingsLines))
        return 1;

    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    data::ShownSettlement shown;
    if (!selectBuilding(context, *dm, shown, building))
        return 1;
    const QString workFolder = context.officePath(outFolder);
    // The folder is claimed across both runs, so that no other run changes
    // the documents between their making and their sending.
    const QString settlementFolder = mail::SendingRun::settlementFolder(workFolder, shown.building, shown.name);
    std::optional<RunLock> claim;
    if (!testMode && QDir().mkpath(settlementFolder)) {
        Result<RunLock> taken = RunLock::take(settlementFolder);
        if (!taken) {
            context.err << taken.error() << Qt::endl;
            return 1;
        }
        claim.emplace(std::move(taken).value());
    }
    TerminalCaller documents(context.out, context.err, testMode);
    const document::DocumentRunResult made = makeDocuments(context, *dm, shown, documents, outFolder);
    const bool documentsUsable = made.outcome == document::DocumentRunOutcome::Finished
        || made.outcome == document::DocumentRunOutcome::Incomplete;
    if (!documentsUsable || documents.rows.isEmpty())
        return 1;

    if (!testMode)
        leaveOutAlreadySent(documents.rows, mail::SendingRun::settlementFolder(workFolder, shown.building, shown.name),
                            shown.name, resend, context.out);
    QStringList problems;
    const mail::SendingRunInput input = mail::sendingRunInput(*dm, shown, mail, documents.rows, testMode,
                                                              {workFolder, working.absolutePath()}, &problems);
    for (const QString &problem : problems)
        context.err << problem << Qt::endl;
    TerminalSendingCaller caller(context.out, context.err, testAddress);
    bool cancel = false;
    mail::SendingRun run(caller, cancel);
    const mail::RunOutcome outcome = run.run(input);

    // The send log as this run made it; Log.txt only when it was saved.
    for (const QString &line : run.logLines())
        context.out << line << Qt::endl;
    const int sent = run.sentCount();
    const QString sentText = sent == 1 ? QStringLiteral("1 mensaje enviado")
                                       : QStringLiteral("%1 mensajes enviados").arg(sent);
    bool logKept = true;
    if (run.logPath().isEmpty()) {
        context.out << sentText << Qt::endl;
    } else if (run.logSaved()) {
        context.out << sentText << QStringLiteral("; registro en ") << QDir::toNativeSeparators(run.logPath())
                    << Qt::endl;
    } else {
        context.out << sentText << Qt::endl;
        context.err << QStringLiteral("No se pudo guardar el registro %1: %2")
                           .arg(QDir::toNativeSeparators(run.logPath()), run.logSaved().error())
                    << Qt::endl;
        logKept = false;
    }
    // Owners the run could not mail, or whose PDF this run could not make,
    // make the command a failure; so does a log that was not kept.
    const int unmade = made.notMade.size();
    if (unmade > 0)
        context.err
            << (unmade == 1
                    ? QStringLiteral("1 propietario sin informe: no se le envió nada (%1).").arg(made.countText())
                    : QStringLiteral("%1 propietarios sin informe: no se les envió nada (%2).")
                          .arg(unmade)
                          .arg(made.countText()))
            << Qt::endl;
    const bool everyOwner = run.counts().notMailed() == 0 && unmade == 0;
    return outcome == mail::RunOutcome::Finished && everyOwner && logKept ? 0 : 1;
}

const Command kCommands[] = {
    {"buildings", "", "lista los consorcios y la última liquidación de cada uno", buildings},
    {"generate", "CONSORCIO [--test] [--whole] [--out CARPETA]",
     "crea los PDF de los propietarios de la última liquidación del consorcio (--test: sólo el primero; --whole: "
     "cada PDF completo, sin reutilizar las páginas que comparten todos)",
     generate},
    {"generate", "--all | --buildings 12,27,38 [--out CARPETA] [--summary ARCHIVO]",
     "lo mismo para cada consorcio de la lista (o los nombrados), en el orden de la lista, con un resumen al final "
     "(ARCHIVO: el resumen como CSV)",
     generate},
    {"send", "CONSORCIO [--test-address DIRECCIÓN] [--resend] [--out CARPETA]",
     "crea los PDF y envía a cada propietario con dirección el suyo (o sólo el primero a DIRECCIÓN); a quienes "
     "ya lo recibieron no se les envía de nuevo salvo con --resend",
     send},
    {"send", "--all | --buildings 12,27,38 [--out CARPETA] [--summary ARCHIVO]",
     "lo mismo para cada consorcio de la lista (o los nombrados); a nadie se le envía dos veces", send},
};

#ifdef Q_OS_WIN
const QString kManPage;
#else
const QString kManPage = QStringLiteral("man irvalta-cli y ");
#endif

void usage(QTextStream &s)
{
    s << QStringLiteral("uso: irvalta-cli [--office CARPETA] [--db CARPETA] COMANDO [ARGUMENTOS...]\n"
                        "     irvalta-cli --help | --version\n\n"
                        "  --office CARPETA  la carpeta de la oficina: allí se leen Irvalta.ini,\n"
                        "                    IrvaMailer.dat y Body.dat, se crean los PDF y se buscan\n"
                        "                    las tablas en su carpeta Tablas; sin ella, la del programa\n"
                        "                    (la misma que usa la ventana)\n"
                        "  --db CARPETA      la carpeta de las tablas de la administración; sin ella,\n"
                        "                    la ubicación \"Irva\" de Irvalta.ini, o la carpeta Tablas\n\n"
                        "comandos:\n");
    const auto synopsis = [](const Command &c) {
        return QStringLiteral("  %1 %2").arg(QLatin1String(c.name), QString::fromUtf8(c.arguments));
    };
    qsizetype width = 0;
    for (const Command &c : kCommands)
        width = std::max(width, synopsis(c).size() + 2);
    for (const Command &c : kCommands)
        s << synopsis(c).leftJustified(width) << QString::fromUtf8(c.summary) << '\n';
    s << QStringLiteral("\nestado de salida: 0 hecho, 1 falló (el mensaje dice por qué), 2 uso incorrecto.\n"
                        "Los resultados van a la salida estándar, los mensajes a la salida de errores.\n\n"
                        "Más información: %1la guía de uso en %2\n")
             .arg(kManPage, QDir::toNativeSeparators(data::guideFile(QCoreApplication::applicationDirPath())));
    s.flush();
}

// Ends the options before the command with a usage failure.
int wrongUsage(QTextStream &err, const QString &message)
{
    err << message << Qt::endl;
    usage(err);
    return 2;
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool outIsTerminal)
{
    Context context{{}, {}, out, err, outIsTerminal};
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        QString error;
        if (takeOption(arguments, &i, QStringLiteral("--db"), &context.databaseDir, &error)
            || takeOption(arguments, &i, QStringLiteral("--office"), &context.officeDir, &error)) {
            if (!error.isEmpty())
                return wrongUsage(err, error);
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage(out);
            return 0;
        } else if (a == QLatin1String("--version")) {
            out << QStringLiteral("irvalta-cli %1").arg(buildVersion()) << Qt::endl;
            return 0;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return wrongUsage(err, QStringLiteral("opción desconocida %1").arg(a));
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
            if (!context.officeDir.isEmpty()) {
                // Relative paths of the office are taken from it (officePath).
                context.officeDir = QDir(context.officeDir).absolutePath();
                if (const Status made = data::makeOfficeFolder(context.office()); !made) {
                    err << made.error() << Qt::endl;
                    return 1;
                }
            }
            try {
                return c.run(context, arguments.mid(i + 1));
            } catch (const data::DataError &e) {
                // A table error ends the command with its message.
                err << e.message() << Qt::endl;
                return 1;
            }
        }
    }
    return wrongUsage(err, QStringLiteral("comando desconocido %1").arg(arguments[i]));
}

} // namespace irvalta::cli

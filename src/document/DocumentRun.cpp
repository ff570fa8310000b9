#include "document/DocumentRun.h"

#include "data/DataModule.h"
#include "document/Composition.h"
#include "report/CompositeReport.h"
#include "report/PdfWriter.h"
#include "util/Date.h"
#include "util/Error.h"
#include "util/FileProblem.h"
#include "util/Messages.h"
#include "util/OutputFiles.h"
#include "util/RunLock.h"
#include "util/TimeEstimate.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <cerrno>
#include <exception>
#include <optional>

namespace irvalta::document {
namespace {

// Lends the caller's progress log to the pages for the run's duration.
struct OpenPageLog {
    OpenPageLog(PageLog &log, DocumentRunCaller &caller, report::LayoutMemo *memo) : m_log(log)
    {
        m_log.open(&caller, memo);
    }
    ~OpenPageLog() { m_log.close(); }
    PageLog &m_log;
};

// Runs the slip's clean-up step when the export is over, however it ended.
struct SlipCleanUp {
    SlipForm *slip;
    ~SlipCleanUp()
    {
        if (slip)
            slip->cleanUp();
    }
};

QString number(qint64 n)
{
    return QString::number(n);
}

QString tableChangedText(const QString &table)
{
    return QStringLiteral("La tabla %1 cambió mientras se creaban los informes (el programa de administración la "
                          "modificó). Los informes de un mismo envío deben salir de un mismo estado de las tablas: "
                          "vuelva a crearlos cuando el programa de administración termine.")
        .arg(table);
}

} // namespace

QString DocumentRunResult::countText() const
{
    return QStringLiteral("%1 de %2 informes creados").arg(documents).arg(owners);
}

DocumentRun::DocumentRun(DocumentRunCaller &caller, data::TDM1 &dm, DocumentContext &context, PageSet &pages,
                         SlipLoader &slips, bool &cancel, Clock clock)
    : m_caller(caller), m_dm(dm), m_context(context), m_pages(pages), m_slips(slips), m_cancel(cancel),
      m_clock(std::move(clock))
{}

QDateTime DocumentRun::currentTime() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString DocumentRun::now() const
{
    return dates::timeOfDay(currentTime().time(), m_locale);
}

void DocumentRun::logWithTime(const QString &text)
{
    m_caller.appendLog(now() + text);
}

void DocumentRun::logFolder(const QString &folder)
{
    m_caller.appendLog(QStringLiteral("Carpeta de los PDF: ") + QDir::toNativeSeparators(folder));
}

void DocumentRun::positionBuilding(qint32 building)
{
    // Pending events run between owners, and a dialog may walk Edificio.DB
    // meanwhile; the cover, the apportionment variant and the slip read the
    // building's row, so each export starts from it again.
    if (!m_dm.Edificios.findKey({building}))
        throw data::DataError(QStringLiteral("No se encontró el consorcio ") + number(building)
                              + QStringLiteral(" en Edificio.DB."));
}

void DocumentRun::openAtTheEnd(const DocumentRunResult &result)
{
    const DocumentRunChoices choices = m_caller.choices();
    if (choices.openFolder && !m_caller.openFolder(result.settlementFolder))
        logWithTime(QStringLiteral(": No se pudo abrir un administrador de archivos."));
    // A test document is opened all the same: it is there to be looked at.
    if ((choices.openPdf || choices.testMode) && !m_caller.openFile(result.lastDocument))
        logWithTime(QStringLiteral(": No se pudo abrir un visor de PDF."));
}

void DocumentRun::finishWithError(const QString &cause, DocumentRunResult &result)
{
    // The error ends the run; the window gets its controls back, and the
    // step that sends stays closed, as the owners list is not complete.
    result.outcome = DocumentRunOutcome::Failed;
    try {
        m_dm.Liquidacion.setFiltered(false);
        m_dm.Liquidacion.setFilter(QString());
    } catch (const std::exception &) {
        // The table is already the cause; nothing more to undo.
    }
    m_caller.setCancelVisible(false);
    m_caller.setTimeEstimate(QString());
    m_caller.setProgressVisible(false);
    m_caller.setBusy(false);
    logWithTime(QStringLiteral(": Error al crear PDF (") + cause + QStringLiteral(")"));
    const QString stopped = QStringLiteral("La creación se detuvo: ") + result.countText() + QLatin1Char('.');
    m_caller.appendLog(stopped);
    m_caller.setNextEnabled(false);
    m_caller.setCreateEnabled(true);
    if (!result.settlementFolder.isEmpty())
        logFolder(result.settlementFolder);
    m_caller.showStatus(QStringLiteral("Error al crear los informes: ") + result.countText() + QLatin1Char('.'));
    m_caller.showError(cause + QStringLiteral("\n\n") + stopped);
}

// What one run carries from step to step.
struct DocumentRun::Pass {
    DocumentRunResult result;
    QString settlementName;
    qint32 building = 0;
    qint32 sheet = 0;
    qint32 account = 0;             // CUENTA of the settlement, for the slip's own rows
    QString buildingTitle;          // the building as the drop-down shows it
    int count = 0;                  // the settlement's owners' rows
    int found = 0;                  // rows whose owner is in Propieta.DB
    int listed = 0;                 // rows added to the owners list
    std::optional<RunLock> claim;   // the settlement folder, for the run's length
    data::TDM1::TableStamps stamps; // the table files as the run found them
    // What the owners' documents share, kept from the first document on.
    bool reuse = true;
    report::LayoutMemo memo;
    report::PdfWriter writer;
};

DocumentRunResult DocumentRun::run(const data::ShownSettlement &settlement, const DocumentRunOptions &options)
{
    Pass pass;
    pass.reuse = options.reuseSharedPages;
    if (m_running || !settlement.found)
        return pass.result;
    // Cleared however the run ends.
    const QScopedValueRollback<bool> running(m_running, true);
    m_context.settlement = settlement;
    // What the pages every owner shares write to the log is written again
    // for each owner whose document reuses them.
    const OpenPageLog pageLog(m_context.log, m_caller, pass.reuse ? &pass.memo : nullptr);

    if (!checkTemplate())
        return pass.result;
    startLog();
    if (!makeFolders(options, pass))
        return pass.result;
    try {
        if (selectOwners(pass) && exportOwners(pass))
            finish(pass);
    } catch (const data::DataError &e) {
        finishWithError(e.message(), pass.result);
    }
    return pass.result;
}

bool DocumentRun::checkTemplate()
{
    const QString assigned = settlement().slipTemplatePath;
    if (assigned.isEmpty())
        return true;
    if (!QFileInfo(assigned).isFile()) {
        m_caller.showError(messages::fileNotFound(QDir::toNativeSeparators(assigned)));
        return false;
    }
    // Owners would otherwise get documents without their payment slip:
    // a template that cannot be used stops the run before any PDF.
    if (const auto loaded = m_slips.load(assigned); !loaded) {
        m_caller.clearLog();
        logWithTime(QStringLiteral(": ") + loaded.error());
        m_caller.showError(loaded.error());
        return false;
    }
    return true;
}

void DocumentRun::startLog()
{
    // The owners list is made again: the send step waits for the end of the run.
    m_caller.setCreateEnabled(false);
    m_caller.setNextEnabled(false);
    m_caller.clearLog();
    logWithTime(QStringLiteral(": Creando informes..."));
    m_caller.setBusy(true);
    m_caller.setTimeEstimate(QString());
    m_caller.clearRecipients();
}

bool DocumentRun::makeFolders(const DocumentRunOptions &options, Pass &pass)
{
    pass.settlementName = settlement().name;
    pass.building = settlement().building;
    pass.sheet = settlement().sheet;
    // A name of dots would put the documents in the building folder or
    // above it, among other buildings' files.
    if (!output::isUsableSettlementName(pass.settlementName)) {
        refuse(QStringLiteral(": Error al crear PDF (el nombre de la liquidación \"") + pass.settlementName
                   + QStringLiteral("\" no sirve como nombre de carpeta)."),
               pass.result);
        return false;
    }
    const QString folder = output::settlementFolder(options.workFolder, pass.building, pass.settlementName);
    pass.result.settlementFolder = folder;
    for (const QString &path : {folder, output::attachmentsFolder(folder)}) {
        errno = 0;
        if (!QDir().mkpath(path)) {
            const QString text = QStringLiteral("Error al crear la carpeta %1: %2.")
                                     .arg(QDir::toNativeSeparators(path), fileProblem(path, errno));
            refuse(QStringLiteral(": ") + text, pass.result);
            m_caller.showError(text);
            return false;
        }
    }
    // Two runs writing one settlement's documents at once would mix them.
    Result<RunLock> claim = RunLock::take(folder);
    if (!claim) {
        refuse(QStringLiteral(": ") + claim.error(), pass.result);
        m_caller.showError(claim.error());
        pass.result.outcome = DocumentRunOutcome::NotStarted;
        return false;
    }
    pass.claim.emplace(std::move(claim).value());
    return true;
}

void DocumentRun::refuse(const QString &text, DocumentRunResult &result)
{
    logWithTime(text);
    m_caller.setBusy(false);
    m_caller.setNextEnabled(false);
    m_caller.setCreateEnabled(true);
    result.outcome = DocumentRunOutcome::Refused;
}

bool DocumentRun::selectOwners(Pass &pass)
{
    // The owners' rows of the settlement; the building row is positioned
    // before each owner's export.
    data::Table &owners = m_dm.Liquidacion;
    pass.account = m_dm.CtaEdificio.asInteger(QStringLiteral("CUENTA"));
    owners.setFilter(QStringLiteral("(Edificio = ") + number(pass.building) + QStringLiteral(") and ")
                     + QStringLiteral("(TIPOCUENTA = 0) and (NUMERO = ") + number(pass.sheet) + QLatin1Char(')'));
    owners.setFiltered(true);
    owners.first();

    // Cancel, progress and the count of the rows.
    m_cancel = false;
    m_caller.setCancelVisible(true);
    m_caller.setProgressVisible(true);
    pass.count = owners.recordCount();
    owners.first();
    if (pass.count == 0) {
        endWithoutOwners(pass.result);
        return false;
    }
    m_caller.setProgress(0, pass.count);
    // A row of no owner in Propieta.DB leaves nobody without his document.
    pass.result.owners = 0;
    for (; !owners.eof(); owners.next())
        pass.result.owners += m_dm.Propietarios.findKey({owners.asInteger(QStringLiteral("PROPIETARI"))}) ? 1 : 0;
    owners.first();
    pass.buildingTitle = settlement().buildingTitle;
    pass.stamps = m_dm.tableStamps();
    return true;
}

void DocumentRun::endWithoutOwners(DocumentRunResult &result)
{
    // "Crear informe" stays disabled until another building is chosen.
    m_caller.setNextEnabled(false);
    logWithTime(QStringLiteral(": Error al crear PDF (No se encontraron liquidaciones)"));
    logFolder(result.settlementFolder);
    m_dm.Liquidacion.setFiltered(false);
    m_caller.setCancelVisible(false);
    m_caller.setBusy(false);
    result.outcome = DocumentRunOutcome::NoOwners;
}

bool DocumentRun::exportOwners(Pass &pass)
{
    data::Table &owners = m_dm.Liquidacion;
    while (!owners.eof() && !m_cancel) {
        const qint32 code = owners.asInteger(QStringLiteral("PROPIETARI"));
        m_caller.appendLog(QStringLiteral("Propietario: ") + number(code));
        if (m_dm.Propietarios.findKey({code})) {
            if (exportOwner(code, pass) == OwnerStep::Failed)
                return false;
        } else {
            // The owner table would still stand on the previous owner:
            // no document and no list row rather than someone else's.
            m_caller.appendLog(QStringLiteral("Error: No se encontró el propietario ") + number(code)
                               + QStringLiteral(" en Propieta.DB."));
        }
        if (m_caller.choices().testMode) {
            pass.result.owners = 1;
            break;
        }
        owners.next();
    }
    pass.result.cancelled = m_cancel;
    if (pass.result.cancelled)
        listCancelledOwners(pass);
    return true;
}

void DocumentRun::listCancelledOwners(Pass &pass)
{
    // The table stands on the first owner the run did not reach: he and
    // every owner after him are listed without their document, so that the
    // send step shows who is missing rather than a shorter list.
    const QString cause = QStringLiteral("la creación se canceló antes de llegar a este propietario");
    for (data::Table &owners = m_dm.Liquidacion; !owners.eof(); owners.next()) {
        const qint32 code = owners.asInteger(QStringLiteral("PROPIETARI"));
        if (!m_dm.Propietarios.findKey({code}))
            continue;
        pass.result.notMade.append({code, cause});
        m_caller.addRecipient(makeNotMadeRow(code, m_dm.Propietarios.asText(QStringLiteral("NOMBRE")),
                                             m_dm.Propietarios.asText(QStringLiteral("MAIL")), cause));
    }
}

DocumentRun::OwnerStep DocumentRun::exportOwner(qint32 code, Pass &pass)
{
    // Read before pending events run, while the table stands on him.
    const qint32 ownerCode = m_dm.Propietarios.asInteger(QStringLiteral("COD"));
    const QString ownerName = m_dm.Propietarios.asText(QStringLiteral("NOMBRE"));
    const QString mail = m_dm.Propietarios.asText(QStringLiteral("MAIL"));
    ++pass.found;
    m_caller.setProgress(pass.found, pass.count);
    m_caller.showStatus(QStringLiteral("Creando informe ") + number(code) + QStringLiteral("..."));
    m_caller.processEvents();
    const QDateTime t0 = currentTime();
    data::Table &owners = m_dm.Liquidacion;
    const data::Bookmark ownerRow = owners.bookmark();

    const QString name = output::documentName(pass.settlementName, code);
    const QString path = pass.result.settlementFolder + name;
    if (const QString blocked = documentBlocked(name, path); !blocked.isEmpty()) {
        pass.result.notMade.append({code, blocked});
        m_caller.addRecipient(makeNotMadeRow(ownerCode, ownerName, mail, blocked));
        return OwnerStep::Next;
    }

    // The totals are the slip filling's; an owner whose slip does not fill
    // them must not show the previous owner's.
    m_context.ownerTotal = Money();
    m_context.ownerTotalSecondDue = Money();

    positionBuilding(pass.building);
    if (const Status written = writeDocument(path, code, pass); !written) {
        finishWithError(written.error(), pass.result);
        return OwnerStep::Failed;
    }
    ++pass.result.documents;
    pass.result.lastDocument = path;
    owners.gotoBookmark(ownerRow);

    // The first document also lays out and writes what every document shares:
    // with that reused, its time says nothing of the others', and the
    // estimate starts from the second.
    if (!pass.reuse || pass.found > 1)
        m_caller.setTimeEstimate(timeEstimateText(t0.msecsTo(currentTime()), pass.count - pass.found, m_locale));
    m_caller.processEvents();

    listOwner(ownerCode, ownerName, mail);
    ++pass.listed;
    return OwnerStep::Next;
}

QString DocumentRun::documentBlocked(const QString &name, const QString &path)
{
    if (!QFileInfo::exists(path) || !FileInUse(path, [this](const QString &q) { return m_caller.askYesNo(q); }))
        return {};
    const QString cause = replaceBlockage(path);
    if (cause.isEmpty()) {
        m_caller.appendLog(QStringLiteral("ERROR: No se puede crear \"") + name
                           + QStringLiteral("\". El archivo está en uso."));
        return QStringLiteral("no se pudo crear \"%1\": el archivo está en uso").arg(name);
    }
    m_caller.appendLog(QStringLiteral("ERROR: No se puede crear \"%1\": %2.").arg(name, cause));
    return QStringLiteral("no se pudo crear \"%1\": %2").arg(name, cause);
}

Status DocumentRun::writeDocument(const QString &path, qint32 code, Pass &pass)
{
    report::CompositeReport report;
    report.setTitle(QStringLiteral("Expensas ") + pass.buildingTitle + QLatin1Char(' ') + pass.settlementName
                    + QStringLiteral(" (") + number(code) + QLatin1Char(')'));
    std::unique_ptr<SlipForm> slip;
    // The composition looks the assignment up again for each owner.
    const QString templatePath = settlement().slipTemplatePath;
    if (!templatePath.isEmpty() && QFileInfo(templatePath).isFile()) {
        Result<std::unique_ptr<SlipForm>> loaded = m_slips.load(templatePath);
        if (!loaded)
            return Failure{loaded.error()};
        slip = std::move(loaded).value();
        prepareSlip(*slip, code, pass);
    }
    SlipCleanUp cleanUp{slip.get()};
    report.setCollector([&](report::CompositeReport &r) {
        AddOwnerReportPages(r, {m_dm, m_context, m_pages, slip.get()});
    });
    report.setMemo(pass.reuse ? &pass.memo : nullptr);
    try {
        const report::Document document = report.layout();
        // A table changed since the run started (before or while this
        // document was laid out) may have given it rows of two states: it is
        // not written. Checked once per document, after everything it reads.
        if (const QString changed = data::TDM1::changedTable(pass.stamps); !changed.isEmpty())
            return Failure{tableChangedText(changed)};
        if (pass.reuse)
            return pass.writer.write(document, path);
        return report::writePdf(document, path);
    } catch (const Error &e) {
        return Failure{e.message()};
    }
}

void DocumentRun::prepareSlip(SlipForm &slip, qint32 code, const Pass &pass)
{
    slip.setBandHook(m_slipHook);
    if (data::Table *dataset = slip.dataset()) {
        dataset->setFilter(QStringLiteral("(Edificio = ") + number(pass.building) + QStringLiteral(") and (Numero = ")
                           + number(pass.sheet) + QStringLiteral(") and (TipoCuenta = ") + number(pass.account)
                           + QStringLiteral(") and (Propietari = ") + number(code) + QLatin1Char(')'));
        dataset->setFiltered(true);
    }
    slip.prepare();
}

void DocumentRun::listOwner(qint32 ownerCode, const QString &ownerName, const QString &mail)
{
    if (!mail.isEmpty() && !ValidMailList(mail))
        m_caller.appendLog(QStringLiteral("Error: Mail inválido de unidad ") + number(ownerCode));
    m_caller.addRecipient(
        makeRecipientRow(ownerCode, ownerName, mail, m_context.ownerTotal, m_caller.choices().selectAll, m_locale));
}

void DocumentRun::finish(Pass &pass)
{
    m_caller.setCancelVisible(false);
    m_caller.setTimeEstimate(QString());
    m_caller.setProgressVisible(false);
    m_dm.Liquidacion.setFiltered(false);
    m_dm.Liquidacion.setFilter(QString());
    m_caller.setBusy(false);
    m_caller.setCreateEnabled(true);
    DocumentRunResult &result = pass.result;
    if (result.cancelled) {
        result.outcome = DocumentRunOutcome::Cancelled;
        const QString text = QStringLiteral("Cancelado: ") + result.countText();
        logWithTime(QStringLiteral(": ") + text + QLatin1Char('.'));
        m_caller.showStatus(text + QLatin1Char('.'));
    } else if (!result.notMade.isEmpty()) {
        result.outcome = DocumentRunOutcome::Incomplete;
        const QString text = QStringLiteral("Informes terminados con errores: ") + result.countText()
            + QLatin1Char('.');
        logWithTime(QStringLiteral(": ") + text);
        QStringList lines{text};
        for (const NotMade &owner : result.notMade)
            lines.append(QStringLiteral("Propietario %1: sin informe (%2).").arg(number(owner.code), owner.cause));
        for (const QString &line : lines.mid(1))
            m_caller.appendLog(line);
        m_caller.showStatus(text);
        m_caller.showError(lines.join(QLatin1Char('\n')));
    } else {
        result.outcome = DocumentRunOutcome::Finished;
        logWithTime(QStringLiteral(": Informes terminados."));
        m_caller.showStatus(messages::finished());
    }
    openSendStep(pass);
    logFolder(result.settlementFolder);
}

void DocumentRun::openSendStep(const Pass &pass)
{
    // The send step opens when the last document is there.
    if (pass.listed == 0) {
        m_caller.setNextEnabled(false);
        logWithTime(QStringLiteral(": Error al crear archivo PDF."));
    } else if (!QFileInfo(pass.result.lastDocument).isFile()) {
        m_caller.setNextEnabled(false);
        logWithTime(QStringLiteral(": Error al crear PDF (") + pass.result.lastDocument + QStringLiteral(")."));
    } else {
        m_caller.setNextEnabled(true);
        openAtTheEnd(pass.result);
    }
}

} // namespace irvalta::document

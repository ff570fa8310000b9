/*
 * Runs one month's task over the planned buildings in order: each building's latest settlement is
 * selected into m_shown, its PDFs are made by a document run and, for Send, mailed by a sending
 * run, and each outcome becomes one BuildingSummary row. The two nested callers forward logs,
 * events and progress to the month's caller and keep only the last message as the building's
 * error. Progress counts owner steps over the whole month, and ownerStep maps each inner run's
 * position onto them. cancel sets m_cancelled, which skips the buildings left, and
 * m_cancelRequested, the flag handed to both inner runs.
 */
#include "month/MonthRun.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "data/OfficeFolder.h"
#include "document/DocumentRun.h"
#include "document/UnattendedCaller.h"
#include "mail/SendingRun.h"
#include "mail/SendingSetup.h"
#include "pages/PageRegistry.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/OutputFiles.h"
#include "util/RunLock.h"
#include "util/TimeEstimate.h"

#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

namespace irvalta::month {
namespace {

QString cancelledText()
{
    return QStringLiteral("Cancelado.");
}

QString noSlipNote()
{
    return QStringLiteral("Sin boleta: ") + messages::noSlipTemplate();
}

} // namespace

// The document run's caller for one building: nobody is asked anything (a
// PDF that cannot be replaced is left as it is and named), the owners list
// is kept for the sending run, the last message is the building's error.
class MonthRun::DocumentCaller : public document::UnattendedCaller {
public:
    explicit DocumentCaller(MonthRun &month) : m_month(month) {}

    void appendLog(const QString &line) override { m_month.m_caller.appendLog(line); }
    void showMessage(const QString &text) override { lastMessage = text; }
    // The document run's owner position becomes a month step through ownerStep.
    void setProgress(int position, int maximum) override { m_month.ownerStep(position, maximum); }
    // Dropped: the month gives its own estimate from ownerStep.
    void setTimeEstimate(const QString &) override {}
    void processEvents() override { m_month.m_caller.processEvents(); }
    bool openFolder(const QString &) override { return true; }
    bool openFile(const QString &) override { return true; }

    // Each showMessage overwrites it, so only the last one can become the building's error.
    QString lastMessage;

private:
    MonthRun &m_month;
};

// The sending run's caller for one building: no test prompt, messages over
// the size limit left out and the others sent, the last error kept.
class MonthRun::SendingCaller : public mail::SendingRunCaller {
public:
    explicit SendingCaller(MonthRun &month) : m_month(month) {}

    void appendLog(const QString &line) override { m_month.m_caller.appendLog(line); }
    void showStatus(const QString &) override {}
    void showMessage(const QString &text) override { lastMessage = text; }
    void setProgress(int position, int maximum) override { m_month.ownerStep(position, maximum); }
    void setTimeEstimate(const QString &) override {}
    void processEvents() override { m_month.m_caller.processEvents(); }
    std::optional<QString> promptText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    // Starts the owner progress at 0 of maximum, mapped onto the month like any other step.
    void enterBusy(int maximum) override { setProgress(0, maximum); }
    void leaveBusy() override {}
    bool confirm(const QString &question) override
    {
        // The question goes to the log and is answered yes, so the run never waits for anybody.
        appendLog(question);
        return true;
    }

    QString lastMessage;

private:
    MonthRun &m_month;
};

MonthRun::MonthRun(MonthRunCaller &caller, data::TDM1 &dm, const MonthPlaces &places,
                   const data::ConsumerNotice &notice, const mailsettings::MailSettings &mail, Clock clock)
    : m_caller(caller), m_dm(dm), m_places(places), m_mail(mail), m_clock(std::move(clock))
{
    // Relative slip templates are the office's, whatever the current folder.
    m_shown.officeFolder = places.settingsFolder;
    m_shown.standardTemplatesFolder = data::runningStandardTemplatesFolder();
    // Made once for the month: each building's run gives the pages its settlement.
    m_pages = std::make_unique<pages::PageRegistry>(pages::PageContext{m_dm, m_document, notice});
    m_slips = std::make_unique<slip::SlipTemplateLoader>(m_dm);
}

MonthRun::~MonthRun() = default;

// An empty list counts as all done, since std::all_of gives true on an empty range.
bool MonthRun::allDone(const QList<BuildingSummary> &rows)
{
    return std::all_of(rows.begin(), rows.end(), [](const BuildingSummary &row) { return row.done(); });
}

void MonthRun::cancel()
{
    // m_cancelled stays set until the next run starts and turns every building left into a
    // cancelled row; m_cancelRequested is the flag the inner runs poll, which they reset as they
    // start.
    m_cancelled = true;
    m_cancelRequested = true;
}

QList<BuildingSummary> MonthRun::run(MonthTask task, const QList<PlannedBuilding> &month)
{
    QList<BuildingSummary> rows;
    // A second call while one is running, for instance from processEvents, returns no rows and
    // changes nothing.
    if (m_running)
        return rows;
    // Cleared however the run ends.
    const QScopedValueRollback<bool> running(m_running, true);
    m_cancelled = false;
    m_start = m_clock ? m_clock() : QDateTime::currentDateTime();
    // Send doubles the steps: buildings with 10, 0 and 5 owners give 15 steps, or 30 with Send.
    const qint64 perOwner = task == MonthTask::Send ? 2 : 1;
    m_stepsBefore = m_stepsDone = m_stepsTotal = 0;
    for (const PlannedBuilding &building : month)
        m_stepsTotal += perOwner * building.owners.size();

    for (int i = 0; i < month.size(); ++i) {
        const PlannedBuilding &building = month[i];
        // The month moves on to stepsAfter whatever the inner runs reported, so a failed or
        // cancelled building still fills its share of the progress.
        const qint64 stepsAfter = m_stepsBefore + perOwner * building.owners.size();
        m_plannedOwners = building.owners.size();
        // Document positions count from here; sendBuilding moves this past the planned owners for
        // the sending run.
        m_phaseStart = m_stepsBefore;
        m_caller.buildingStarted(i, int(month.size()), building);
        BuildingSummary row;
        // A building left after a cancel still gets a row, so the result has one row per planned
        // building.
        if (m_cancelled) {
            row = {building.code, building.name.trimmed(), building.settlementName, int(building.owners.size())};
            row.error = cancelledText();
        } else {
            row = doBuilding(task, building);
        }
        m_stepsBefore = m_stepsDone = stepsAfter;
        m_caller.monthProgress(m_stepsDone, m_stepsTotal);
        m_caller.buildingFinished(row);
        rows.append(row);
    }
    return rows;
}

BuildingSummary MonthRun::doBuilding(MonthTask task, const PlannedBuilding &building)
{
    BuildingSummary row{building.code, building.name.trimmed(), building.settlementName, int(building.owners.size())};
    try {
        // Fills m_shown, which the slip check, both runs and the settlement folder read next.
        row.error = selectBuilding(building);
        if (!row.error.isEmpty())
            return row;
        // As "Crear informe" does, the documents are made without the slip;
        // the summary says so, since nobody watches a month's run.
        if (m_shown.slipTemplatePath.isEmpty())
            row.note = noSlipNote();
        row.error = task == MonthTask::Send ? sendBuilding(row) : generateBuilding(row);
    } catch (const Error &e) {
        // A table that fails ends this building, not the month.
        row.error = e.message();
    }
    return row;
}

QString MonthRun::selectBuilding(const PlannedBuilding &building)
{
    // Codes planMonth did not find in the building list end here, before showListedBuilding is
    // called.
    if (!building.listed)
        return QStringLiteral("El consorcio %1 no está en la lista de consorcios.").arg(building.code);
    // Shown is the only case that falls through to the empty answer, which means no error.
    switch (data::showListedBuilding(m_dm.Edificios, m_dm.CtaEdificio, m_dm.IrvaMailer, building.code, m_shown)) {
    case data::SelectionResult::NotListed:
        return QStringLiteral("El consorcio %1 no está en la lista de consorcios.").arg(building.code);
    case data::SelectionResult::NoSettlement:
        return QStringLiteral("El consorcio %1 no tiene liquidaciones: No hay datos.").arg(building.code);
    case data::SelectionResult::Shown:
        break;
    }
    return {};
}

document::DocumentRunResult MonthRun::makeDocuments(DocumentCaller &caller, BuildingSummary &row)
{
    document::DocumentRun run(caller, m_dm, m_document, *m_pages, *m_slips, m_cancelRequested, m_clock);
    slip::SlipFilling filling(m_dm, m_document, [&caller](const QString &line) { caller.appendLog(line); });
    run.setSlipBandHook(filling.slipFormHook());
    // The run clears the flag when it starts: a cancel that came before is kept here.
    if (m_cancelled) {
        document::DocumentRunResult none;
        none.outcome = document::DocumentRunOutcome::Cancelled;
        none.cancelled = true;
        return none;
    }
    const document::DocumentRunResult made = run.run(m_shown, {QDir(m_places.workFolder).absolutePath()});
    row.settlement = m_shown.name;
    // A run that reports no owners keeps the planned count: 8 planned and 0 reported give 8.
    row.owners = made.owners > 0 ? made.owners : row.owners;
    row.documents = made.documents;
    return made;
}

QString MonthRun::documentsError(const document::DocumentRunResult &made, const QString &lastMessage)
{
    switch (made.outcome) {
    case document::DocumentRunOutcome::Finished:
        return {};
    case document::DocumentRunOutcome::Cancelled:
        // Example: "Cancelado. " followed by the run's count text and a full stop.
        return cancelledText() + QLatin1Char(' ') + made.countText() + QLatin1Char('.');
    case document::DocumentRunOutcome::NoOwners:
        return QStringLiteral("La liquidación no tiene propietarios.");
    case document::DocumentRunOutcome::Incomplete: {
        // The count text comes first, then one entry per owner not made, joined by "; " and closed
        // by a full stop.
        QStringList causes{made.countText()};
        for (const document::NotMade &owner : made.notMade)
            causes.append(QStringLiteral("propietario %1: %2").arg(owner.code).arg(owner.cause));
        return causes.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    case document::DocumentRunOutcome::NotStarted:
    case document::DocumentRunOutcome::Refused:
    case document::DocumentRunOutcome::Failed:
        break;
    }
    // Not started, refused and failed runs give the run's last message, or the count text when it
    // showed none.
    return lastMessage.isEmpty() ? made.countText() + QLatin1Char('.') : lastMessage;
}

QString MonthRun::generateBuilding(BuildingSummary &row)
{
    DocumentCaller documents(*this);
    return documentsError(makeDocuments(documents, row), documents.lastMessage);
}

QString MonthRun::sendBuilding(BuildingSummary &row)
{
    const QString workFolder = QDir(m_places.workFolder).absolutePath();
    // The folder is claimed across both runs, so that no other run changes
    // the documents between their making and their sending.
    const QString folder = output::settlementFolder(workFolder, m_shown.building, m_shown.name);
    std::optional<RunLock> claim;
    // With an unusable name, or a folder that cannot be made, no lock is taken and both runs go on
    // without one.
    if (output::isUsableSettlementName(m_shown.name) && QDir().mkpath(folder)) {
        Result<RunLock> taken = RunLock::take(folder);
        if (!taken)
            return taken.error();
        // Held until this function returns, so across both runs.
        claim.emplace(std::move(taken).value());
    }
    DocumentCaller documents(*this);
    const document::DocumentRunResult made = makeDocuments(documents, row);
    const QString notMade = documentsError(made, documents.lastMessage);
    // As "Enviar Informes" after "Crear informe": the owners whose PDF this
    // run made are sent to, those without one get nothing.
    const bool usable = made.outcome == document::DocumentRunOutcome::Finished
        || made.outcome == document::DocumentRunOutcome::Incomplete;
    // Only Finished and Incomplete runs that left owner rows go on to sending; otherwise the
    // document error, or a plain note when there is none.
    if (!usable || documents.rows.isEmpty())
        return notMade.isEmpty() ? QStringLiteral("No hay informes para enviar.") : notMade;

    // The sending run forgets a cancel that came before it starts.
    if (m_cancelled)
        return cancelledText() + QLatin1Char(' ') + made.countText() + QLatin1Char('.');
    // Sending positions start after the planned owners' document steps: stepsBefore 20 and 5
    // planned owners put sending position 0 at step 25.
    m_phaseStart = m_stepsBefore + m_plannedOwners;
    QStringList problems;
    const mail::SendingRunInput input = mail::sendingRunInput(m_dm, m_shown, m_mail, documents.rows, false,
                                                              {workFolder, m_places.settingsFolder}, &problems);
    for (const QString &problem : problems)
        m_caller.appendLog(problem);
    SendingCaller caller(*this);
    mail::SendingRun run(caller, m_cancelRequested, m_clock);
    const mail::RunOutcome outcome = run.run(input);
    const mail::RunCounts &counts = run.counts();
    // Counts are copied before the error checks, so the row shows them even when it carries an
    // error.
    row.sent = counts.sent;
    row.refused = counts.refused;
    row.alreadySent = counts.alreadySent;
    row.tooLarge = counts.tooLarge;
    // Documents not made take precedence over every sending outcome.
    if (!notMade.isEmpty())
        return notMade;
    if (outcome == mail::RunOutcome::Cancelled)
        return cancelledText() + QLatin1Char(' ') + counts.text() + QLatin1Char('.');
    // Owners left unmailed make the building an error even when the run finished.
    if (outcome != mail::RunOutcome::Finished || counts.notMailed() > 0)
        return caller.lastMessage.isEmpty() ? counts.text() + QLatin1Char('.') : caller.lastMessage;
    // A log that could not be saved is reported only when everything else went well.
    if (!run.logPath().isEmpty() && !run.logSaved())
        return QStringLiteral("No se pudo guardar el registro %1: %2")
            .arg(QDir::toNativeSeparators(run.logPath()), run.logSaved().error());
    return {};
}

void MonthRun::ownerStep(int position, int maximum)
{
    m_caller.ownerProgress(position, maximum);
    // Clamped to the month: phaseStart 25 plus position 7 in a month of 30 steps gives 30, not 32.
    m_stepsDone = std::min(m_stepsTotal, m_phaseStart + qint64(position));
    m_caller.monthProgress(m_stepsDone, m_stepsTotal);
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    // No estimate before the first step, which also keeps the division below from dividing by
    // zero.
    if (m_stepsDone <= 0)
        return;
    // Example: 60,000 ms elapsed over 12 steps gives 5,000 ms per step for the 18 steps left of
    // 30.
    const qint64 perStep = m_start.msecsTo(now) / m_stepsDone;
    m_caller.monthEstimate(timeEstimateText(perStep, m_stepsTotal - m_stepsDone));
}

} // namespace irvalta::month

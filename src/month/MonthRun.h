#pragma once

#include "data/BuildingSelection.h"
#include "data/ProgramSettings.h"
#include "document/DocumentContext.h"
#include "document/DocumentRun.h"
#include "month/MonthPlan.h"
#include "month/MonthSummary.h"
#include "mail/MailSettings.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace irvalta::data {
class TDM1;
}
namespace irvalta::pages {
class PageRegistry;
}
namespace irvalta::slip {
class SlipTemplateLoader;
}

namespace irvalta::month {

// What the month's run makes of each building.
enum class MonthTask {
    Generate, // the owners' PDFs ("Crear informes")
    Send,     // the PDFs, then the messages of the owners not yet sent to ("Enviar")
};

// Whoever starts the month's run: irvalta-cli on a terminal or in a
// scheduled run, the window's dialog, or a test. Called on the caller's
// thread, in the order of the run.
class MonthRunCaller {
public:
    virtual ~MonthRunCaller() = default;
    // The building `index` (from 0) of `count` begins.
    virtual void buildingStarted(int index, int count, const PlannedBuilding &building) = 0;
    // The building's owner `position` of `maximum` in the step under way
    // (the documents, then the messages).
    virtual void ownerProgress(int position, int maximum) = 0;
    // "Tiempo estimado para terminar: N segundos..." for the rest of the month.
    virtual void monthEstimate(const QString &text) = 0;
    // The month's work done, `done` of `total` owner steps (one per owner
    // and run); a building that failed counts as done.
    virtual void monthProgress(qint64 done, qint64 total) { (void)done, (void)total; }
    virtual void buildingFinished(const BuildingSummary &row) = 0;
    // A line of the building's runs' logs.
    virtual void appendLog(const QString &line) { (void)line; }
    // Let pending events run (the dialog's "Cancelar").
    virtual void processEvents() {}
};

// Where the month's run reads and writes, as the program finds them.
struct MonthPlaces {
    QString workFolder;     // the building folders are made here
    QString settingsFolder; // Irvalta.ini and Body.dat
};

// The office's month: for each planned building in order, its latest
// settlement's documents made by the document run, and for Send mailed by
// the sending run, each as "Crear informe" and "Enviar Informes" do it for
// one building. A building that cannot be done (not listed, no settlement,
// a slip template assigned but missing or unusable, a document run or a
// sending run that did not finish for every owner) is summed up with its
// error and the next one goes on. A building with no slip template assigned
// gets its documents without the slip, as in "Crear informe", and a note in
// the summary. The send journal of each settlement folder sees to it that no
// owner is mailed twice, however often the month is run again.
class MonthRun {
public:
    using Clock = std::function<QDateTime()>;

    // The data module must outlive the run; `mail` is the stored account,
    // used by Send.
    MonthRun(MonthRunCaller &caller, data::TDM1 &dm, const MonthPlaces &places,
             const data::ConsumerNotice &notice = data::defaultConsumerNotice(),
             const mailsettings::MailSettings &mail = {}, Clock clock = {});
    ~MonthRun();
    MonthRun(const MonthRun &) = delete;
    MonthRun &operator=(const MonthRun &) = delete;

    // One row per planned building, in order, and whether every one was done.
    QList<BuildingSummary> run(MonthTask task, const QList<PlannedBuilding> &month);
    // Stops after the current owner; the buildings not reached are summed up
    // as cancelled.
    void cancel();
    bool isRunning() const { return m_running; }

    // Whether every building of the summary was done.
    static bool allDone(const QList<BuildingSummary> &rows);

private:
    class DocumentCaller;
    class SendingCaller;

    BuildingSummary doBuilding(MonthTask task, const PlannedBuilding &building);
    // The building's latest settlement shown, as step 1 shows it;
    // the error when it cannot be.
    QString selectBuilding(const PlannedBuilding &building);
    // The building's documents, and with Send its messages; the error.
    QString generateBuilding(BuildingSummary &row);
    QString sendBuilding(BuildingSummary &row);
    // The document run of the settlement shown, its counts in the row.
    document::DocumentRunResult makeDocuments(DocumentCaller &caller, BuildingSummary &row);
    // Why the document run did not make every owner's PDF; empty when it did.
    static QString documentsError(const document::DocumentRunResult &made, const QString &lastMessage);
    // The building's run at `position` of `maximum` owners: the month's estimate.
    void ownerStep(int position, int maximum);

    MonthRunCaller &m_caller;
    data::TDM1 &m_dm;
    MonthPlaces m_places;
    mailsettings::MailSettings m_mail;
    Clock m_clock;
    data::ShownSettlement m_shown; // the building being done
    document::DocumentContext m_document;
    bool m_cancelRequested = false; // the runs' flag
    std::unique_ptr<pages::PageRegistry> m_pages;
    std::unique_ptr<slip::SlipTemplateLoader> m_slips;
    bool m_running = false;
    bool m_cancelled = false;

    // The month's work counted in owner steps (one per owner and run), for
    // the estimate.
    QDateTime m_start;
    qint64 m_stepsBefore = 0;   // before the current building
    qint64 m_phaseStart = 0;    // before the current run of the building
    qint64 m_plannedOwners = 0; // the current building's
    qint64 m_stepsDone = 0;
    qint64 m_stepsTotal = 0;
};

} // namespace irvalta::month

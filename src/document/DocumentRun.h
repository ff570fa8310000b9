#pragma once

#include "document/DocumentContext.h"
#include "document/PageSet.h"
#include "document/SlipForm.h"
#include "util/RecipientRow.h"
#include "util/RunCaller.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::document {

// The check boxes a run depends on.
struct DocumentRunChoices {
    bool testMode = false;   // "Generar una prueba": only the first owner
    bool openPdf = false;    // "Ver el último PDF al terminar"
    bool openFolder = false; // "Abrir carpeta contenedora al terminar"
    bool selectAll = true;   // "Seleccionar todos" of the send step
};

// What the document run needs from whoever starts it beyond what every
// run does (RunCaller): the main window with its step-2 controls,
// irvalta-cli on a terminal, or a test that records.
class DocumentRunCaller : public RunCaller {
public:
    // The progress log is emptied at the start; one line per event follows.
    virtual void clearLog() = 0;
    // A question with the buttons Yes and No; true is Yes.
    virtual bool askYesNo(const QString &question) = 0;
    // Hourglass cursor on or off; while it is on, whatever could move the
    // tables or change the state the run reads waits.
    virtual void setBusy(bool busy) = 0;
    // "Crear informe", step 2's "Siguiente >>" and the cancel button.
    virtual void setCreateEnabled(bool enabled) = 0;
    virtual void setNextEnabled(bool enabled) = 0;
    virtual void setCancelVisible(bool visible) = 0;
    // The progress bar shown or hidden.
    virtual void setProgressVisible(bool visible) = 0;
    // The owners list of the send step.
    virtual void clearRecipients() = 0;
    virtual void addRecipient(const RecipientRow &row) = 0;
    // The check boxes as they stand now. The run asks each time it reaches
    // the step that uses one, so a box changed while it works counts from
    // then on. None checked but "Seleccionar todos" by default.
    virtual DocumentRunChoices choices() { return {}; }
    // The folder in the file manager, the PDF in the default viewer; false
    // when no program could be started for it.
    virtual bool openFolder(const QString &path) = 0;
    virtual bool openFile(const QString &path) = 0;
};

// Where a run puts its documents.
struct DocumentRunOptions {
    QString workFolder{}; // the building folders are made here: the program's folder
    // The pages every owner's document shares are laid out and written once
    // per run and copied into each document (CompositeReport::setMemo,
    // PdfWriter). Off, every document is made whole, as for its own.
    bool reuseSharedPages = true;
};

enum class DocumentRunOutcome {
    NotStarted, // a run in progress, no settlement shown, the slip template missing or refused, or the
                // settlement folder held by another run
    Refused,    // the settlement name cannot make a folder, or a folder could not be made
    NoOwners,   // the settlement has no owners' rows
    Finished,   // every owner's document made
    Incomplete, // the owner loop ended, but some owners have no document (see notMade)
    Cancelled,  // the user cancelled before the last owner
    Failed,     // stopped on an error: a document that could not be written, a table that failed or changed
};

// An owner the run made no document for, and why.
struct NotMade {
    qint32 code = 0;
    QString cause;
};

struct DocumentRunResult {
    DocumentRunOutcome outcome = DocumentRunOutcome::NotStarted;
    bool cancelled = false;
    int owners = 0;           // owners the run was to make a document for
    int documents = 0;        // PDFs written
    QList<NotMade> notMade;   // owners passed over or not reached, with the cause
    QString settlementFolder; // with its final separator, once known
    QString lastDocument;     // the last PDF written, empty when none

    // Whether every owner got his document.
    bool complete() const { return outcome == DocumentRunOutcome::Finished; }
    // "4 de 6 informes creados"
    QString countText() const;
};

// The "Crear informe" run: for the settlement it is given (building, sheet,
// name), one PDF per owner in
//   <work folder>/<EDIFICIO>/<settlement>/Expensas <settlement>-<owner>.pdf
// (util/OutputFiles.h), each made of the sections of AddOwnerReportPages
// (Composition.h) with the building's slip template, and one owners list row
// per PDF.
//
// The settlement must be found (BuildingSelection.h: the building,
// settlement and slip template chosen, CtaEdificio.DB standing on the
// settlement, Edificio.DB on its building). The cancel flag is cleared at
// the start and tested before each owner. Each PDF is written to a
// temporary file and renamed over the owner's file only when complete.
//
// The run claims the settlement folder (RunLock) for its length. An owner
// whose PDF is blocked (in use, read-only, a folder in its place) is passed
// over with the cause and the run goes on; a PDF that cannot be written
// (a full disk) stops it. A run's documents come from one state of the
// tables: when a table file changes while it runs, it stops before the
// next document is written, naming the table (each document is checked once
// it is laid out).
// Edificio.DB is positioned on the building again before each owner's
// export: pending events run between owners. The log of a run that made its
// folders ends with the folder's line.
class DocumentRun {
public:
    using Clock = std::function<QDateTime()>;

    // `context` is the one the pages and the slip filling read; `cancel` the
    // flag the caller's cancel button sets. `clock` gives the current time
    // for the log and the estimate (the system clock when empty). The
    // references must outlive the run.
    DocumentRun(DocumentRunCaller &caller, data::TDM1 &dm, DocumentContext &context, PageSet &pages, SlipLoader &slips,
                bool &cancel, Clock clock = {});

    // The hook set on every owner's slip before its export (the slip
    // filling); none by default.
    void setSlipBandHook(SlipForm::BandHook hook) { m_slipHook = std::move(hook); }
    // The regional settings the texts are written with (the machine's by default).
    void setLocale(const QLocale &locale) { m_locale = locale; }

    DocumentRunResult run(const data::ShownSettlement &settlement, const DocumentRunOptions &options);
    bool isRunning() const { return m_running; }

private:
    struct Pass;
    // After one owner: on to the next, or the run ended on an error.
    enum class OwnerStep { Next, Failed };

    // The steps of a run, in their order; a step that returns false has
    // stopped the run there.
    // An assigned slip template must be there and be a template.
    bool checkTemplate();
    // Controls disabled, the log started, the owners list emptied.
    void startLog();
    // The settlement's folder and its attachments folder.
    bool makeFolders(const DocumentRunOptions &options, Pass &pass);
    // Liquidacion.DB filtered to the settlement's owners' rows, and counted.
    bool selectOwners(Pass &pass);
    // The owner loop: until the rows end, the user cancels, a document is
    // in use or test mode has made its one.
    bool exportOwners(Pass &pass);
    // The owners a cancelled run did not reach, in the owners list as not made.
    void listCancelledOwners(Pass &pass);
    // One owner's document and his row in the owners list.
    OwnerStep exportOwner(qint32 code, Pass &pass);
    // Controls back, the closing log lines, the send step opened.
    void finish(Pass &pass);

    // Parts of the steps.
    void refuse(const QString &text, DocumentRunResult &result);
    void endWithoutOwners(DocumentRunResult &result);
    // Why the owner's PDF, which is there, cannot be replaced (another
    // program holds it, it is read-only and the user keeps it so, a folder
    // is in its place), said in the log; empty when it can.
    QString documentBlocked(const QString &name, const QString &path);
    // The owner's composite report, with his slip, written to `path`, with
    // what the pass keeps of the owners' shared pages; the slip's or the
    // export's failure.
    Status writeDocument(const QString &path, qint32 code, Pass &pass);
    // The slip's hook, and its own rows filtered to the owner.
    void prepareSlip(SlipForm &slip, qint32 code, const Pass &pass);
    void listOwner(qint32 ownerCode, const QString &ownerName, const QString &mail);
    const data::ShownSettlement &settlement() const { return m_context.settlement; }
    // "Siguiente >>" enabled when the last document is there, and the
    // folder and the document opened as the check boxes say.
    void openSendStep(const Pass &pass);

    QDateTime currentTime() const;
    QString now() const;
    void logWithTime(const QString &text);
    void logFolder(const QString &folder);
    void positionBuilding(qint32 building);
    void openAtTheEnd(const DocumentRunResult &result);
    void finishWithError(const QString &cause, DocumentRunResult &result);

    DocumentRunCaller &m_caller;
    data::TDM1 &m_dm;
    DocumentContext &m_context;
    PageSet &m_pages;
    SlipLoader &m_slips;
    bool &m_cancel;
    Clock m_clock;
    QLocale m_locale;
    SlipForm::BandHook m_slipHook;
    bool m_running = false;
};

} // namespace irvalta::document

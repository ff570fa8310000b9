#include "report/DocumentRun.h"

#include "data/DataModule.h"
#include "data/MainState.h"
#include "report/CompositeReport.h"
#include "report/Composition.h"
#include "util/Date.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/OutputFiles.h"
#include "util/TimeEstimate.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace irvalta::report {
namespace {

struct RunningMark {
    explicit RunningMark(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningMark() { m_flag = false; }
    bool &m_flag;
};

// Lends the caller's progress log to the pages for the run's duration.
struct PageLog {
    PageLog(data::MainState &state, DocumentRunCaller &caller) : m_state(state)
    {
        m_state.AppendLog = [&caller](const QString &line) { caller.appendLog(line); };
    }
    ~PageLog() { m_state.AppendLog = nullptr; }
    data::MainState &m_state;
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

} // namespace

DocumentRun::DocumentRun(DocumentRunCaller &caller, data::TDM1 &dm, data::MainState &state, PageSet &pages,
                         SlipLoader &slips, Clock clock)
    : m_caller(caller), m_dm(dm), m_state(state), m_pages(pages), m_slips(slips), m_clock(std::move(clock))
{
}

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
    m_caller.setNextEnabled(false);
    m_caller.setCreateEnabled(true);
    if (!result.settlementFolder.isEmpty())
        logFolder(result.settlementFolder);
    m_caller.showStatus(QStringLiteral("Error al crear los informes."));
    m_caller.showMessage(cause);
}

DocumentRunResult DocumentRun::run(const DocumentRunOptions &options)
{
    DocumentRunResult result;
    if (m_running || !m_state.SettlementFound)
        return result;
    RunningMark running(m_running);
    PageLog pageLog(m_state, m_caller);

    // The slip template: an assigned file must be there and be a template.
    const QString assigned = m_state.SlipTemplatePath;
    if (!assigned.isEmpty()) {
        if (!QFileInfo(assigned).isFile()) {
            m_caller.showMessage(messages::fileNotFound(assigned));
            return result;
        }
        // Owners would otherwise get documents without their payment slip:
        // a template that cannot be used stops the run before any PDF.
        if (const auto loaded = m_slips.load(assigned); !loaded) {
            m_caller.clearLog();
            logWithTime(QStringLiteral(": ") + loaded.error());
            m_caller.showMessage(loaded.error());
            return result;
        }
    }

    // Folders and the start of the log. The owners list is made
    // again: the send step waits for the end of the run.
    m_caller.setCreateEnabled(false);
    m_caller.setNextEnabled(false);
    m_caller.clearLog();
    logWithTime(QStringLiteral(": Creando informes..."));
    m_caller.setBusy(true);
    m_caller.setTimeEstimate(QString());
    m_caller.clearRecipients();

    const QString settlementName = m_state.SettlementName;
    const qint32 building = m_state.SelectedBuilding;
    const qint32 sheet = m_state.SelectedSheet;
    const auto refuse = [&](const QString &text) {
        logWithTime(text);
        m_caller.setBusy(false);
        m_caller.setNextEnabled(false);
        m_caller.setCreateEnabled(true);
        result.outcome = DocumentRunOutcome::Refused;
        return result;
    };
    // A name of dots would put the documents in the building folder or
    // above it, among other buildings' files.
    if (!output::isUsableSettlementName(settlementName))
        return refuse(QStringLiteral(": Error al crear PDF (el nombre de la liquidación \"") + settlementName
                      + QStringLiteral("\" no sirve como nombre de carpeta)."));
    const QString folder = output::settlementFolder(options.workFolder, building, settlementName);
    result.settlementFolder = folder;
    for (const QString &path : {folder, output::attachmentsFolder(folder)}) {
        if (!QDir().mkpath(path))
            return refuse(QStringLiteral(": Error al crear la carpeta ") + path);
    }

    data::Table &owners = m_dm.Liquidacion;
    try {
        // The owners' rows of the settlement; the building row is
        // positioned before each owner's export.
        const qint32 account = m_dm.CtaEdificio.asInteger(QStringLiteral("CUENTA"));
        owners.setFilter(QStringLiteral("(Edificio = ") + number(building) + QStringLiteral(") and ")
                         + QStringLiteral("(TIPOCUENTA = 0) and (NUMERO = ") + number(sheet) + QLatin1Char(')'));
        owners.setFiltered(true);
        owners.first();

        // Cancel, progress and the count of the rows.
        m_state.CancelRequested = false;
        m_caller.setCancelVisible(true);
        int found = 0;
        m_caller.setProgressVisible(true);
        const int count = owners.recordCount();
        owners.first();
        if (count == 0) {
            // "Crear informe" stays disabled until another building is chosen.
            m_caller.setNextEnabled(false);
            logWithTime(QStringLiteral(": Error al crear PDF (No se encontraron liquidaciones)"));
            logFolder(folder);
            owners.setFiltered(false);
            m_caller.setCancelVisible(false);
            m_caller.setBusy(false);
            result.outcome = DocumentRunOutcome::NoOwners;
            return result;
        }
        m_caller.setProgress(0, count);

        const QString buildingTitle = m_state.BuildingNames.value(m_state.BuildingIndex);
        int rows = 0;
        // The owner loop.
        while (!owners.eof() && !m_state.CancelRequested) {
            const qint32 code = owners.asInteger(QStringLiteral("PROPIETARI"));
            m_caller.appendLog(QStringLiteral("Propietario: ") + number(code));
            if (m_dm.Propietarios.findKey({code})) {
                // Read before pending events run, while the table stands on him.
                const qint32 ownerCode = m_dm.Propietarios.asInteger(QStringLiteral("COD"));
                const QString ownerName = m_dm.Propietarios.asText(QStringLiteral("NOMBRE"));
                const QString mail = m_dm.Propietarios.asText(QStringLiteral("MAIL"));
                ++found;
                m_caller.setProgress(found, count);
                m_caller.showStatus(QStringLiteral("Creando informe ") + number(code) + QStringLiteral("..."));
                m_caller.processEvents();
                const QDateTime t0 = currentTime();
                const data::Bookmark ownerRow = owners.bookmark();

                const QString name = output::documentName(settlementName, code);
                const QString path = folder + name;
                if (QFileInfo::exists(path)
                    && FileInUse(path, [this](const QString &q) { return m_caller.askYesNo(q); })) {
                    const QString text = QStringLiteral("No se puede crear \"") + name
                        + QStringLiteral("\". El archivo está en uso.");
                    m_caller.appendLog(QStringLiteral("ERROR: ") + text);
                    m_caller.showMessage(text);
                    break;
                }

                // The totals are the slip filling's; an owner whose slip
                // does not fill them must not show the previous owner's.
                m_state.OwnerTotal = Money();
                m_state.OwnerTotalSecondDue = Money();

                positionBuilding(building);
                Status written;
                {
                    CompositeReport report;
                    report.setTitle(QStringLiteral("Expensas ") + buildingTitle + QLatin1Char(' ') + settlementName
                                    + QStringLiteral(" (") + number(code) + QLatin1Char(')'));
                    std::unique_ptr<SlipForm> slip;
                    const QString templatePath = m_state.SlipTemplatePath;
                    if (!templatePath.isEmpty() && QFileInfo(templatePath).isFile()) {
                        Result<std::unique_ptr<SlipForm>> loaded = m_slips.load(templatePath);
                        if (!loaded) {
                            finishWithError(loaded.error(), result);
                            return result;
                        }
                        slip = std::move(loaded).value();
                        slip->setBandHook(m_slipHook);
                        if (data::Table *dataset = slip->dataset()) {
                            dataset->setFilter(QStringLiteral("(Edificio = ") + number(building)
                                               + QStringLiteral(") and (Numero = ") + number(sheet)
                                               + QStringLiteral(") and (TipoCuenta = ") + number(account)
                                               + QStringLiteral(") and (Propietari = ") + number(code)
                                               + QLatin1Char(')'));
                            dataset->setFiltered(true);
                        }
                        slip->prepare();
                    }
                    SlipCleanUp cleanUp{slip.get()};
                    report.setCollector([&](CompositeReport &r) {
                        AddOwnerReportPages(r, {m_dm, m_state, m_pages, slip.get()});
                    });
                    try {
                        written = report.exportPdf(path);
                    } catch (const Error &e) {
                        written = Failure{e.message()};
                    }
                }
                if (!written) {
                    finishWithError(written.error(), result);
                    return result;
                }
                ++result.documents;
                result.lastDocument = path;
                owners.gotoBookmark(ownerRow);

                m_caller.setTimeEstimate(timeEstimateText(t0.msecsTo(currentTime()), count - found, m_locale));
                m_caller.processEvents();

                if (!mail.isEmpty() && !ValidMailList(mail))
                    m_caller.appendLog(QStringLiteral("Error: Mail inválido de unidad ") + number(ownerCode));
                m_caller.addRecipient(makeRecipientRow(ownerCode, ownerName, mail, m_state.OwnerTotal,
                                                       m_caller.choices().selectAll, m_locale));
                ++rows;
            } else {
                // The owner table would still stand on the previous owner:
                // no document and no list row rather than someone else's.
                m_caller.appendLog(QStringLiteral("Error: No se encontró el propietario ") + number(code)
                                   + QStringLiteral(" en Propieta.DB."));
            }
            if (m_caller.choices().testMode)
                break;
            owners.next();
        }
        result.cancelled = m_state.CancelRequested;

        // The end of the run.
        m_caller.setCancelVisible(false);
        m_caller.setTimeEstimate(QString());
        m_caller.setProgressVisible(false);
        owners.setFiltered(false);
        owners.setFilter(QString());
        m_caller.setBusy(false);
        logWithTime(QStringLiteral(": Informes terminados."));
        m_caller.setCreateEnabled(true);
        m_caller.showStatus(messages::finished());
        result.outcome = DocumentRunOutcome::Finished;

        // The send step opens when the last document is there.
        if (rows > 0) {
            if (QFileInfo(result.lastDocument).isFile()) {
                m_caller.setNextEnabled(true);
                openAtTheEnd(result);
            } else {
                m_caller.setNextEnabled(false);
                logWithTime(QStringLiteral(": Error al crear PDF (") + result.lastDocument + QStringLiteral(")."));
            }
        } else {
            m_caller.setNextEnabled(false);
            logWithTime(QStringLiteral(": Error al crear archivo PDF."));
        }
        logFolder(folder);
    } catch (const data::DataError &e) {
        finishWithError(e.message(), result);
    }
    return result;
}

} // namespace irvalta::report

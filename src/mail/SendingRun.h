#pragma once

#include "mail/SmtpSettings.h"
#include "util/RecipientRow.h"
#include "mail/SmtpSession.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace irvalta {

// What the sending run needs from whoever starts it: the main window with
// its controls, the command line on a terminal, or a test that records.
// Everything is called on the caller's thread.
class SendingRunCaller {
public:
    virtual ~SendingRunCaller() = default;

    // A line for the run log of the generation step.
    virtual void appendLog(const QString &line) = 0;
    // The status line.
    virtual void showStatus(const QString &text) = 0;
    // A message box: "Mail no válido", what became of the test message.
    virtual void showMessage(const QString &text) = 0;
    // A message box for an error: the cause of a stop, an unusable
    // settlement name. A plain message unless the caller marks errors.
    virtual void showError(const QString &text) { showMessage(text); }
    // The test prompt: the text the user confirmed, or nothing when cancelled.
    virtual std::optional<QString> promptText(const QString &title, const QString &label,
                                              const QString &initial) = 0;
    // Busy state: hourglass, "Cancelar envío" shown, progress from 0 to `maximum` at 0.
    virtual void enterBusy(int maximum) = 0;
    virtual void setProgress(int position) = 0;
    // "Tiempo estimado para terminar: ..."; an empty text clears it.
    virtual void setTimeEstimate(const QString &text) = 0;
    // Back to idle: "Cancelar envío" and the progress hidden, estimate cleared, normal cursor.
    virtual void leaveBusy() = 0;
    // Let pending events run (repaint, the "Cancelar envío" click).
    virtual void processEvents() = 0;
};

// Everything one run sends from. The caller takes it from the main window's
// state, the settings and the data module.
struct SendingRunInput {
    QList<RecipientRow> rows;   // the owners list, with its check boxes
    bool testMode = false;      // "Enviarme una prueba"
    SmtpSettings settings;
    QStringList bodyTemplate;   // the lines of Body.dat; empty when there is none
    QString officeName;         // Admin.DB NOMBRE: the footer's name when no sender name is set

    QString workFolder;         // the folder the building folders are in
    int buildingCode = 0;       // EDIFICIO of the settlement
    QString settlementName;     // the settlement name as shown
    QString buildingName;       // the building name as shown on the generation step
    QString period;             // DESCRIPCIO of the settlement
    QDate dueDate;              // VENCE of the settlement

    // Propieta.DB looked up by COD: the owner's UNIDAD, nothing when there is no such owner.
    std::function<std::optional<QString>(int code)> ownerUnit;
};

enum class RunOutcome {
    NotStarted,  // invalid or cancelled test prompt, or a run already in progress
    Finished,
    Cancelled,
    Failed,      // stopped on a sending error
};

// The send step's run ("Enviar Informes"): one message and one SMTP
// connection per selected owner, progress and time estimate, cancel through
// `CancelRequested`, and the send log Log.txt beside the documents.
class SendingRun {
public:
    using Clock = std::function<QDateTime()>;

    // `CancelRequested` is the flag the caller's "Cancelar envío" sets; the run
    // clears it at its start and end. `clock` gives the current time
    // (the system clock when empty).
    SendingRun(SendingRunCaller &caller, bool &CancelRequested, Clock clock = {});

    RunOutcome run(const SendingRunInput &input);
    bool isRunning() const { return m_running; }
    // Messages the server accepted in the last run.
    int sentCount() const { return m_sentCount; }

    // folder/EDIFICIO/cleaned settlement name/, with the final separator.
    static QString settlementFolder(const QString &workFolder, int buildingCode, const QString &settlementName);
    // The owner's document as the document run saves it.
    static QString documentPath(const QString &folder, const QString &settlementName, int ownerCode);
    // Every *.pdf of the folder's "Adjuntos", in name order.
    static QStringList extraFiles(const QString &folder);
    // The send log's time stamp: regional short date and time with seconds.
    static QString logTimestamp(const QDateTime &moment, const QLocale &locale = QLocale());

private:
    SendResult SendOwnerMail(const QString &recipient, const QString &subject, const QString &documentPath,
                             const QStringList &extraFiles, const QString &totalText);
    QDateTime now() const;

    SendingRunCaller &m_caller;
    bool &m_cancelRequested;
    Clock m_clock;
    const SendingRunInput *m_input = nullptr;
    bool m_running = false;
    int m_sentCount = 0;
};

} // namespace irvalta

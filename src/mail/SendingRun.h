#pragma once

#include "mail/MailMessage.h"
#include "mail/SendJournal.h"
#include "mail/SmtpSession.h"
#include "mail/SmtpSettings.h"
#include "util/RecipientRow.h"
#include "util/RunCaller.h"
#include "util/RunLock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace irvalta::mail {

// What the sending run needs from whoever starts it beyond what every run
// does (RunCaller; its message box says "Mail no válido" and what became of
// the test message): the main window with its controls, the command line
// on a terminal, or a test that records.
class SendingRunCaller : public RunCaller {
public:
    // The test prompt: the text the user confirmed, or nothing when cancelled.
    virtual std::optional<QString> promptText(const QString &title, const QString &label, const QString &initial) = 0;
    // Busy state: hourglass, "Cancelar envío" shown, progress from 0 to `maximum` at 0.
    virtual void enterBusy(int maximum) = 0;
    // Back to idle: "Cancelar envío" and the progress hidden, estimate cleared, normal cursor.
    virtual void leaveBusy() = 0;
    // A yes/no question before anything is sent (messages over the size
    // limit); yes unless the caller asks someone.
    virtual bool confirm(const QString &question)
    {
        (void)question;
        return true;
    }
    // Why one owner of the list got nothing: refused by the server, too large.
    virtual void noteOwner(const QString &code, const QString &note)
    {
        (void)code;
        (void)note;
    }
    // The closing count of a run ("Enviados 196, rechazados 1, ...").
    virtual void showCounts(const QString &text) { appendLog(text); }
};

// Everything one run sends from. The caller takes it from the main window's
// state, the settings and the data module.
struct SendingRunInput {
    QList<RecipientRow> rows; // the owners list, with its check boxes
    bool testMode = false;    // "Enviarme una prueba"
    SmtpSettings settings;
    QStringList bodyTemplate; // the lines of Body.dat; empty when there is none
    QString officeName;       // Admin.DB NOMBRE: the footer's name when no sender name is set

    QString workFolder;     // the folder the building folders are in
    int buildingCode = 0;   // EDIFICIO of the settlement
    QString settlementName; // the settlement name as shown
    QString buildingName;   // the building name as shown on the generation step
    QString period;         // DESCRIPCIO of the settlement
    QDate dueDate;          // VENCE of the settlement

    // Propieta.DB looked up by COD: the owner's UNIDAD, nothing when there is no such owner.
    std::function<std::optional<QString>(int code)> ownerUnit;
};

// What became of the owners of one run.
struct RunCounts {
    int sent = 0;
    int refused = 0;           // the server refused the recipient for good
    int alreadySent = 0;       // left out because the send journal has them
    int tooLarge = 0;          // over the size limit: not sent
    int possiblyDelivered = 0; // the server had the whole message but never answered
    int missing = 0;           // no document to send
    int left = 0;              // not reached: the run stopped or was cancelled first

    // "Enviados 196, rechazados 1, omitidos por ya enviados 3", then the
    // others when there are any.
    QString text() const;
    // Owners who were to get their message and may not have it.
    int notMailed() const { return refused + tooLarge + possiblyDelivered + missing + left; }
};

enum class RunOutcome {
    NotStarted, // invalid or cancelled test prompt, or a run already in progress
    Finished,
    Cancelled,
    Failed, // stopped on a sending error
};

// The send step's run ("Enviar Informes"): one message and one SMTP
// connection per selected owner, progress and time estimate, cancel through
// the caller's cancel flag, and the send log Log.txt beside the documents.
//
// The run claims the settlement folder (RunLock) and reads the send journal
// (sendjournal) before the first message: it stops, sending nothing, when
// another run holds the folder, when the journal cannot be read whole or
// cannot take a line. Under the claim it leaves out every owner the journal
// has (sent or possibly delivered) unless his row asks to resend. Every
// message the server accepts is written at once to the journal, and so is a
// message the server may have delivered without answering; the test message
// never is. A message that was sent but could not be recorded stops the run
// at once. An owner whose recipient the server refuses for good, or whose
// message is larger than the server takes (SIZE, asked once before the run)
// or than the office's cap, is skipped and named; the run goes on with the
// next one.
class SendingRun {
public:
    using Clock = std::function<QDateTime()>;

    // `cancelRequested` is the flag the caller's "Cancelar envío" sets; the run
    // clears it at its start and end. `clock` gives the current time
    // (the system clock when empty).
    SendingRun(SendingRunCaller &caller, bool &cancelRequested, Clock clock = {});

    RunOutcome run(const SendingRunInput &input);
    bool isRunning() const { return m_running; }
    // Messages the server accepted in the last run.
    int sentCount() const { return m_counts.sent; }
    const RunCounts &counts() const { return m_counts; }
    // The last run's send log, one line per owner, and what became of its
    // saving as Log.txt (a test message's run leaves Log.txt alone).
    const QStringList &logLines() const { return m_logLines; }
    const Status &logSaved() const { return m_logSaved; }
    QString logPath() const { return m_logPath; }

    // folder/EDIFICIO/cleaned settlement name/, with the final separator.
    static QString settlementFolder(const QString &workFolder, int buildingCode, const QString &settlementName);
    // The owner's document as the document run saves it.
    static QString documentPath(const QString &folder, const QString &settlementName, int ownerCode);
    // Every *.pdf of the folder's "Adjuntos", in name order.
    static QStringList extraFiles(const QString &folder);
    // The send log's time stamp: regional short date and time with seconds.
    static QString logTimestamp(const QDateTime &moment, const QLocale &locale = QLocale());

    // What the send journal of the settlement folder says of each owner it
    // names, against his document as it is now.
    static QHash<int, sendjournal::OwnerSent> alreadySent(const QString &folder, const QString &settlementName);
    // A message size for the user in a unit that shows it: "950 bytes",
    // "97,7 KB", "12,3 MB".
    static QString sizeText(qint64 bytes, const QLocale &locale = QLocale());

private:
    // One owner's message as the run addresses it, built once per run.
    struct Outgoing {
        const RecipientRow *row = nullptr;
        int code = 0;
        QString unit;        // Propieta.DB UNIDAD
        QString destination; // the row's Mail column or the test address
        QString document;
        QString subject;
        qint64 oversize = 0; // the composed size when over the limit, else 0
    };
    // What one run works from and what it gathers, step by step.
    struct Pass;
    // After one message: on to the next, or the run stops here.
    enum class MessageStep { Next, Stop };
    // What became of one message that was handed to the server.
    struct Delivery;

    // The steps of a run, in their order; a step that returns false has
    // stopped the run there.
    // The settlement name must make a folder.
    bool checkSettlementName();
    // In test mode, the address the user types for the test message.
    bool askTestAddress(Pass &pass);
    // The settlement folder claimed and its journal read (not for a test).
    bool claimSettlement(Pass &pass);
    // The rows counted (to send, already sent) and each owner's message
    // addressed, in the list's order.
    void planMessages(Pass &pass);
    // Messages over the size limit are named before anything goes; the
    // user may rather make them smaller first.
    bool checkSizes(Pass &pass);
    // Every planned message, until the end, a stop or the cancel button.
    void sendMessages(Pass &pass);
    // The send log, the counts, the status and the closing message.
    RunOutcome finish(Pass &pass);

    // Parts of the steps.
    // The row's message, or nothing when the row is not sent to (not
    // selected, no such owner, no address).
    std::optional<Outgoing> outgoing(const RecipientRow &row, const QString &testAddress, const QString &folder) const;
    OwnerMessage ownerMessage(const Outgoing &out, const QStringList &extraFiles, const QDateTime &date) const;
    // The smaller of the server's SIZE and the office's cap; 0: no limit.
    qint64 messageLimit();
    // Marks the messages that would be over `pass.limit` with their size.
    void measureMessages(Pass &pass) const;
    // One message: sent, or said why not, with its line in the send log.
    MessageStep sendMessage(const Outgoing &out, Pass &pass);
    // Why a message went nothing, for the log line; the owner is named.
    QString refuseOversized(const Outgoing &out, qint64 limit);
    QString noDocument(const Outgoing &out);
    // The message sent and recorded in the journal.
    Delivery deliver(const Outgoing &out, Pass &pass);
    // The server's refusal or uncertain answer counted and said; empty when sent.
    QString noteAnswer(const Outgoing &out, const SendResult &result);
    // `accepted` gets the Message-ID as soon as the server has taken the message.
    SendResult SendOwnerMail(const Outgoing &out, const QStringList &extraFiles,
                             const std::function<void(const QByteArray &messageId)> &accepted);
    // Stops the run on `cause`, for the message to `destination`.
    void stop(Pass &pass, const QString &destination, const QString &cause);
    // What became of the test message, for its closing message box.
    static QString testReport(const Outgoing &out, bool exists, const QString &notSent, const QDateTime &finished);
    QDateTime now() const;
    // Whether the journal, read under the claim, has the row's owner and
    // the row does not ask to resend.
    bool leftOutByJournal(const RecipientRow &row) const;
    bool claimFolder(const QString &folder, std::optional<RunLock> &lock);
    bool readJournal(const QString &folder);
    void writeLog(const QString &folder, const QStringList &lines);

    SendingRunCaller &m_caller;
    bool &m_cancelRequested;
    Clock m_clock;
    const SendingRunInput *m_input = nullptr;
    bool m_running = false;
    RunCounts m_counts;
    QSet<int> m_inJournal; // owners the journal has, read under the claim
    QStringList m_logLines;
    Status m_logSaved;
    QString m_logPath;
};

} // namespace irvalta::mail

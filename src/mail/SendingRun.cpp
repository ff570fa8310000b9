/*
 * Sends the settlement's owner messages, or a single test message, through a caller that shows
 * progress, prompts, notes and errors. run clears the per-run state, then calls its steps in a
 * fixed order: check the settlement name, ask the test address, claim the folder and read the send
 * journal under that claim, plan one Outgoing per row, check sizes against the server's limit,
 * send, and finish. Each message the server accepts is appended to the journal from inside the
 * SMTP exchange, so a later run leaves that owner out unless his row asks to resend. A Pass
 * carries what the steps share, and m_input is valid only while run is running.
 */
#include "mail/SendingRun.h"

#include "mail/MailAccount.h"
#include "mail/MailMessage.h"
#include "mail/Mime.h"
#include "mail/SendJournal.h"
#include "util/Date.h"
#include "util/Messages.h"
#include "util/OutputFiles.h"
#include "util/TextFile.h"
#include "util/TimeEstimate.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace irvalta::mail {

namespace {

// The message box of a run stopped by an error.
QString stopMessage(const QString &destination, const QString &cause, int sent, int planned)
{
    return QStringLiteral("Error en envío de mail a %1:\n%2\n\nEl envío se detuvo. Mensajes enviados antes del error: "
                          "%3 de %4.")
        .arg(destination, cause, QString::number(sent), QString::number(planned));
}

} // namespace

SendingRun::SendingRun(SendingRunCaller &caller, bool &cancelRequested, Clock clock)
    : m_caller(caller), m_cancelRequested(cancelRequested), m_clock(std::move(clock))
{}

QDateTime SendingRun::now() const
{
    // A clock given at construction replaces the current local time; the dates it gives reach the
    // message headers, the journal and the log.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString SendingRun::settlementFolder(const QString &workFolder, int buildingCode, const QString &settlementName)
{
    return output::settlementFolder(workFolder, buildingCode, settlementName);
}

QString SendingRun::documentPath(const QString &folder, const QString &settlementName, int ownerCode)
{
    return output::documentPath(folder, settlementName, ownerCode);
}

QStringList SendingRun::extraFiles(const QString &folder)
{
    const QString attachments = output::attachmentsFolder(folder);
    QStringList paths;
    // Only the *.pdf files of the attachments folder are taken, sorted by name, so every message
    // carries them in the same order.
    const QStringList names = QDir(attachments).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        paths.append(attachments + name);
    return paths;
}

QString SendingRun::logTimestamp(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + dates::timeOfDay(moment.time(), locale);
}

QHash<int, sendjournal::OwnerSent> SendingRun::alreadySent(const QString &folder, const QString &settlementName)
{
    // What cannot be read shows nothing here; the run itself refuses to send
    // with such a journal.
    const Result<sendjournal::Journal> journal = sendjournal::read(folder);
    // A journal that cannot be read shows every owner as not sent.
    if (!journal)
        return {};
    return sendjournal::sentOwners(*journal, [&](int code) { return documentPath(folder, settlementName, code); });
}

QString SendingRun::sizeText(qint64 bytes, const QLocale &locale)
{
    constexpr qint64 kKilobyte = 1024;
    // Under 1024 bytes the size is shown in whole bytes (900 gives "900 bytes"); under kMegabyte
    // it is shown in KB with one decimal (1536 gives 1.5 KB in the locale's notation), and above
    // that in MB.
    if (bytes < kKilobyte)
        return locale.toString(bytes) + QStringLiteral(" bytes");
    if (bytes < mailaccount::kMegabyte)
        return locale.toString(double(bytes) / double(kKilobyte), 'f', 1) + QStringLiteral(" KB");
    return locale.toString(double(bytes) / double(mailaccount::kMegabyte), 'f', 1) + QStringLiteral(" MB");
}

QString RunCounts::text() const
{
    // The first three counts always show; the others show only when they are not zero.
    QString text = QStringLiteral("Enviados %1, rechazados %2, omitidos por ya enviados %3")
                       .arg(QString::number(sent), QString::number(refused), QString::number(alreadySent));
    if (tooLarge > 0)
        text += QStringLiteral(", demasiado grandes %1").arg(tooLarge);
    if (possiblyDelivered > 0)
        text += QStringLiteral(", posiblemente entregados %1").arg(possiblyDelivered);
    if (missing > 0)
        text += QStringLiteral(", sin PDF %1").arg(missing);
    if (left > 0)
        text += QStringLiteral(", sin enviar por la interrupción %1").arg(left);
    return text;
}

std::optional<SendingRun::Outgoing> SendingRun::outgoing(const RecipientRow &row, const QString &testAddress,
                                                         const QString &folder) const
{
    const SendingRunInput &input = *m_input;
    // An owner without his document gets nothing, not even as the test message.
    if (!row.made() || (!row.isRecipient() && !input.testMode))
        return std::nullopt;
    bool isNumber = false;
    const int code = row.code.toInt(&isNumber);
    // A code that is not a number, a missing ownerUnit callback or an unknown unit leaves the row
    // out. An empty address is accepted only in test mode, where the test address replaces it.
    const std::optional<QString> unit = isNumber && input.ownerUnit ? input.ownerUnit(code) : std::nullopt;
    if (!unit || (row.mail.isEmpty() && !input.testMode))
        return std::nullopt;
    // The journal is checked only after the row has passed every other test.
    if (leftOutByJournal(row))
        return std::nullopt;
    Outgoing out;
    out.row = &row;
    out.code = code;
    out.unit = *unit;
    out.destination = input.testMode ? testAddress : row.mail;
    out.document = documentPath(folder, input.settlementName, code);
    out.subject = QStringLiteral("Expensas ") + input.settlementName + QStringLiteral(" - ") + input.buildingName
        + QLatin1Char(' ') + *unit;
    // A test message must not pass for the owner's real one in a mailbox.
    if (input.testMode)
        out.subject.prepend(QStringLiteral("[PRUEBA] "));
    return out;
}

OwnerMessage SendingRun::ownerMessage(const Outgoing &out, const QStringList &extraFiles, const QDateTime &date) const
{
    const SendingRunInput &input = *m_input;
    OwnerMessage message;
    message.sender = input.settings.mail;
    message.recipient = out.destination;
    // The copy address keeps what the owners were sent; a test goes only to
    // the address the user typed.
    if (!input.testMode)
        message.blindCopies = input.settings.cc;
    message.subject = out.subject;
    message.documentPath = out.document;
    message.extraFiles = extraFiles;
    message.bodyTemplate = input.bodyTemplate;
    // The due date is formatted in the default locale's short format.
    message.values = {input.period, QLocale().toString(input.dueDate, QLocale::ShortFormat), out.row->total};
    message.senderName = input.settings.senderName.isEmpty() ? input.officeName : input.settings.senderName;
    message.date = date;
    return message;
}

SendResult SendingRun::SendOwnerMail(const Outgoing &out, const QStringList &extraFiles,
                                     const std::function<void(const QByteArray &messageId)> &accepted)
{
    // The Date header comes from now(), so an injected clock also governs it.
    const Composition composition = composeOwnerMessage(ownerMessage(out, extraFiles, now()));
    // A composition error returns Failed before any connection is made.
    if (!composition.error.isEmpty())
        return {SendOutcome::Failed, composition.error, {}};
    const QByteArray messageId = composition.message.messageId;
    SendResult result = sendSmtp(
        m_input->settings, composition.message,
        {[this] { m_caller.processEvents(); }, [this] { return m_cancelRequested; }, [&] { accepted(messageId); }});
    // The id is also needed when the outcome is PossiblyDelivered, so that the journal line can
    // carry it.
    result.messageId = messageId;
    return result;
}

qint64 SendingRun::messageLimit()
{
    const qint64 cap = m_input->settings.maxMessageBytes;
    // SIZE is in the answer to EHLO, before any login: the question needs none.
    SmtpSettings anonymous = m_input->settings;
    anonymous.user.clear();
    anonymous.password.clear();
    // The size query gets no cancel and no accept callback.
    const qint64 server = queryServerLimits(anonymous, {[this] { m_caller.processEvents(); }, {}, {}}).sizeLimit;
    // When both limits are known the smaller one wins; otherwise the known one wins. Server 10 MB
    // with cap 0 gives 10 MB; both 0 gives 0, which means no limit.
    if (server > 0 && cap > 0)
        return qMin(server, cap);
    return qMax(server, cap);
}

namespace {

QString oversizedQuestion(const QHash<int, qint64> &oversized, qint64 limit)
{
    QList<int> codes = oversized.keys();
    // The codes are sorted so the question lists the units in order.
    std::sort(codes.begin(), codes.end());
    const QString which = codes.size() == 1 ? QStringLiteral("Este mensaje lo supera y no se enviará:")
                                            : QStringLiteral("Estos mensajes lo superan y no se enviarán:");
    QStringList lines{QStringLiteral("El tamaño máximo de un mensaje es %1. ").arg(SendingRun::sizeText(limit))
                      + which};
    for (const int code : codes)
        lines
            << QStringLiteral("unidad %1: %2").arg(QString::number(code), SendingRun::sizeText(oversized.value(code)));
    lines << QString() << QStringLiteral("¿Enviar los demás?");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool SendingRun::leftOutByJournal(const RecipientRow &row) const
{
    // The test message is no owner's delivery: the journal is not read for it.
    return !row.resend && m_inJournal.contains(row.code.toInt());
}

bool SendingRun::claimFolder(const QString &folder, std::optional<RunLock> &lock)
{
    // The lock lives in the Pass's optional until the Pass is destroyed as run returns.
    Result<RunLock> taken = RunLock::take(folder);
    if (!taken) {
        m_caller.showStatus(QStringLiteral("No se envió nada."));
        m_caller.showError(taken.error());
        return false;
    }
    lock.emplace(std::move(taken).value());
    return true;
}

bool SendingRun::readJournal(const QString &folder)
{
    // Read under the claim: another run may have sent since the caller
    // looked at the journal to check the rows.
    const Result<sendjournal::Journal> journal = sendjournal::read(folder);
    // A read failure or any unreadable line is a problem; writability is checked only when the
    // journal read cleanly.
    QString problem = journal ? sendjournal::unreadableText(folder, *journal) : journal.error();
    if (problem.isEmpty()) {
        if (const Status writable = sendjournal::checkWritable(folder); !writable)
            problem = writable.error() + QStringLiteral(" Sin él no se sabría a quién ya se envió.");
    }
    if (!problem.isEmpty()) {
        m_caller.appendLog(problem);
        m_caller.showStatus(QStringLiteral("No se envió nada."));
        m_caller.showError(problem + QStringLiteral("\n\nNo se envió ningún mensaje."));
        return false;
    }
    // Possibly delivered owners go in too, so they are also left out unless their row asks to
    // resend.
    for (const sendjournal::Entry &entry : journal->entries)
        m_inJournal.insert(entry.ownerCode);
    return true;
}

void SendingRun::writeLog(const QString &folder, const QStringList &lines)
{
    // The lines are kept even in test mode, where no file is written.
    m_logLines = lines;
    // A test message's run leaves the log of the real sending as it was.
    if (m_input->testMode)
        return;
    m_logPath = folder + QStringLiteral("Log.txt");
    m_logSaved = textfile::writeLines(m_logPath, lines);
    if (!m_logSaved)
        m_caller.appendLog(QStringLiteral("No se pudo guardar el registro ") + QDir::toNativeSeparators(m_logPath)
                           + QStringLiteral(": ") + m_logSaved.error());
}

struct SendingRun::Pass {
    // Fields shared by the steps of one run, from planning through finish.
    QString testAddress; // test mode: where the test message goes
    QString folder;      // the settlement folder, with its final separator
    std::optional<RunLock> claim;
    QStringList extras; // the attachments every message carries
    QList<Outgoing> messages;
    int total = 0;    // the checked rows to send: the progress maximum
    // Rows left out for an invalid address are not counted here.
    int handled = 0;  // messages handed to the progress so far
    qint64 limit = 0; // the message size limit; 0: none
    QStringList logLines;
    QString failure;           // the cause of a stop on an error
    QString failedDestination; // the address the failed message was for
    QString testReport;        // what became of the test message
};

struct SendingRun::Delivery {
    // What sendMessage needs from one message: whether to go on, when the server accepted it, and
    // why nothing went.
    MessageStep step = MessageStep::Next;
    QDateTime acceptedAt; // when the server took the message
    QString notSent;      // why nothing went, for the log line
};

RunOutcome SendingRun::run(const SendingRunInput &input)
{
    // A second call while a run is going on, for example from events processed during sending,
    // returns NotStarted.
    if (m_running)
        return RunOutcome::NotStarted;
    // Cleared however the run ends.
    const QScopedValueRollback<bool> running(m_running, true);
    m_input = &input;
    m_counts = {};
    m_inJournal.clear();
    m_logLines.clear();
    m_logSaved = {};
    m_logPath.clear();
    // m_input is cleared on every return path, because it points into the caller's argument.
    const auto done = qScopeGuard([this] { m_input = nullptr; });

    Pass pass;
    if (!checkSettlementName() || !askTestAddress(pass))
        return RunOutcome::NotStarted;
    // A failed claim or a refused journal has already shown its error, so it counts as Failed
    // rather than NotStarted.
    if (!claimSettlement(pass))
        return RunOutcome::Failed;
    planMessages(pass);
    // Declining to send without the oversized messages still ends as NotStarted, since nothing has
    // been sent.
    if (!checkSizes(pass))
        return RunOutcome::NotStarted;
    sendMessages(pass);
    return finish(pass);
}

bool SendingRun::checkSettlementName()
{
    // A name of dots would read the documents from, and write Log.txt into,
    // the building folder or the folder above it.
    if (output::isUsableSettlementName(m_input->settlementName))
        return true;
    m_caller.showError(QStringLiteral("No se puede enviar: el nombre de la liquidación \"") + m_input->settlementName
                       + QStringLiteral("\" no sirve como nombre de carpeta."));
    return false;
}

bool SendingRun::askTestAddress(Pass &pass)
{
    if (!m_input->testMode)
        return true;
    // A cancelled prompt ends the run: going on would mail every owner of
    // the list, checked or not. The proposal is the sender's bare address,
    // which the check below accepts ("Name <address>" it refuses).
    const std::optional<QString> answer = m_caller.promptText(QStringLiteral("Enviar mail de prueba"),
                                                              QStringLiteral("Mail:"),
                                                              mime::parseMailbox(m_input->settings.mail).address);
    if (!answer)
        return false;
    pass.testAddress = *answer;
    if (!ValidMailList(pass.testAddress)) {
        m_caller.showMessage(messages::invalidMail());
        return false;
    }
    return true;
}

bool SendingRun::claimSettlement(Pass &pass)
{
    const SendingRunInput &input = *m_input;
    pass.folder = settlementFolder(input.workFolder, input.buildingCode, input.settlementName);
    // Test mode neither claims the folder nor reads the journal. A folder that does not exist
    // skips both too, which leaves m_inJournal empty, and the rows are still planned.
    if (input.testMode || !QFileInfo(pass.folder).isDir())
        return true;
    return claimFolder(pass.folder, pass.claim) && readJournal(pass.folder);
}

void SendingRun::planMessages(Pass &pass)
{
    pass.extras = extraFiles(pass.folder);
    for (const RecipientRow &row : m_input->rows) {
        // Only rows with a valid address add to alreadySent or to total, so total matches the
        // messages that reach the progress bar.
        if (ValidMailList(row.mail)) {
            // Unchecked by the caller, or checked without asking to resend.
            if (leftOutByJournal(row))
                ++m_counts.alreadySent;
            else if (row.isRecipient())
                ++pass.total;
        }
        if (std::optional<Outgoing> out = outgoing(row, pass.testAddress, pass.folder))
            pass.messages.append(std::move(*out));
    }
}

bool SendingRun::checkSizes(Pass &pass)
{
    // The server is asked for its limit only when at least one document exists.
    const bool anythingToSend = std::any_of(pass.messages.cbegin(), pass.messages.cend(),
                                            [](const Outgoing &out) { return QFileInfo(out.document).isFile(); });
    pass.limit = anythingToSend ? messageLimit() : 0;
    // With no known limit nothing is measured, and every oversize stays 0.
    if (pass.limit <= 0)
        return true;
    measureMessages(pass);
    QHash<int, qint64> oversized;
    for (const Outgoing &out : std::as_const(pass.messages)) {
        if (out.oversize > 0)
            oversized.insert(out.code, out.oversize);
    }
    return oversized.isEmpty() || m_caller.confirm(oversizedQuestion(oversized, pass.limit));
}

void SendingRun::measureMessages(Pass &pass) const
{
    // Only the length of the date counts here.
    const QDateTime date = QDateTime::currentDateTime();
    for (Outgoing &out : pass.messages) {
        if (ValidMailList(out.destination) && QFileInfo(out.document).isFile()) {
            // A message is composed in full only to measure it; oversize is set only above the
            // limit, so 0 means it fits or was never measured.
            const qsizetype size = composeOwnerMessage(ownerMessage(out, pass.extras, date)).message.bytes.size();
            if (size > pass.limit)
                out.oversize = size;
        }
        // The test message is the first such row's, whatever it holds.
        if (m_input->testMode)
            break;
    }
}

void SendingRun::sendMessages(Pass &pass)
{
    // A cancel left over from before the run must not stop it.
    m_cancelRequested = false;
    m_caller.enterBusy(pass.total);
    for (const Outgoing &out : std::as_const(pass.messages)) {
        // A cancel is checked before each message; a cancel during one message reaches it through
        // the SMTP callback as Cancelled.
        if (m_cancelRequested || sendMessage(out, pass) == MessageStep::Stop)
            break;
    }
}

SendingRun::MessageStep SendingRun::sendMessage(const Outgoing &out, Pass &pass)
{
    // A checked row whose address was refused ("ERROR: ...") would stop the
    // whole run at the server; it is left out and said so instead.
    if (!ValidMailList(out.destination)) {
        m_caller.appendLog(QStringLiteral("Error: Mail inválido de unidad ") + QString::number(out.code));
        return MessageStep::Next;
    }
    ++pass.handled;
    // The progress moves before the message goes, so the bar shows the message being sent.
    m_caller.setProgress(pass.handled, pass.total);
    m_caller.showStatus(QStringLiteral("Enviando a ") + out.destination + QStringLiteral("..."));
    m_caller.processEvents();
    const QDateTime started = now();

    const bool exists = QFileInfo(out.document).isFile();
    Delivery delivery;
    // An oversized message and a missing document are each only noted and logged; nothing is sent
    // for them.
    if (exists && out.oversize > 0)
        delivery.notSent = refuseOversized(out, pass.limit);
    else if (exists)
        delivery = deliver(out, pass);
    else
        delivery.notSent = noDocument(out);
    // A stopping message writes no log line and no time estimate; its cause is already in
    // pass.failure or in the cancel flag.
    if (delivery.step == MessageStep::Stop)
        return MessageStep::Stop;

    const QDateTime finished = delivery.acceptedAt.isValid() ? delivery.acceptedAt : now();
    // The estimate uses the time from start to the server's acceptance when there was one. For
    // example, 2000 ms with 8 messages left is passed on as that pair.
    m_caller.setTimeEstimate(timeEstimateText(started.msecsTo(finished), pass.total - pass.handled));
    // The log names the address the message really went to, and says so
    // when nothing went.
    QString line = logTimestamp(finished) + QLatin1Char(' ') + out.destination + QStringLiteral(": ") + out.document;
    if (!delivery.notSent.isEmpty())
        line += QStringLiteral(" (") + delivery.notSent + QLatin1Char(')');
    pass.logLines.append(line);

    // In test mode the first message to reach here ends the run, whether it went or not.
    if (!m_input->testMode)
        return MessageStep::Next;
    pass.testReport = testReport(out, exists, delivery.notSent, finished);
    return MessageStep::Stop;
}

QString SendingRun::refuseOversized(const Outgoing &out, qint64 limit)
{
    ++m_counts.tooLarge;
    const QString size = sizeText(out.oversize);
    m_caller.appendLog(QStringLiteral("Error: el mail de la unidad %1 (%2) mide %3 y supera el tamaño máximo "
                                      "de %4; no se envió.")
                           .arg(QString::number(out.code), out.destination, size, sizeText(limit)));
    m_caller.noteOwner(out.row->code,
                       QStringLiteral("No enviado: mide %1, el máximo es %2").arg(size, sizeText(limit)));
    return QStringLiteral("no enviado: el mensaje mide %1 y el máximo es %2").arg(size, sizeText(limit));
}

QString SendingRun::noDocument(const Outgoing &out)
{
    ++m_counts.missing;
    m_caller.noteOwner(out.row->code, QStringLiteral("No enviado: no existe el PDF"));
    return QStringLiteral("no enviado: no existe el archivo");
}

SendingRun::Delivery SendingRun::deliver(const Outgoing &out, Pass &pass)
{
    const bool test = m_input->testMode;
    // The hash is taken before sending, so the journal holds the hash of the document as it was
    // when attached. Test mode hashes nothing and records nothing.
    const QByteArray hash = test ? QByteArray() : sendjournal::fileHash(out.document);
    Delivery delivery;
    Status noted;
    // noted stays a success in test mode and whenever nothing is recorded.
    const auto record = [&](const QDateTime &time, const QByteArray &messageId, const QString &possibly) {
        if (!test)
            noted = sendjournal::append(pass.folder, {out.code, time, hash, messageId, out.destination, possibly});
    };
    // The line is written the moment the server takes the message, inside the exchange, so a run
    // that dies afterwards still leaves it on disk.
    const SendResult result = SendOwnerMail(out, pass.extras, [&](const QByteArray &messageId) {
        delivery.acceptedAt = now();
        record(delivery.acceptedAt, messageId, QString());
    });
    if (result.outcome == SendOutcome::PossiblyDelivered)
        record(now(), result.messageId, result.cause);
    if (!noted) {
        // Going on, the next run would not know this owner has his message,
        // and would mail him again.
        stop(pass, out.destination,
             QStringLiteral("El mensaje de la unidad %1 se envió, pero no se pudo anotar en el registro de envíos "
                            "%2 (%3). El envío se detuvo: anote a mano que esa unidad ya lo recibió antes de enviar "
                            "de nuevo.")
                 .arg(QString::number(out.code), QDir::toNativeSeparators(sendjournal::path(pass.folder)),
                      noted.error()));
        m_caller.appendLog(pass.failure);
    }
    if (result.outcome == SendOutcome::Failed) {
        m_caller.appendLog(QStringLiteral("Error en envío de mail."));
        m_caller.appendLog(result.cause);
        stop(pass, out.destination, result.cause);
    }
    // A Cancelled outcome stops the loop without setting pass.failure, so finish does not report
    // it as an error.
    if (result.outcome == SendOutcome::Failed || result.outcome == SendOutcome::Cancelled) {
        delivery.step = MessageStep::Stop;
        return delivery;
    }
    // Refused and possibly delivered answers are counted and noted even when the journal write
    // failed; that failure still stops the run right after.
    delivery.notSent = noteAnswer(out, result);
    if (!noted)
        delivery.step = MessageStep::Stop;
    return delivery;
}

QString SendingRun::noteAnswer(const Outgoing &out, const SendResult &result)
{
    if (result.outcome == SendOutcome::Refused) {
        ++m_counts.refused;
        m_caller.appendLog(QStringLiteral("Error: el servidor rechazó el mail de la unidad %1 (%2): %3")
                               .arg(QString::number(out.code), out.destination, result.serverReply));
        m_caller.noteOwner(out.row->code, QStringLiteral("Rechazado: ") + result.serverReply);
        return QStringLiteral("rechazado por el servidor: ") + result.serverReply;
    }
    if (result.outcome == SendOutcome::PossiblyDelivered) {
        ++m_counts.possiblyDelivered;
        m_caller.appendLog(QStringLiteral("Atención: el mail de la unidad %1 (%2) posiblemente se entregó; "
                                          "no se enviará de nuevo salvo que se pida. %3")
                               .arg(QString::number(out.code), out.destination, result.cause));
        m_caller.noteOwner(out.row->code, QStringLiteral("Posiblemente entregado: ") + result.cause);
        return QStringLiteral("posiblemente entregado: ") + result.cause;
    }
    // Every other outcome that reaches here is counted as sent.
    ++m_counts.sent;
    return {};
}

void SendingRun::stop(Pass &pass, const QString &destination, const QString &cause)
{
    // A second stop in the same message replaces the first cause.
    pass.failure = cause;
    pass.failedDestination = destination;
}

QString SendingRun::testReport(const Outgoing &out, bool exists, const QString &notSent, const QDateTime &finished)
{
    if (!exists)
        return QStringLiteral("No se envió el mail de prueba: no existe el archivo %1.").arg(out.document);
    if (!notSent.isEmpty())
        return QStringLiteral("No se envió el mail de prueba a %1 (%2).").arg(out.destination, notSent);
    return QStringLiteral("Mail de prueba enviado a %1 a las %2.")
        .arg(out.destination, dates::timeOfDay(finished.time()));
}

RunOutcome SendingRun::finish(Pass &pass)
{
    const SendingRunInput &input = *m_input;
    writeLog(pass.folder, pass.logLines);

    const bool stopped = !pass.failure.isEmpty() || m_cancelRequested;
    if (stopped)
        m_counts.left = qMax(0,
                             pass.total - m_counts.sent - m_counts.refused - m_counts.tooLarge - m_counts.missing
                                 - m_counts.possiblyDelivered);
    // A test run shows no counts.
    if (!input.testMode)
        m_caller.showCounts(m_counts.text());

    m_caller.leaveBusy();
    RunOutcome outcome = RunOutcome::Finished;
    if (!pass.failure.isEmpty()) {
        // "Terminado." here would report a failure as success; the cause is
        // shown where the user is, not only in the generation step's log.
        m_caller.showStatus(QStringLiteral("Envío detenido por un error: ") + pass.failure);
        m_caller.showError(
            stopMessage(pass.failedDestination, pass.failure, m_counts.sent, input.testMode ? 1 : pass.total));
        outcome = RunOutcome::Failed;
    } else if (m_cancelRequested) {
        m_caller.showStatus(QStringLiteral("Cancelado."));
        outcome = RunOutcome::Cancelled;
    } else if (m_counts.notMailed() > 0) {
        const QString text = QStringLiteral("Envío terminado con problemas: %1 de %2 propietarios no recibieron su "
                                            "mensaje (%3).")
                                 .arg(m_counts.notMailed())
                                 .arg(pass.total)
                                 .arg(m_counts.text());
        m_caller.showStatus(text);
        // In test mode the problems show only in the status, next to the test report.
        if (!input.testMode)
            m_caller.showError(text);
        if (!pass.testReport.isEmpty())
            m_caller.showMessage(pass.testReport);
    } else {
        m_caller.showStatus(messages::finished());
        if (!pass.testReport.isEmpty())
            m_caller.showMessage(pass.testReport);
    }
    // The flag is cleared so that the next run starts without a pending cancel.
    m_cancelRequested = false;
    return outcome;
}

} // namespace irvalta::mail

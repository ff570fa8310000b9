#include "mail/SendingRun.h"

#include "mail/MailMessage.h"
#include "mail/Mime.h"
#include "util/Date.h"
#include "util/OutputFiles.h"
#include "util/TextFile.h"
#include "util/TimeEstimate.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace irvalta {

namespace {

// Clears the running mark however the run ends.
struct RunningMark {
    explicit RunningMark(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningMark() { m_flag = false; }
    bool &m_flag;
};

// The message box of a run stopped by an error.
QString stopMessage(const QString &destination, const QString &cause, int sent, int planned)
{
    return QStringLiteral("Error en envío de mail a %1:\n%2\n\nEl envío se detuvo. Mensajes enviados antes del error: "
                          "%3 de %4.")
        .arg(destination, cause, QString::number(sent), QString::number(planned));
}

} // namespace

SendingRun::SendingRun(SendingRunCaller &caller, bool &CancelRequested, Clock clock)
    : m_caller(caller), m_cancelRequested(CancelRequested), m_clock(std::move(clock))
{
}

QDateTime SendingRun::now() const
{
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

SendResult SendingRun::SendOwnerMail(const QString &recipient, const QString &subject, const QString &documentPath,
                                     const QStringList &extraFiles, const QString &totalText)
{
    const SendingRunInput &input = *m_input;
    OwnerMessage message;
    message.sender = input.settings.mail;
    message.recipient = recipient;
    message.blindCopies = input.settings.cc;
    message.subject = subject;
    message.documentPath = documentPath;
    message.extraFiles = extraFiles;
    message.bodyTemplate = input.bodyTemplate;
    message.values = {input.period, QLocale().toString(input.dueDate, QLocale::ShortFormat), totalText};
    message.senderName = input.settings.senderName.isEmpty() ? input.officeName : input.settings.senderName;
    message.date = now();
    const Composition composition = composeOwnerMessage(message);
    if (!composition.error.isEmpty())
        return {SendOutcome::Failed, composition.error};
    return sendSmtp(input.settings, composition.message,
                    {[this] { m_caller.processEvents(); }, [this] { return m_cancelRequested; }});
}

RunOutcome SendingRun::run(const SendingRunInput &input)
{
    if (m_running)
        return RunOutcome::NotStarted;
    RunningMark running(m_running);
    m_input = &input;
    m_sentCount = 0;

    // A name of dots would read the documents from, and write Log.txt into,
    // the building folder or the folder above it.
    if (!output::isUsableSettlementName(input.settlementName)) {
        m_caller.showError(QStringLiteral("No se puede enviar: el nombre de la liquidación \"") + input.settlementName
                           + QStringLiteral("\" no sirve como nombre de carpeta."));
        return RunOutcome::NotStarted;
    }

    // Test prompt. A cancelled prompt ends the run: going on would mail every
    // owner of the list, checked or not. The proposal is the sender's bare
    // address, which the check below accepts ("Name <address>" it refuses).
    QString testAddress;
    if (input.testMode) {
        const std::optional<QString> answer = m_caller.promptText(
            QStringLiteral("Enviar mail de prueba"), QStringLiteral("Mail:"),
            mime::parseMailbox(input.settings.mail).address);
        if (!answer)
            return RunOutcome::NotStarted;
        testAddress = *answer;
        if (!ValidMailList(testAddress)) {
            m_caller.showMessage(QStringLiteral("Mail no válido"));
            return RunOutcome::NotStarted;
        }
    }

    const QString folder = settlementFolder(input.workFolder, input.buildingCode, input.settlementName);
    const QStringList extras = extraFiles(folder);
    QStringList logLines;
    int total = 0;
    for (const RecipientRow &row : input.rows)
        total += row.isRecipient() && ValidMailList(row.mail) ? 1 : 0;

    m_cancelRequested = false;
    m_caller.enterBusy(total);

    int handled = 0;
    QString failure;            // the cause of a stop on an error
    QString failedDestination;  // the address the failed message was for
    QString testReport;         // what became of the test message
    for (const RecipientRow &row : input.rows) {
        if (!row.isRecipient() && !input.testMode)
            continue;
        if (m_cancelRequested)
            break;
        bool isNumber = false;
        const int code = row.code.toInt(&isNumber);
        const std::optional<QString> unit = isNumber && input.ownerUnit ? input.ownerUnit(code) : std::nullopt;
        if (!unit)
            continue;
        if (row.mail.isEmpty() && !input.testMode)
            continue;
        const QString destination = input.testMode ? testAddress : row.mail;
        // A checked row whose address was refused ("ERROR: ...") would stop
        // the whole run at the server; it is left out and said so instead.
        if (!ValidMailList(destination)) {
            m_caller.appendLog(QStringLiteral("Error: Mail inválido de unidad ") + QString::number(code));
            continue;
        }

        ++handled;
        m_caller.setProgress(handled);
        m_caller.showStatus(QStringLiteral("Enviando a ") + destination + QStringLiteral("..."));
        m_caller.processEvents();
        const QDateTime started = now();

        const QString document = documentPath(folder, input.settlementName, code);
        const bool exists = QFileInfo(document).isFile();
        if (exists) {
            const QString subject = QStringLiteral("Expensas ") + input.settlementName + QStringLiteral(" - ")
                + input.buildingName + QLatin1Char(' ') + *unit;
            const SendResult result = SendOwnerMail(destination, subject, document, extras, row.total);
            if (result.outcome == SendOutcome::Failed) {
                m_caller.appendLog(QStringLiteral("Error en envío de mail."));
                m_caller.appendLog(result.cause);
                failure = result.cause;
                failedDestination = destination;
                break;
            }
            if (result.outcome == SendOutcome::Cancelled)
                break;
            ++m_sentCount;
        }

        const QDateTime finished = now();
        m_caller.setTimeEstimate(timeEstimateText(started.msecsTo(finished), total - handled));
        // The log names the address the message really went to, and says so
        // when there was no document to send.
        QString line = logTimestamp(finished) + QLatin1Char(' ') + destination + QStringLiteral(": ") + document;
        if (!exists)
            line += QStringLiteral(" (no enviado: no existe el archivo)");
        logLines.append(line);

        if (input.testMode) {
            testReport = exists ? QStringLiteral("Mail de prueba enviado a %1 a las %2.")
                                      .arg(destination, dates::timeOfDay(finished.time()))
                                : QStringLiteral("No se envió el mail de prueba: no existe el archivo %1.").arg(document);
            break;
        }
    }

    const QString logPath = folder + QStringLiteral("Log.txt");
    const QString writeError = textfile::writeLines(logPath, logLines);
    if (!writeError.isEmpty())
        m_caller.appendLog(QStringLiteral("No se pudo guardar ") + logPath + QStringLiteral(": ") + writeError);

    m_caller.leaveBusy();
    RunOutcome outcome = RunOutcome::Finished;
    if (!failure.isEmpty()) {
        // "Terminado." here would report a failure as success; the cause is
        // shown where the user is, not only in the generation step's log.
        m_caller.showStatus(QStringLiteral("Envío detenido por un error: ") + failure);
        m_caller.showError(stopMessage(failedDestination, failure, m_sentCount, input.testMode ? 1 : total));
        outcome = RunOutcome::Failed;
    } else if (m_cancelRequested) {
        m_caller.showStatus(QStringLiteral("Cancelado."));
        outcome = RunOutcome::Cancelled;
    } else {
        m_caller.showStatus(QStringLiteral("Terminado."));
        if (!testReport.isEmpty())
            m_caller.showMessage(testReport);
    }
    m_cancelRequested = false;
    m_input = nullptr;
    return outcome;
}

} // namespace irvalta

// Step 3 of the main window: the owners list and the sending run.

#include "app/FormMain.h"

#include "app/Prompts.h"
#include "app/WindowSendingRunCaller.h"
#include "data/DataError.h"
#include "mail/SendJournal.h"
#include "mail/SendingRun.h"
#include "mail/SendingSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace irvalta::app {

namespace {

constexpr int kSentColumn = 4;
// The send journal's word on the row's owner (sendjournal::SentState), kept
// on the "Código" item; no data reads as not sent.
constexpr int kSentStateRole = Qt::UserRole;
// Why the last run made no document for the row's owner, kept on the
// "Código" item; none for an owner whose document was made.
constexpr int kNotMadeRole = Qt::UserRole + 1;

mail::sendjournal::SentState shownState(const QTableWidgetItem *code)
{
    return mail::sendjournal::SentState(code->data(kSentStateRole).toInt());
}

// The row's "Envío" text and tip, and its colour over the whole row.
void markRow(QTableWidget *list, int row, const QString &text, const QString &tip, const QColor &colour)
{
    for (int column = 0; column < list->columnCount(); ++column) {
        if (QTableWidgetItem *item = list->item(row, column)) {
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
            item->setToolTip(tip);
        }
    }
    if (QTableWidgetItem *item = list->item(row, kSentColumn))
        item->setText(text);
}

} // namespace

void TFormMain::selectAllOwners()
{
    // Owners already sent to stay out: checking them is a choice made one by one.
    const Qt::CheckState state = m_selectAllBox->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < m_ownersList->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_ownersList->item(r, 0); item && notMadeCause(r).isEmpty())
            item->setCheckState(shownState(item) == mail::sendjournal::SentState::NotSent ? state : Qt::Unchecked);
    }
}

bool TFormMain::shownAsSent(int row) const
{
    const QTableWidgetItem *code = m_ownersList->item(row, 0);
    return code && shownState(code) != mail::sendjournal::SentState::NotSent;
}

void TFormMain::showSentMarks()
{
    const QString folder = mail::SendingRun::settlementFolder(documentsFolder(), m_settlement.building,
                                                              m_settlement.name);
    const QHash<int, mail::sendjournal::OwnerSent> sent = mail::SendingRun::alreadySent(folder, m_settlement.name);
    for (int r = 0; r < m_ownersList->rowCount(); ++r) {
        QTableWidgetItem *code = m_ownersList->item(r, 0);
        // A row without its document keeps saying so, whatever was sent before.
        if (!code || !notMadeCause(r).isEmpty())
            continue;
        const auto owner = sent.constFind(code->text().toInt());
        const mail::sendjournal::SentState state = owner == sent.cend() ? mail::sendjournal::SentState::NotSent
                                                                        : owner->state;
        if (state == shownState(code))
            continue;
        code->setData(kSentStateRole, int(state));
        if (state == mail::sendjournal::SentState::NotSent) {
            markRow(m_ownersList, r, QString(), QString(), QColor());
            continue;
        }
        code->setCheckState(Qt::Unchecked);
        const QString when = QStringLiteral("Enviado el %1 a %2")
                                 .arg(mail::SendingRun::logTimestamp(owner->last.time.toLocalTime()),
                                      owner->last.addresses);
        if (state == mail::sendjournal::SentState::PossiblyDelivered)
            markRow(m_ownersList, r, QStringLiteral("Posiblemente entregado"),
                    QStringLiteral("Posiblemente entregado a %1: %2 Márquelo para enviarlo de nuevo.")
                        .arg(owner->last.addresses, owner->last.possiblyDelivered),
                    QColor(0xD9, 0xE8, 0xF6));
        else if (state == mail::sendjournal::SentState::Sent)
            markRow(m_ownersList, r, QStringLiteral("Enviado"), when + QLatin1Char('.'), QColor(0xDF, 0xF0, 0xD8));
        else
            markRow(m_ownersList, r, QStringLiteral("Enviado; el PDF cambió"),
                    when + QStringLiteral(". El PDF cambió desde entonces: márquelo para enviarlo de nuevo."),
                    QColor(0xFC, 0xF3, 0xCF));
    }
}

QString TFormMain::notMadeCause(int row) const
{
    const QTableWidgetItem *code = m_ownersList->item(row, 0);
    return code ? code->data(kNotMadeRole).toString() : QString();
}

void TFormMain::markNotMade(int row, const QString &cause)
{
    m_ownersList->item(row, 0)->setData(kNotMadeRole, cause);
    markRow(m_ownersList, row, QStringLiteral("Sin informe"),
            QStringLiteral("Sin informe: ") + cause + QLatin1Char('.'), QColor(0xE4, 0xE4, 0xE4));
    for (int column = 0; column < m_ownersList->columnCount(); ++column)
        m_ownersList->item(row, column)->setForeground(QColor(0x70, 0x70, 0x70));
}

void TFormMain::noteRecipient(const QString &code, const QString &note)
{
    for (int r = 0; r < m_ownersList->rowCount(); ++r) {
        if (m_ownersList->item(r, 0) && m_ownersList->item(r, 0)->text() == code)
            markRow(m_ownersList, r, note, note, QColor(0xF8, 0xD7, 0xDA));
    }
}

void TFormMain::sendDocuments()
{
    // Pending events run while a message goes out: a second click, or a
    // document run started from step 2, must not run inside this one.
    if (!m_dm || m_sendingRunning || m_documentRunning)
        return;

    m_sendingRunning = true;
    try {
        QStringList problems;
        const mail::SendingRunInput input = mail::sendingRunInput(*m_dm, m_settlement, m_mail, recipientRows(),
                                                                  m_testMailBox->isChecked(),
                                                                  {documentsFolder(), QDir::currentPath()}, &problems);
        WindowSendingRunCaller caller(sendingRunControls());
        for (const QString &problem : problems)
            caller.appendLog(problem);
        mail::SendingRun run(caller, m_cancelRequested);
        run.run(input);
        showSentMarks();
    } catch (const data::DataError &error) {
        // A table that can no longer be read ends the run with its message;
        // the caller has left the busy state on its way out.
        m_cancelRequested = false;
        m_prompts.message(this, error.message());
    }
    m_sendingRunning = false;
    runEnded();
}

SendingRunControls TFormMain::sendingRunControls()
{
    // Everything that would change what the run reads, or start another
    // run, waits until it ends.
    return {.run = {.window = this,
                    .prompts = &m_prompts,
                    .log = m_progressLog,
                    .progress = m_sendingProgress,
                    .timeLeft = m_sendingTimeLeft,
                    .cancel = m_cancelSendingButton,
                    .held = {m_sendButton, m_backToDocumentsButton, m_selectAllBox, m_testMailBox, m_ownersList,
                             m_settingsIcon},
                    .heldActions = {m_settingsAction, m_slipTemplatesAction}},
            .summary = m_sendingSummary};
}

} // namespace irvalta::app

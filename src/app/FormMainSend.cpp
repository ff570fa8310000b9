// Step 3 of the main window: the owners list and the sending run.

#include "app/FormMain.h"

#include "app/Prompts.h"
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

sendjournal::SentState shownState(const QTableWidgetItem *code)
{
    return sendjournal::SentState(code->data(kSentStateRole).toInt());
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

void TFormMain::CheckBox1Click()
{
    // Owners already sent to stay out: checking them is a choice made one by one.
    const Qt::CheckState state = CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < LV1->rowCount(); ++r) {
        if (QTableWidgetItem *item = LV1->item(r, 0))
            item->setCheckState(shownState(item) == sendjournal::SentState::NotSent ? state : Qt::Unchecked);
    }
}

void TFormMain::showSentMarks()
{
    const QString folder =
        SendingRun::settlementFolder(documentsFolder(), m_state.SelectedBuilding, m_state.SettlementName);
    const QHash<int, sendjournal::OwnerSent> sent = SendingRun::alreadySent(folder, m_state.SettlementName);
    for (int r = 0; r < LV1->rowCount(); ++r) {
        QTableWidgetItem *code = LV1->item(r, 0);
        if (!code)
            continue;
        const auto owner = sent.constFind(code->text().toInt());
        const sendjournal::SentState state = owner == sent.cend() ? sendjournal::SentState::NotSent : owner->state;
        if (state == shownState(code))
            continue;
        code->setData(kSentStateRole, int(state));
        if (state == sendjournal::SentState::NotSent) {
            markRow(LV1, r, QString(), QString(), QColor());
            continue;
        }
        code->setCheckState(Qt::Unchecked);
        const QString when = QStringLiteral("Enviado el %1 a %2")
                                 .arg(SendingRun::logTimestamp(owner->last.time.toLocalTime()), owner->last.addresses);
        if (state == sendjournal::SentState::Sent)
            markRow(LV1, r, QStringLiteral("Enviado"), when + QLatin1Char('.'), QColor(0xDF, 0xF0, 0xD8));
        else
            markRow(LV1, r, QStringLiteral("Enviado; el PDF cambió"),
                    when + QStringLiteral(". El PDF cambió desde entonces: márquelo para enviarlo de nuevo."),
                    QColor(0xFC, 0xF3, 0xCF));
    }
}

void TFormMain::noteRecipient(const QString &code, const QString &note)
{
    for (int r = 0; r < LV1->rowCount(); ++r) {
        if (LV1->item(r, 0) && LV1->item(r, 0)->text() == code)
            markRow(LV1, r, note, note, QColor(0xF8, 0xD7, 0xDA));
    }
}

void TFormMain::BitBtn1Click()
{
    // Pending events run while a message goes out: a second click, or a
    // document run started from step 2, must not run inside this one.
    if (!m_dm || m_sendingRunning || m_documentRunning)
        return;

    // The run's caller: step 3's controls, the status bar and step 2's log.
    class WindowCaller : public SendingRunCaller {
    public:
        explicit WindowCaller(TFormMain &w) : m_w(w) {}
        ~WindowCaller() override
        {
            if (m_busy)
                leaveBusy();
        }

        void appendLog(const QString &line) override { m_w.Memo1->appendPlainText(line); }
        void showStatus(const QString &text) override { m_w.ShowStatus(text); }
        void showMessage(const QString &text) override { m_w.m_prompts.message(&m_w, text); }
        void showError(const QString &text) override { m_w.m_prompts.warning(&m_w, text); }
        std::optional<QString> promptText(const QString &title, const QString &label,
                                          const QString &initial) override
        {
            return m_w.m_prompts.askText(&m_w, title, label, initial);
        }
        void enterBusy(int maximum) override
        {
            m_busy = true;
            m_w.LabelResumen->clear();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            setControlsEnabled(false);
            m_w.btnCancelarEnvio->show();
            m_w.ProgressBar1->setRange(0, maximum);
            m_w.ProgressBar1->setValue(0);
            m_w.ProgressBar1->show();
        }
        void setProgress(int position) override { m_w.ProgressBar1->setValue(position); }
        void setTimeEstimate(const QString &text) override { m_w.LabelTime->setText(text); }
        void leaveBusy() override
        {
            m_busy = false;
            m_w.btnCancelarEnvio->hide();
            m_w.LabelTime->clear();
            m_w.ProgressBar1->hide();
            setControlsEnabled(true);
            QApplication::restoreOverrideCursor();
        }
        void processEvents() override { QCoreApplication::processEvents(); }
        bool confirm(const QString &question) override { return m_w.m_prompts.askYesNo(&m_w, question); }
        void noteOwner(const QString &code, const QString &note) override { m_w.noteRecipient(code, note); }
        void showCounts(const QString &text) override
        {
            appendLog(text);
            m_w.LabelResumen->setText(text);
        }

    private:
        // Everything that would change what the run reads, or start another
        // run, waits until it ends; "Cancelar envío" stays.
        void setControlsEnabled(bool enabled)
        {
            for (QWidget *control : std::initializer_list<QWidget *>{m_w.BitBtn1, m_w.BitBtn5, m_w.CheckBox1,
                                                                    m_w.CBPruebaMail, m_w.LV1})
                control->setEnabled(enabled);
            m_w.Configurar1->setEnabled(enabled);
            m_w.Boletas1->setEnabled(enabled);
            m_w.Image3->setEnabled(enabled);
        }

        TFormMain &m_w;
        bool m_busy = false;
    };

    m_sendingRunning = true;
    try {
        QStringList problems;
        const SendingRunInput input = sendingRunInput(*m_dm, m_state, recipientRows(), CBPruebaMail->isChecked(),
                                                      {documentsFolder(), QDir::currentPath()}, &problems);
        WindowCaller caller(*this);
        for (const QString &problem : problems)
            caller.appendLog(problem);
        SendingRun run(caller, m_state.CancelRequested);
        run.run(input);
        showSentMarks();
    } catch (const data::DataError &error) {
        // A table that can no longer be read ends the run with its message;
        // the caller has left the busy state on its way out.
        m_state.CancelRequested = false;
        m_prompts.message(this, error.message());
    }
    m_sendingRunning = false;
    runEnded();
}

} // namespace irvalta::app

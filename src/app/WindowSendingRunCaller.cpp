#include "app/WindowSendingRunCaller.h"

#include "app/FormMain.h"
#include "app/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace irvalta::app {

WindowSendingRunCaller::~WindowSendingRunCaller()
{
    if (m_busy)
        leaveBusy();
}

void WindowSendingRunCaller::appendLog(const QString &line)
{
    m_w.Memo1->appendPlainText(line);
}

void WindowSendingRunCaller::showStatus(const QString &text)
{
    m_w.ShowStatus(text);
}

void WindowSendingRunCaller::showMessage(const QString &text)
{
    m_w.m_prompts.message(&m_w, text);
}

void WindowSendingRunCaller::showError(const QString &text)
{
    m_w.m_prompts.warning(&m_w, text);
}

std::optional<QString> WindowSendingRunCaller::promptText(const QString &title, const QString &label,
                                                          const QString &initial)
{
    return m_w.m_prompts.askText(&m_w, title, label, initial);
}

void WindowSendingRunCaller::enterBusy(int maximum)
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

void WindowSendingRunCaller::setProgress(int position, int maximum)
{
    m_w.ProgressBar1->setRange(0, maximum);
    m_w.ProgressBar1->setValue(position);
}

void WindowSendingRunCaller::setTimeEstimate(const QString &text)
{
    m_w.LabelTime->setText(text);
}

void WindowSendingRunCaller::leaveBusy()
{
    m_busy = false;
    m_w.btnCancelarEnvio->hide();
    m_w.LabelTime->clear();
    m_w.ProgressBar1->hide();
    setControlsEnabled(true);
    QApplication::restoreOverrideCursor();
}

void WindowSendingRunCaller::processEvents()
{
    QCoreApplication::processEvents();
}

bool WindowSendingRunCaller::confirm(const QString &question)
{
    return m_w.m_prompts.askYesNo(&m_w, question);
}

void WindowSendingRunCaller::noteOwner(const QString &code, const QString &note)
{
    m_w.noteRecipient(code, note);
}

void WindowSendingRunCaller::showCounts(const QString &text)
{
    appendLog(text);
    m_w.LabelResumen->setText(text);
}

void WindowSendingRunCaller::setControlsEnabled(bool enabled)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_w.BitBtn1, m_w.BitBtn5, m_w.CheckBox1, m_w.CBPruebaMail, m_w.LV1})
        control->setEnabled(enabled);
    m_w.Configurar1->setEnabled(enabled);
    m_w.Boletas1->setEnabled(enabled);
    m_w.Image3->setEnabled(enabled);
}

} // namespace irvalta::app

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
    m_c.log->appendPlainText(line);
}

void WindowSendingRunCaller::showStatus(const QString &text)
{
    m_c.window->showStatus(text);
}

void WindowSendingRunCaller::showMessage(const QString &text)
{
    m_c.prompts->message(m_c.window, text);
}

void WindowSendingRunCaller::showError(const QString &text)
{
    m_c.prompts->warning(m_c.window, text);
}

std::optional<QString> WindowSendingRunCaller::promptText(const QString &title, const QString &label,
                                                          const QString &initial)
{
    return m_c.prompts->askText(m_c.window, title, label, initial);
}

void WindowSendingRunCaller::enterBusy(int maximum)
{
    m_busy = true;
    m_c.summary->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setControlsEnabled(false);
    m_c.cancel->show();
    m_c.progress->setRange(0, maximum);
    m_c.progress->setValue(0);
    m_c.progress->show();
}

void WindowSendingRunCaller::setProgress(int position, int maximum)
{
    m_c.progress->setRange(0, maximum);
    m_c.progress->setValue(position);
}

void WindowSendingRunCaller::setTimeEstimate(const QString &text)
{
    m_c.timeLeft->setText(text);
}

void WindowSendingRunCaller::leaveBusy()
{
    m_busy = false;
    m_c.cancel->hide();
    m_c.timeLeft->clear();
    m_c.progress->hide();
    setControlsEnabled(true);
    QApplication::restoreOverrideCursor();
}

void WindowSendingRunCaller::processEvents()
{
    QCoreApplication::processEvents();
}

bool WindowSendingRunCaller::confirm(const QString &question)
{
    return m_c.prompts->askYesNo(m_c.window, question);
}

void WindowSendingRunCaller::noteOwner(const QString &code, const QString &note)
{
    m_c.window->noteRecipient(code, note);
}

void WindowSendingRunCaller::showCounts(const QString &text)
{
    appendLog(text);
    m_c.summary->setText(text);
}

void WindowSendingRunCaller::setControlsEnabled(bool enabled)
{
    for (QWidget *control : std::as_const(m_c.held))
        control->setEnabled(enabled);
    for (QAction *action : std::as_const(m_c.heldActions))
        action->setEnabled(enabled);
}

} // namespace irvalta::app

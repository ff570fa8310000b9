/*
 * Implements the sending run's caller on step 3's controls. `enterBusy` and `leaveBusy` bracket a
 * send by showing and hiding the cancel button and progress bar around the base class's
 * `holdWindow`. Text prompts and questions go to the shared prompts object, and owner notes go to
 * the window.
 */
#include "app/WindowSendingRunCaller.h"

#include "app/FormMain.h"
#include "app/Prompts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace irvalta::app {

WindowSendingRunCaller::~WindowSendingRunCaller()
{
    // `leaveBusy` resets the busy flag, so the base destructor's `holdWindow(false)` then returns
    // without doing anything.
    if (busy())
        leaveBusy();
}

std::optional<QString> WindowSendingRunCaller::promptText(const QString &title, const QString &label,
                                                          const QString &initial)
{
    return m_c.run.prompts->askText(m_c.run.window, title, label, initial);
}

void WindowSendingRunCaller::enterBusy(int maximum)
{
    // The previous send's counts are cleared before the new run starts.
    m_c.summary->clear();
    holdWindow(true);
    m_c.run.cancel->show();
    // The range is set first so the value 0 is not ignored by an older, smaller range.
    m_c.run.progress->setRange(0, maximum);
    m_c.run.progress->setValue(0);
    m_c.run.progress->show();
}

void WindowSendingRunCaller::leaveBusy()
{
    m_c.run.cancel->hide();
    m_c.run.timeLeft->clear();
    m_c.run.progress->hide();
    holdWindow(false);
}

bool WindowSendingRunCaller::confirm(const QString &question)
{
    return ask(question);
}

void WindowSendingRunCaller::noteOwner(const QString &code, const QString &note)
{
    m_c.run.window->noteRecipient(code, note);
}

void WindowSendingRunCaller::showCounts(const QString &text)
{
    // The counts are kept in the log and also shown in the summary label.
    appendLog(text);
    m_c.summary->setText(text);
}

} // namespace irvalta::app

/*
 * Holds the members that the document and sending callers share, working on the controls every run
 * has in `m_c.run`. The explicit instantiations at the end build both variants here, matching the
 * `extern template` declarations in their headers. `holdWindow` keeps a single busy flag, so
 * repeated calls with the same value change nothing. The destructor ends any busy state a run left
 * on.
 */
#include "app/WindowRunCaller.h"

#include "app/FormMain.h"
#include "app/Prompts.h"
#include "document/DocumentRun.h"
#include "mail/SendingRun.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace irvalta::app {

template <typename Caller, typename Controls>
WindowRunCaller<Caller, Controls>::~WindowRunCaller()
{
    // Puts back the cursor and re-enables the held controls if the run ended while still busy.
    holdWindow(false);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::appendLog(const QString &line)
{
    m_c.run.log->appendPlainText(line);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::showStatus(const QString &text)
{
    m_c.run.window->showStatus(text);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::showMessage(const QString &text)
{
    m_c.run.prompts->message(m_c.run.window, text);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::showError(const QString &text)
{
    m_c.run.prompts->warning(m_c.run.window, text);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::setProgress(int position, int maximum)
{
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range. For example, with the old range 0..10, setting 15 first would be dropped.
    m_c.run.progress->setRange(0, maximum);
    m_c.run.progress->setValue(position);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::setTimeEstimate(const QString &text)
{
    m_c.run.timeLeft->setText(text);
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::processEvents()
{
    // Lets the window repaint and receive clicks, such as cancel, while a run works on the GUI
    // thread.
    QCoreApplication::processEvents();
}

template <typename Caller, typename Controls>
void WindowRunCaller<Caller, Controls>::holdWindow(bool busy)
{
    // Override cursors stack, so this guard keeps each set matched by exactly one restore.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // Leaving busy enables every held control and action, whatever state each was in before.
    for (QWidget *control : std::as_const(m_c.run.held))
        control->setEnabled(!busy);
    for (QAction *action : std::as_const(m_c.run.heldActions))
        action->setEnabled(!busy);
}

template <typename Caller, typename Controls>
bool WindowRunCaller<Caller, Controls>::ask(const QString &question)
{
    return m_c.run.prompts->askYesNo(m_c.run.window, question);
}

// Each pairing of caller and controls must be instantiated here for the other files to link.
template class WindowRunCaller<document::DocumentRunCaller, DocumentRunControls>;
template class WindowRunCaller<mail::SendingRunCaller, SendingRunControls>;

} // namespace irvalta::app

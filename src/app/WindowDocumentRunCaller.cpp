#include "app/WindowDocumentRunCaller.h"

#include "app/FormMain.h"
#include "app/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace irvalta::app {

void WindowDocumentRunCaller::clearLog()
{
    m_c.log->clear();
}

void WindowDocumentRunCaller::appendLog(const QString &line)
{
    m_c.log->appendPlainText(line);
}

void WindowDocumentRunCaller::showStatus(const QString &text)
{
    m_c.window->showStatus(text);
}

void WindowDocumentRunCaller::showMessage(const QString &text)
{
    m_c.prompts->message(m_c.window, text);
}

void WindowDocumentRunCaller::showError(const QString &text)
{
    m_c.prompts->warning(m_c.window, text);
}

bool WindowDocumentRunCaller::askYesNo(const QString &question)
{
    return m_c.prompts->askYesNo(m_c.window, question);
}

void WindowDocumentRunCaller::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    for (QWidget *control : std::as_const(m_c.held))
        control->setEnabled(!busy);
    for (QAction *action : std::as_const(m_c.heldActions))
        action->setEnabled(!busy);
}

void WindowDocumentRunCaller::setCreateEnabled(bool enabled)
{
    m_c.create->setEnabled(enabled);
}

void WindowDocumentRunCaller::setNextEnabled(bool enabled)
{
    m_c.next->setEnabled(enabled);
}

void WindowDocumentRunCaller::setCancelVisible(bool visible)
{
    m_c.cancel->setVisible(visible);
}

void WindowDocumentRunCaller::setProgressVisible(bool visible)
{
    if (visible)
        m_c.progress->setValue(0);
    m_c.progress->setVisible(visible);
}

void WindowDocumentRunCaller::setProgress(int position, int maximum)
{
    m_c.progress->setRange(0, maximum);
    m_c.progress->setValue(position);
}

void WindowDocumentRunCaller::setTimeEstimate(const QString &text)
{
    m_c.timeLeft->setText(text);
}

void WindowDocumentRunCaller::clearRecipients()
{
    m_c.owners->setRowCount(0);
    m_c.sendingSummary->clear();
}

void WindowDocumentRunCaller::addRecipient(const RecipientRow &row)
{
    m_c.window->addRecipientRow(row);
}

void WindowDocumentRunCaller::processEvents()
{
    QCoreApplication::processEvents();
}

document::DocumentRunChoices WindowDocumentRunCaller::choices()
{
    return {.testMode = m_c.testDocument->isChecked(),
            .openPdf = m_c.openPdf->isChecked(),
            .openFolder = m_c.openFolder->isChecked(),
            .selectAll = m_c.selectAll->isChecked()};
}

bool WindowDocumentRunCaller::openFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool WindowDocumentRunCaller::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace irvalta::app

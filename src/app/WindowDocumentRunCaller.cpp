/*
 * Implements the document run's caller on the main window's controls held in `m_c`. It covers the
 * log, the "create" and "next" buttons, the cancel button and progress bar, the owners table with
 * its sending summary, and the check boxes that make up the run's choices. Busy state and yes/no
 * questions go through the base class's `holdWindow` and `ask`.
 */
#include "app/WindowDocumentRunCaller.h"

#include "app/FormMain.h"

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
    m_c.run.log->clear();
}

bool WindowDocumentRunCaller::askYesNo(const QString &question)
{
    return ask(question);
}

void WindowDocumentRunCaller::setBusy(bool busy)
{
    holdWindow(busy);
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
    m_c.run.cancel->setVisible(visible);
}

void WindowDocumentRunCaller::setProgressVisible(bool visible)
{
    // The bar restarts at 0 each time it is shown, so a previous run's position never shows before
    // the first `setProgress`.
    if (visible)
        m_c.run.progress->setValue(0);
    m_c.run.progress->setVisible(visible);
}

void WindowDocumentRunCaller::clearRecipients()
{
    // Zero rows empties the owners table; the sending summary is cleared with it so it does not
    // describe the old list.
    m_c.owners->setRowCount(0);
    m_c.sendingSummary->clear();
}

void WindowDocumentRunCaller::addRecipient(const RecipientRow &row)
{
    // Rows are added through the window rather than straight into `m_c.owners`.
    m_c.run.window->addRecipientRow(row);
}

document::DocumentRunChoices WindowDocumentRunCaller::choices()
{
    // The check boxes are read at the moment of the call, so a change made after the run starts is
    // not seen.
    return {.testMode = m_c.testDocument->isChecked(),
            .openPdf = m_c.openPdf->isChecked(),
            .openFolder = m_c.openFolder->isChecked(),
            .selectAll = m_c.selectAll->isChecked()};
}

bool WindowDocumentRunCaller::openFolder(const QString &path)
{
    // The path becomes a local file URL for the desktop's default handler; false means it could
    // not be opened.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool WindowDocumentRunCaller::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace irvalta::app

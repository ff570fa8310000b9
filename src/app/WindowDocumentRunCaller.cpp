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
    m_w.Memo1->clear();
}

void WindowDocumentRunCaller::appendLog(const QString &line)
{
    m_w.Memo1->appendPlainText(line);
}

void WindowDocumentRunCaller::showStatus(const QString &text)
{
    m_w.ShowStatus(text);
}

void WindowDocumentRunCaller::showMessage(const QString &text)
{
    m_w.m_prompts.message(&m_w, text);
}

void WindowDocumentRunCaller::showError(const QString &text)
{
    m_w.m_prompts.warning(&m_w, text);
}

bool WindowDocumentRunCaller::askYesNo(const QString &question)
{
    return m_w.m_prompts.askYesNo(&m_w, question);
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
    // Pending events run between owners: going back to step 1 (and
    // choosing another building), the slip template and the dialogs
    // (the slip-template dialog walks Edificio.DB and changes the
    // assignments) would change what the run is reading.
    for (QPushButton *button : {m_w.BitBtn4, m_w.Button1, m_w.Button2})
        button->setEnabled(!busy);
    m_w.Configurar1->setEnabled(!busy);
    m_w.Boletas1->setEnabled(!busy);
    m_w.Image3->setEnabled(!busy);
}

void WindowDocumentRunCaller::setCreateEnabled(bool enabled)
{
    m_w.BtnCrearInforme->setEnabled(enabled);
}

void WindowDocumentRunCaller::setNextEnabled(bool enabled)
{
    m_w.BtnSiguiente->setEnabled(enabled);
}

void WindowDocumentRunCaller::setCancelVisible(bool visible)
{
    m_w.BtnCancelarInforme->setVisible(visible);
}

void WindowDocumentRunCaller::setProgressVisible(bool visible)
{
    if (visible)
        m_w.ProgressBar2->setValue(0);
    m_w.ProgressBar2->setVisible(visible);
}

void WindowDocumentRunCaller::setProgress(int position, int maximum)
{
    m_w.ProgressBar2->setRange(0, maximum);
    m_w.ProgressBar2->setValue(position);
}

void WindowDocumentRunCaller::setTimeEstimate(const QString &text)
{
    m_w.LabelTimePDF->setText(text);
}

void WindowDocumentRunCaller::clearRecipients()
{
    m_w.LV1->setRowCount(0);
    m_w.LabelResumen->clear();
}

void WindowDocumentRunCaller::addRecipient(const RecipientRow &row)
{
    m_w.addRecipientRow(row);
}

void WindowDocumentRunCaller::processEvents()
{
    QCoreApplication::processEvents();
}

document::DocumentRunChoices WindowDocumentRunCaller::choices()
{
    return {.testMode = m_w.CBGenerarPrueba->isChecked(),
            .openPdf = m_w.CheckBoxVerPDF->isChecked(),
            .openFolder = m_w.CheckBoxAbrirCarpeta->isChecked(),
            .selectAll = m_w.CheckBox1->isChecked()};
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

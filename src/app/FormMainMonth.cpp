// "Archivo → Todos los consorcios…": the office's month in a dialog of its own.

#include "app/FormMain.h"

#include "app/MonthDialog.h"
#include "data/DataModule.h"

#include <QDir>

namespace irvalta::app {

void TFormMain::openMonth()
{
    // The dialog is modal to the window, and the window's runs must not be
    // working on a building's folder when the month's run claims it.
    if (!m_dm || !m_dm->DatabaseOK() || m_documentRunning || m_sendingRunning)
        return;
    auto *dialog = new MonthDialog(m_prompts, m_dm->DatabaseDir(), {documentsFolder(), QDir::currentPath()}, m_mail,
                                   this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace irvalta::app

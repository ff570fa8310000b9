// "Ver Boleta": the building's slip template filled for the settlement's
// first owner, in a preview window.

#include "app/FormMain.h"

#include "app/Prompts.h"
#include "app/SlipPreviewWindow.h"
#include "data/DataModule.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPreview.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace irvalta::app {

void TFormMain::Button1Click()
{
    if (!m_dm || m_state.BuildingIndex < 0 || m_documentRunning)
        return;
    lookUpSlipTemplate();
    const QString path = m_state.SlipTemplatePath;
    if (path.isEmpty()) {
        m_prompts.message(this, QStringLiteral("Falta definir el modelo de recibo a utilizar."));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_prompts.message(this, QStringLiteral("No se encuentró el archivo ") + path);
        return;
    }

    Button1->setEnabled(false);
    // Codes the filling refuses go to the progress log, as in a run.
    slip::SlipFilling filling(*m_dm, m_state, [this](const QString &line) { Memo1->appendPlainText(line); });
    QString error;
    std::optional<report::Document> document = slip::PreviewSlip(*m_dm, m_state, filling, path, error);
    if (document) {
        auto *preview = new SlipPreviewWindow(std::move(*document), this);
        preview->showMaximized();
    } else {
        m_prompts.message(this, error);
    }
    m_state.TemplateSettlementDataset = nullptr;
    Button1->setEnabled(true);
}

} // namespace irvalta::app

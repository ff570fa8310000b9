// "Ver Boleta": the building's slip template filled for the settlement's
// first owner, in a preview window.

#include "app/FormMain.h"

#include "app/Prompts.h"
#include "app/SlipPreviewWindow.h"
#include "data/DataModule.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPreview.h"
#include "templates/SlipTemplateFile.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace irvalta::app {

void TFormMain::showSlip()
{
    if (!m_dm || m_state.BuildingIndex < 0 || m_documentRunning)
        return;
    lookUpSlipTemplate();
    const QString path = m_state.SlipTemplatePath;
    if (const Status assigned = templates::checkAssignedTemplate(path); !assigned) {
        m_prompts.message(this, assigned.error());
        return;
    }

    m_showSlipButton->setEnabled(false);
    // Codes the filling refuses go to the progress log, as in a run.
    slip::SlipFilling filling(*m_dm, m_state, [this](const QString &line) { m_progressLog->appendPlainText(line); });
    Result<report::Document> document = slip::previewSlip(*m_dm, m_state, filling, path);
    if (document) {
        auto *preview = new SlipPreviewWindow(std::move(*document), this);
        preview->showMaximized();
    } else {
        m_prompts.message(this, document.error());
    }
    m_state.TemplateSettlementDataset = nullptr;
    m_showSlipButton->setEnabled(true);
}

} // namespace irvalta::app

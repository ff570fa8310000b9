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
    if (!m_dm || m_settlement.buildingCode.isEmpty() || m_documentRunning)
        return;
    lookUpSlipTemplate();
    const QString path = m_settlement.slipTemplatePath;
    if (const Status assigned = templates::checkAssignedTemplate(path); !assigned) {
        m_prompts.message(this, assigned.error());
        return;
    }

    m_showSlipButton->setEnabled(false);
    // Codes the filling refuses go to the progress log, as in a run.
    document::DocumentContext shown{m_settlement};
    slip::SlipFilling filling(*m_dm, shown, [this](const QString &line) { m_progressLog->appendPlainText(line); });
    Result<report::Document> document = slip::previewSlip(*m_dm, filling, path);
    if (document) {
        auto *preview = new SlipPreviewWindow(std::move(*document), this);
        preview->showMaximized();
    } else {
        m_prompts.message(this, document.error());
    }
    m_showSlipButton->setEnabled(true);
}

} // namespace irvalta::app

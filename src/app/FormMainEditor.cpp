// "Editar Boleta": the building's slip template in the template editor.

#include "app/FormMain.h"

#include "app/Prompts.h"
#include "app/TemplateEditor.h"
#include "data/DataModule.h"
#include "slip/SlipFilling.h"
#include "slip/TemplatePreview.h"
#include "templates/SlipTemplateFile.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace irvalta::app {

void TFormMain::editSlip()
{
    if (!m_dm || m_settlement.buildingCode.isEmpty() || m_documentRunning)
        return;
    // One editor at a time: two windows on one file would undo each other.
    if (TemplateEditor *open = findChild<TemplateEditor *>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    lookUpSlipTemplate();
    const QString path = m_settlement.slipTemplatePath;
    if (const Status assigned = templates::checkAssignedTemplate(path); !assigned) {
        m_prompts.message(this, assigned.error());
        return;
    }

    // "Vista previa" fills the edited template for the first owner of the
    // settlement shown now, as "Ver Boleta" does with the saved one.
    const qint32 building = m_settlement.building;
    const qint32 sheet = m_settlement.sheet;
    auto preview = [this, building, sheet](const templates::SlipTemplate &edited) -> Result<report::Document> {
        if (m_documentRunning)
            return Failure{QStringLiteral("Espere a que terminen los informes para ver la vista previa.")};
        if (m_settlement.building != building || m_settlement.sheet != sheet)
            return Failure{QStringLiteral("En la ventana principal se eligió otro consorcio o liquidación: la vista "
                                          "previa se hace con la liquidación elegida al abrir la boleta.")};
        document::DocumentContext shown{m_settlement};
        slip::SlipFilling filling(*m_dm, shown, [this](const QString &line) { m_progressLog->appendPlainText(line); });
        return slip::previewTemplate(*m_dm, filling, edited);
    };

    m_editSlipButton->setEnabled(false);
    TemplateEditor *editor = openTemplateEditor(
        path, m_editorPrompts ? *m_editorPrompts : dialogTemplateEditorPrompts(), this, preview);
    if (!editor) {
        m_editSlipButton->setEnabled(true);
        return;
    }
    // On closing, not on destruction: the editor also goes with this window,
    // whose members are gone by then.
    connect(editor, &TemplateEditor::closed, this, [this] { m_editSlipButton->setEnabled(!m_documentRunning); });
}

} // namespace irvalta::app

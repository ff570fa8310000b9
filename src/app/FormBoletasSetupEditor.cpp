// "Editar boleta" of the slip-template dialog: the chosen row's template in
// the template editor.

#include "app/FormBoletasSetup.h"

#include "app/Prompts.h"
#include "app/TemplateEditor.h"
#include "templates/SlipTemplateFile.h"

#include <QLineEdit>

namespace irvalta::app {

void TFormBoletasSetup::BtnEditarBoletaClick()
{
    // The path as shown, also when typed and not saved yet.
    const QString path = DBEditBoleta->text().trimmed();
    if (const Status assigned = templates::checkAssignedTemplate(path); !assigned) {
        m_prompts.message(this, assigned.error());
        return;
    }
    if (TemplateEditor *open = findChild<TemplateEditor *>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // No preview from here: it fills the slip for the settlement chosen in the
    // main window, which need not be this row's building.
    openTemplateEditor(path, m_editorPrompts ? *m_editorPrompts : dialogTemplateEditorPrompts(), this);
}

} // namespace irvalta::app

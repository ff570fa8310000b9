// "Editar boleta" and "Nueva boleta..." of the slip-template dialog: the
// chosen row's template in the template editor, and a new template for it
// made from a standard one.

#include "app/FormBoletasSetup.h"

#include "app/Prompts.h"
#include "app/TemplateEditor.h"
#include "data/DataModule.h"
#include "data/OfficeFolder.h"
#include "templates/SlipTemplateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace irvalta::app {

namespace {

// The office's own templates, in its folder: a relative path keeps the
// assignment valid when the office folder moves.
const QString kOfficeTemplates = QStringLiteral("Boletas");

// The new template's path in the office: the standard one's name with the
// building code, so that each building gets a copy of its own to change.
QString newTemplatePath(const QString &standardFile, int buildingCode)
{
    return kOfficeTemplates + QLatin1Char('/') + QFileInfo(standardFile).completeBaseName() + QLatin1Char(' ')
        + QString::number(buildingCode) + QStringLiteral(".QR2");
}

} // namespace

void TFormBoletasSetup::setTemplateFolders(const QString &officeFolder, const QString &standardFolder)
{
    m_officeFolder = officeFolder;
    m_standardFolder = standardFolder;
}

QString TFormBoletasSetup::templateFile(const QString &path) const
{
    return data::slipTemplateFile(m_officeFolder, m_standardFolder, path);
}

void TFormBoletasSetup::editTemplate()
{
    // The path as shown, also when typed and not saved yet.
    const QString path = templateFile(m_templateField->text().trimmed());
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

void TFormBoletasSetup::newTemplate()
{
    if (!m_dm || m_dm->IrvaMailer.isEmpty() || m_codes.isEmpty())
        return;
    const QString standard = m_prompts.chooseFileToOpen(
        this, m_standardFolder, QStringLiteral("Archivos QR2 (*.QR2);;Todos los archivos (*.*)"),
        QStringLiteral("QR2"));
    if (standard.isEmpty())
        return;
    const Result<templates::SlipTemplate> loaded = templates::loadTemplate(standard);
    if (!loaded) {
        m_prompts.message(this, loaded.error());
        return;
    }
    const QString path = newTemplatePath(standard, m_dm->IrvaMailer.asInteger(QStringLiteral("CONSORCIO")));
    if (path.size() > kMaxPathLength) {
        m_prompts.message(this, tooLongMessage(path));
        return;
    }
    const QString file = data::officePath(m_officeFolder, path);
    if (QFileInfo::exists(file)
        && !m_prompts.askYesNo(this,
                               QStringLiteral("Ya existe el archivo %1.\r\n¿Desea reemplazarlo por una copia de %2?")
                                   .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(standard))))
        return;
    if (!QDir().mkpath(QFileInfo(file).path())) {
        m_prompts.message(
            this,
            QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(QFileInfo(file).path())));
        return;
    }
    if (const Status saved = templates::saveTemplate(loaded.value(), file); !saved) {
        m_prompts.message(this, saved.error());
        return;
    }
    // A pending typed path gives way to the new template.
    if (editing())
        m_dm->IrvaMailer.cancel();
    assignPath(path);
    editTemplate();
}

} // namespace irvalta::app

/*
 * Previews an unsaved template by saving it into a temporary folder and handing the saved file's
 * path to previewSlip.
 */
#include "slip/TemplatePreview.h"

#include "slip/SlipPreview.h"
#include "templates/SlipTemplateFile.h"

#include <QTemporaryDir>

namespace irvalta::slip {

Result<report::Document> previewTemplate(data::TDM1 &dm, SlipFilling &filling,
                                         const templates::SlipTemplate &slipTemplate)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return Failure{QStringLiteral("No se pudo crear una carpeta temporal para la vista previa: ")
                       + dir.errorString()};
    const QString path = dir.filePath(QStringLiteral("Vista previa.QR2"));
    if (const Status saved = templates::saveTemplate(slipTemplate, path); !saved)
        return Failure{saved.error()};
    // The temporary folder and its file stay on disk until this function returns, so they last
    // through the whole previewSlip call.
    return previewSlip(dm, filling, path);
}

} // namespace irvalta::slip

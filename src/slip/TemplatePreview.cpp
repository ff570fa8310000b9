#include "slip/TemplatePreview.h"

#include "slip/SlipPreview.h"
#include "templates/SlipTemplateFile.h"

#include <QTemporaryDir>

namespace irvalta::slip {

std::optional<report::Document> PreviewTemplate(data::TDM1 &dm, data::MainState &state, SlipFilling &filling,
                                                const templates::SlipTemplate &slipTemplate, QString &error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        error = QStringLiteral("No se pudo crear una carpeta temporal para la vista previa: ") + dir.errorString();
        return std::nullopt;
    }
    const QString path = dir.filePath(QStringLiteral("Vista previa.QR2"));
    if (const QString e = templates::saveTemplate(slipTemplate, path); !e.isEmpty()) {
        error = e;
        return std::nullopt;
    }
    return PreviewSlip(dm, state, filling, path, error);
}

} // namespace irvalta::slip

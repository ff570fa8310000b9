#pragma once

#include "report/Document.h"
#include "templates/SlipTemplate.h"
#include "util/Result.h"

#include <QString>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::slip {

class SlipFilling;

// The template being edited, filled for the selected settlement's first
// owner exactly as "Ver Boleta" shows a saved one (previewSlip): it is
// written to a temporary file and loaded from there by the document run's
// own loader, so the preview also proves that the file the editor would
// save loads where it is used. A failure (Spanish) says why it cannot be
// made.
Result<report::Document> previewTemplate(data::TDM1 &dm, SlipFilling &filling,
                                         const templates::SlipTemplate &slipTemplate);

} // namespace irvalta::slip

#pragma once

#include "report/Document.h"
#include "util/Result.h"

#include <QString>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::slip {

class SlipFilling;

// The slip of the selected settlement as "Ver Boleta" shows it: the template
// at `path` laid out on its own page by the report engine, filled by
// `filling` through the same band hook as the document run.
//
// Which owner: the settlement table must stand on the selected settlement
// (as choosing a building leaves it); the owner is the first owner's row of
// that settlement (the rows the document run walks), on which Liquidacion is
// positioned while the slip is laid out. The filling keeps the template's own
// dataset, filtered to that row (ReportDesignerDialog1AfterReportLoaded), for
// as long as the layout runs.
// A settlement without owners' rows shows the template as designed, its data
// fields empty.
//
// Afterwards Liquidacion is unfiltered (as the document run leaves it) and
// the filling keeps no dataset: the template's dataset lives only inside this
// call. A failure is a Spanish message: a file that is not a
// template names the file; a table or layout failure gives its own message.
Result<report::Document> previewSlip(data::TDM1 &dm, SlipFilling &filling, const QString &path);

} // namespace irvalta::slip

#pragma once

#include "report/Document.h"
#include "templates/SlipTemplate.h"

namespace irvalta::templates {

// The editor's picture of one band: its components laid out by the report
// engine exactly as they print (fonts, alignment, wrapping, bar codes,
// images, clipping to the band), but at their designed places: a page of
// the template's printable width with the band at its top-left corner, so
// coordinates are band millimetres.
//
// What prints empty is shown by a grey stand-in in the component's font, so
// that it can be seen and picked: a data field shows its field's name, an
// empty memo or label its own name. Auto size is not applied: the editor
// shows the designed box.
report::Page designBand(const SlipTemplate &slipTemplate, int band);

// The component as the design shows it (the stand-ins above).
Component designComponent(const Component &component);

} // namespace irvalta::templates

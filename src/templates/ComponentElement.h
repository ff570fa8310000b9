#pragma once

#include "report/Element.h"
#include "templates/SlipTemplate.h"

namespace irvalta::templates {

// The report engine's element of a component: its box, content and style
// as printed. The slip's section places these in its bands, and the
// editor's design lays them out the same way, so both show one drawing.
report::Element toElement(const Component &component);

} // namespace irvalta::templates

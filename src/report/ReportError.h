#pragma once

#include "util/Error.h"

namespace irvalta::report {

// A fault in a report definition found while laying it out (an expression
// that does not parse, a sub-detail band without rows). The message names
// the section, the band and the element. Layout throws it; the caller shows
// the message and ends its run.
class ReportError : public Error {
public:
    using Error::Error;
};

} // namespace irvalta::report

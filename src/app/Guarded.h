#pragma once

#include "data/DataError.h"

#include <QString>

namespace irvalta::app {

// Runs a handler's table work; a failure of the table layer goes to `show`
// as its message instead of escaping the event loop. False when it failed.
template <typename Work, typename Show>
bool guarded(Work &&work, Show &&show)
{
    try {
        work();
        return true;
    } catch (const data::DataError &error) {
        show(error.message());
        return false;
    }
}

} // namespace irvalta::app

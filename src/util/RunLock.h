#pragma once

#include "util/Result.h"

#include <QString>
#include <memory>

namespace irvalta {

// One settlement folder's claim by the run that writes into it: the
// documents run and the sending run both take it, so that two processes
// (two windows, a window and irvalta-cli, two scheduled runs) never make
// the same PDFs or mail the same owners at once.
//
// The claim is the system's lock on the file "Irvalta.lock" in the folder
// (flock; LockFileEx on Windows), which the system lets go when the process
// ends, however it ends. The file itself stays, holding the process number
// and the time the claim was taken, so that a refused run can say who holds
// it. Within one process the claim is shared: irvalta-cli's send holds it
// across the documents run and the sending run that follows.
class RunLock {
public:
    // The claim on `folder` (which must exist), or why not: another process
    // holds it, or the lock file cannot be made.
    static Result<RunLock> take(const QString &folder);

    static QString fileName();

private:
    struct Held;
    explicit RunLock(std::shared_ptr<Held> held) : m_held(std::move(held)) {}
    std::shared_ptr<Held> m_held;
};

} // namespace irvalta

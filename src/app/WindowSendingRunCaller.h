#pragma once

#include "app/WindowRunCaller.h"
#include "mail/SendingRun.h"

namespace irvalta::app {

extern template class WindowRunCaller<mail::SendingRunCaller, SendingRunControls>;

// The sending run's caller in the main window: step 3's controls, the
// status bar and step 2's log. Leaves the busy state, "Cancelar envío" and
// the progress included, if the run left it on.
class WindowSendingRunCaller : public WindowRunCaller<mail::SendingRunCaller, SendingRunControls> {
public:
    using WindowRunCaller::WindowRunCaller;
    ~WindowSendingRunCaller() override;

    std::optional<QString> promptText(const QString &title, const QString &label, const QString &initial) override;
    void enterBusy(int maximum) override;
    void leaveBusy() override;
    bool confirm(const QString &question) override;
    void noteOwner(const QString &code, const QString &note) override;
    void showCounts(const QString &text) override;
};

} // namespace irvalta::app

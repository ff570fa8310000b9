#pragma once

#include "app/RunControls.h"
#include "mail/SendingRun.h"

namespace irvalta::app {

// The sending run's caller in the main window: step 3's controls, the
// status bar and step 2's log. Leaves the busy state, if the run left it
// on, when it goes.
class WindowSendingRunCaller : public mail::SendingRunCaller {
public:
    explicit WindowSendingRunCaller(SendingRunControls controls) : m_c(std::move(controls)) {}
    ~WindowSendingRunCaller() override;

    void appendLog(const QString &line) override;
    void showStatus(const QString &text) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    std::optional<QString> promptText(const QString &title, const QString &label, const QString &initial) override;
    void enterBusy(int maximum) override;
    void setProgress(int position, int maximum) override;
    void setTimeEstimate(const QString &text) override;
    void leaveBusy() override;
    void processEvents() override;
    bool confirm(const QString &question) override;
    void noteOwner(const QString &code, const QString &note) override;
    void showCounts(const QString &text) override;

private:
    // Everything that would change what the run reads, or start another
    // run, waits until it ends; "Cancelar envío" stays.
    void setControlsEnabled(bool enabled);

    SendingRunControls m_c;
    bool m_busy = false;
};

} // namespace irvalta::app

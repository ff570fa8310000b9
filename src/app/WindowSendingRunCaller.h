#pragma once

#include "mail/SendingRun.h"

namespace irvalta::app {

class TFormMain;

// The sending run's caller in the main window: step 3's controls, the
// status bar and step 2's log. Leaves the busy state, if the run left it
// on, when it goes.
class WindowSendingRunCaller : public mail::SendingRunCaller {
public:
    explicit WindowSendingRunCaller(TFormMain &w) : m_w(w) {}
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

    TFormMain &m_w;
    bool m_busy = false;
};

} // namespace irvalta::app

#pragma once

#include "app/RunControls.h"

#include <QString>

#include <utility>

namespace irvalta::app {

// What the two runs' callers in the main window do alike with the controls
// every run has (`Controls::run`): the log, the status bar, the messages, the
// progress, the estimate and the busy state. `Caller` is the run's interface;
// the members are made for both runs in WindowRunCaller.cpp. Leaves the busy
// state, if the run left it on, when it goes.
template <typename Caller, typename Controls>
class WindowRunCaller : public Caller {
public:
    explicit WindowRunCaller(Controls controls) : m_c(std::move(controls)) {}
    ~WindowRunCaller() override;

    void appendLog(const QString &line) override;
    void showStatus(const QString &text) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    void setProgress(int position, int maximum) override;
    void setTimeEstimate(const QString &text) override;
    void processEvents() override;

protected:
    // The hourglass cursor while busy, and the held controls disabled.
    void holdWindow(bool busy);
    bool busy() const { return m_busy; }
    // A question with the buttons Yes and No; true is Yes.
    bool ask(const QString &question);

    Controls m_c;

private:
    bool m_busy = false;
};

} // namespace irvalta::app

#pragma once

#include "app/RunControls.h"
#include "document/DocumentRun.h"

namespace irvalta::app {

// The document run's caller in the main window: step 2's controls, the
// status bar and the owners list of step 3. Leaves the busy state, if the
// run left it on, when it goes.
class WindowDocumentRunCaller : public document::DocumentRunCaller {
public:
    explicit WindowDocumentRunCaller(DocumentRunControls controls) : m_c(std::move(controls)) {}
    ~WindowDocumentRunCaller() override { setBusy(false); }

    void clearLog() override;
    void appendLog(const QString &line) override;
    void showStatus(const QString &text) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void setBusy(bool busy) override;
    void setCreateEnabled(bool enabled) override;
    void setNextEnabled(bool enabled) override;
    void setCancelVisible(bool visible) override;
    void setProgressVisible(bool visible) override;
    void setProgress(int position, int maximum) override;
    void setTimeEstimate(const QString &text) override;
    void clearRecipients() override;
    void addRecipient(const RecipientRow &row) override;
    void processEvents() override;
    document::DocumentRunChoices choices() override;
    bool openFolder(const QString &path) override;
    bool openFile(const QString &path) override;

private:
    DocumentRunControls m_c;
    bool m_busy = false;
};

} // namespace irvalta::app

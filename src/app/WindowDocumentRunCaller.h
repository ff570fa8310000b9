#pragma once

#include "app/WindowRunCaller.h"
#include "document/DocumentRun.h"

namespace irvalta::app {

extern template class WindowRunCaller<document::DocumentRunCaller, DocumentRunControls>;

// The document run's caller in the main window: step 2's controls, the
// status bar and the owners list of step 3.
class WindowDocumentRunCaller : public WindowRunCaller<document::DocumentRunCaller, DocumentRunControls> {
public:
    using WindowRunCaller::WindowRunCaller;

    void clearLog() override;
    bool askYesNo(const QString &question) override;
    void setBusy(bool busy) override;
    void setCreateEnabled(bool enabled) override;
    void setNextEnabled(bool enabled) override;
    void setCancelVisible(bool visible) override;
    void setProgressVisible(bool visible) override;
    void clearRecipients() override;
    void addRecipient(const RecipientRow &row) override;
    document::DocumentRunChoices choices() override;
    bool openFolder(const QString &path) override;
    bool openFile(const QString &path) override;
};

} // namespace irvalta::app

#pragma once

#include "document/DocumentRun.h"

#include <QList>

namespace irvalta::document {

// A document run's caller with nobody at a window (irvalta-cli, the office's
// month): the controls are not there, a question is answered No and said so,
// and the owners list is kept for the sending run.
class UnattendedCaller : public DocumentRunCaller {
public:
    void clearLog() override {}
    void showStatus(const QString &) override {}
    bool askYesNo(const QString &question) override
    {
        tellAnswer(QString(question).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QStringLiteral(" No"));
        return false;
    }
    void setBusy(bool) override {}
    void setCreateEnabled(bool) override {}
    void setNextEnabled(bool) override {}
    void setCancelVisible(bool) override {}
    void setProgressVisible(bool) override {}
    void clearRecipients() override { rows.clear(); }
    void addRecipient(const RecipientRow &row) override { rows.append(row); }

    QList<RecipientRow> rows;

protected:
    // Where a question and its answer go, on one line: the log unless the
    // caller has a better place.
    virtual void tellAnswer(const QString &line) { appendLog(line); }
};

} // namespace irvalta::document

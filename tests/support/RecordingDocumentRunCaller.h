#pragma once

#include "document/DocumentRun.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

// A document run caller for tests: every control as the run leaves it, and
// the order of what it was told; questions get `answer`.
class RecordingDocumentRunCaller : public irvalta::document::DocumentRunCaller {
public:
    void clearLog() override { log.clear(); }
    void appendLog(const QString &line) override { log.append(line); }
    void showStatus(const QString &text) override { status = text; }
    void showMessage(const QString &text) override { messages.append(text); }
    bool askYesNo(const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    void setBusy(bool on) override
    {
        busy = on;
        busyChanges.append(on);
    }
    void setCreateEnabled(bool enabled) override { createEnabled = enabled; }
    void setNextEnabled(bool enabled) override { nextEnabled = enabled; }
    void setCancelVisible(bool visible) override { cancelVisible = visible; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setProgress(int position, int max) override
    {
        positions.append(position);
        maximum = max;
    }
    void setTimeEstimate(const QString &text) override
    {
        estimate = text;
        if (!text.isEmpty())
            estimates.append(text);
    }
    void clearRecipients() override { rows.clear(); }
    void addRecipient(const irvalta::RecipientRow &row) override { rows.append(row); }
    void processEvents() override
    {
        if (onEvents)
            onEvents();
    }
    irvalta::document::DocumentRunChoices choices() override { return boxes; }
    bool openFolder(const QString &path) override
    {
        opened.append(QStringLiteral("folder ") + path);
        return canOpen;
    }
    bool openFile(const QString &path) override
    {
        opened.append(QStringLiteral("file ") + path);
        return canOpen;
    }

    // The log without the time of day in front of the lines that have one.
    QStringList untimedLog() const
    {
        static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}"));
        QStringList out;
        for (QString line : log)
            out.append(line.remove(time));
        return out;
    }

    QStringList log, messages, questions, opened, estimates;
    QString status, estimate;
    QList<irvalta::RecipientRow> rows;
    QList<int> positions;
    QList<bool> busyChanges;
    int maximum = -1;
    irvalta::document::DocumentRunChoices boxes; // the check boxes, as the run finds them when it asks
    bool canOpen = true;                         // a file manager and a PDF viewer can be started
    bool answer = false;
    bool busy = false, createEnabled = true, nextEnabled = false, cancelVisible = false, progressVisible = false;
    std::function<void()> onEvents;
};

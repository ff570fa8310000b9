/*
 * Replaces the sending run's window with a log. Each call becomes one "what: text" entry in
 * events, in the order the run made them. A test can react to each entry as it arrives through
 * onEvent. It also decides what the run's prompt and confirmations return.
 */
#pragma once

#include "mail/SendingRun.h"

#include <QStringList>
#include <functional>
#include <optional>

// A sending run caller for tests: records every call in order, as
// "what: text"; the test prompt gets `answer`, questions `confirmAnswer`.
class RecordingSendingRunCaller : public irvalta::mail::SendingRunCaller {
public:
    QStringList events;
    // No value means the user cancelled the prompt.
    std::optional<QString> answer;
    bool confirmAnswer = true;
    // Called after the entry is appended, so the handler already sees it at the end of events.
    std::function<void(const QString &event)> onEvent;
    // processEvents is counted but never recorded in events.
    std::function<void()> onProcessEvents;
    int processEventsCalls = 0;

    void appendLog(const QString &line) override { record(QStringLiteral("log: ") + line); }
    void showStatus(const QString &text) override { record(QStringLiteral("status: ") + text); }
    void showMessage(const QString &text) override { record(QStringLiteral("message: ") + text); }
    void showError(const QString &text) override { record(QStringLiteral("error: ") + text); }
    std::optional<QString> promptText(const QString &title, const QString &label, const QString &initial) override
    {
        record(QStringLiteral("prompt: ") + title + QStringLiteral(" | ") + label + QStringLiteral(" | ") + initial);
        return answer;
    }
    void enterBusy(int maximum) override { record(QStringLiteral("busy: ") + QString::number(maximum)); }
    // Only the position is recorded; the maximum is dropped.
    void setProgress(int position, int) override { record(QStringLiteral("progress: ") + QString::number(position)); }
    void setTimeEstimate(const QString &text) override { record(QStringLiteral("estimate: ") + text); }
    void leaveBusy() override { record(QStringLiteral("idle")); }
    bool confirm(const QString &question) override
    {
        record(QStringLiteral("confirm: ") + question);
        return confirmAnswer;
    }
    void noteOwner(const QString &code, const QString &note) override
    {
        record(QStringLiteral("note: ") + code + QStringLiteral(": ") + note);
    }
    void showCounts(const QString &text) override { record(QStringLiteral("counts: ") + text); }
    void processEvents() override
    {
        ++processEventsCalls;
        if (onProcessEvents)
            onProcessEvents();
    }

private:
    // Every recorded call goes through here, which keeps events and onEvent in step.
    void record(const QString &event)
    {
        events.append(event);
        if (onEvent)
            onEvent(event);
    }
};

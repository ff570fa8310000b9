/*
 * Forwards page log lines to the run's caller, and with a layout memo also queues each line to be
 * replayed wherever shared pages are reused.
 */
#include "document/DocumentContext.h"

#include "report/CompositeReport.h"
#include "util/RunCaller.h"

namespace irvalta::document {

void PageLog::append(const QString &line)
{
    if (!m_caller)
        return;
    m_caller->appendLog(line);
    if (m_memo)
        m_memo->redoOnReuse([caller = m_caller, line] { caller->appendLog(line); });
}

void PageLog::appendOnce(const QString &line)
{
    if (!m_caller || m_notices.contains(line))
        return;
    m_notices.insert(line);
    append(line);
}

void PageLog::open(RunCaller *caller, report::LayoutMemo *memo)
{
    m_caller = caller;
    m_memo = memo;
    // Open and close both forget the notices, so each run writes them once.
    m_notices.clear();
}

} // namespace irvalta::document

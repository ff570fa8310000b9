/*
 * Runs the month of generate and send from the command line. parseMonthArguments reads --all or
 * --buildings together with --out and --summary, and keeps the first usage error. runMonth plans
 * the chosen buildings and gives a MonthProgress to month::MonthRun as its caller. After the run
 * it prints the summary table, writes the CSV when asked and sets the exit code. MonthProgress
 * keeps the current building's head, the latest estimate and the width last drawn, so each redraw
 * on a terminal overwrites the previous one after a carriage return.
 */
#include "MonthCommand.h"

#include "Options.h"

#include <QDir>

#include <algorithm>

namespace irvalta::cli {
namespace {

using month::BuildingSummary;
using month::PlannedBuilding;

constexpr int kBarWidth = 20;

QString bar(int position, int maximum)
{
    // Example: position 3 of 8 fills 3*20/8 = 7 cells, "[#######-------------]". A maximum of 0
    // draws an empty bar, and the clamp keeps a position past the maximum at 20 cells.
    const int filled = maximum > 0 ? std::clamp(position * kBarWidth / maximum, 0, kBarWidth) : 0;
    return u'[' + QString(filled, u'#') + QString(kBarWidth - filled, u'-') + u']';
}

// "12 ABRIL 2024: 10 PDF, 8 enviados, 2 ya enviados" or the error.
QString outcomeText(const BuildingSummary &row, month::MonthTask task)
{
    if (!row.done())
        return QStringLiteral("ERROR: ") + row.error;
    QString text = QStringLiteral("%1 de %2 PDF").arg(row.documents).arg(row.owners);
    if (task == month::MonthTask::Send)
        text += QStringLiteral(", %1 enviados, %2 ya enviados").arg(row.sent).arg(row.alreadySent);
    if (!row.note.isEmpty())
        text += QStringLiteral(" (") + row.note + u')';
    return text;
}

// One line per building. On a terminal the line is redrawn as the owners
// go, with the bar and the estimate for the whole month; otherwise (a
// scheduled run, a pipe) it is written once, when the building ends.
class MonthProgress : public month::MonthRunCaller {
public:
    MonthProgress(QTextStream &out, month::MonthTask task, bool terminal)
        : m_out(out), m_task(task), m_terminal(terminal)
    {}

    void buildingStarted(int index, int count, const PlannedBuilding &building) override
    {
        // The index is padded to the digits of the count, so with 12 buildings the third shows as
        // "[ 3/12]" and the heads line up.
        m_head = QStringLiteral("[%1/%2] %3 %4")
                     .arg(index + 1, QString::number(count).size())
                     .arg(count)
                     .arg(building.code, building.name.trimmed());
        if (!building.settlementName.isEmpty())
            m_head += QStringLiteral(", ") + building.settlementName;
        // A building starts with no estimate until monthEstimate gives one, so the previous
        // building's estimate is never shown with it.
        m_estimate.clear();
        // bar(0, 1) draws the empty bar before the first owner is reported.
        redraw(bar(0, 1));
    }
    void ownerProgress(int position, int maximum) override
    {
        redraw(QStringLiteral("%1 %2/%3").arg(bar(position, maximum)).arg(position).arg(maximum));
    }
    void monthEstimate(const QString &text) override { m_estimate = text; }
    void buildingFinished(const BuildingSummary &row) override
    {
        QString line = m_head + QStringLiteral(": ") + outcomeText(row, m_task);
        if (!m_estimate.isEmpty() && m_terminal)
            line += QStringLiteral("  ") + m_estimate;
        // On a terminal the carriage return and the padding to m_shown cover the progress line
        // just drawn. Elsewhere no progress was drawn, and the estimate follows a period instead.
        if (m_terminal)
            line = u'\r' + line.leftJustified(m_shown);
        else if (!m_estimate.isEmpty())
            line += QStringLiteral(". ") + m_estimate;
        m_out << line << Qt::endl;
        // After the newline the next line starts blank, so there is nothing left to cover.
        m_shown = 0;
    }

private:
    void redraw(const QString &progress)
    {
        // Off a terminal nothing is drawn until buildingFinished writes the finished line.
        if (!m_terminal)
            return;
        QString line = m_head + QStringLiteral("  ") + progress;
        if (!m_estimate.isEmpty())
            line += QStringLiteral("  ") + m_estimate;
        // Spaces over what is left of a longer line drawn before.
        const qsizetype length = line.size();
        m_out << u'\r' << line.leftJustified(m_shown);
        // Flushed at once, because no newline ends a progress line.
        m_out.flush();
        m_shown = length;
    }

    QTextStream &m_out;
    month::MonthTask m_task;
    bool m_terminal;
    QString m_head;
    QString m_estimate;
    qsizetype m_shown = 0;
};

} // namespace

MonthArguments parseMonthArguments(const QString &command, const QStringList &arguments)
{
    MonthArguments month;
    // The prefix test also catches "--buildings=12,27". With neither option the result only has
    // requested false, and nothing else is read.
    month.requested = arguments.contains(QStringLiteral("--all"))
        || std::any_of(arguments.begin(), arguments.end(),
                       [](const QString &a) { return a.startsWith(QStringLiteral("--buildings")); });
    if (!month.requested)
        return month;
    bool all = false;
    QString buildings;
    // The loop stops at the first usage error, and the checks after it leave that error in place.
    for (int i = 0; i < arguments.size() && month.error.isEmpty(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--all"))
            all = true;
        else if (!takeOption(arguments, &i, QStringLiteral("--buildings"), &buildings, &month.error)
                 && !takeOption(arguments, &i, QStringLiteral("--out"), &month.outFolder, &month.error)
                 && !takeOption(arguments, &i, QStringLiteral("--summary"), &month.summaryFile, &month.error))
            month.error = QStringLiteral("%1: argumento inesperado %2 con --all o --buildings").arg(command, a);
    }
    if (month.error.isEmpty() && all && !buildings.isEmpty())
        month.error = QStringLiteral("%1: --all y --buildings no van juntos").arg(command);
    // Example: "12,27,,38" gives 12, 27 and 38, with empty parts dropped and each code trimmed.
    month.buildings = buildings.split(u',', Qt::SkipEmptyParts);
    for (QString &code : month.buildings)
        code = code.trimmed();
    if (month.error.isEmpty() && !all && month.buildings.isEmpty())
        month.error = QStringLiteral("%1: --buildings necesita los códigos de los consorcios, por ejemplo 12,27,38").arg(command);
    return month;
}

int runMonth(data::TDM1 &dm, month::MonthTask task, const MonthArguments &arguments, const MonthSettings &settings,
             QTextStream &out, QTextStream &err, bool terminal)
{
    // An empty plan fails before any run starts.
    const QList<PlannedBuilding> month = month::planMonth(dm, arguments.buildings);
    if (month.isEmpty()) {
        err << QStringLiteral("No hay consorcios en la lista de consorcios.") << Qt::endl;
        return 1;
    }
    MonthProgress progress(out, task, terminal);
    month::MonthRun run(progress, dm, settings.places, settings.notice, settings.mail);
    const QList<BuildingSummary> rows = run.run(task, month);
    // A blank line ends the last building line before the summary table.
    out << Qt::endl;
    for (const QString &line : month::summaryTable(rows))
        out << line << '\n';
    out.flush();
    bool summaryKept = true;
    if (!arguments.summaryFile.isEmpty()) {
        // A CSV that cannot be written makes the exit code 1 even when every building was done.
        if (const Status written = month::writeSummaryCsv(arguments.summaryFile, rows); !written) {
            err << written.error() << Qt::endl;
            summaryKept = false;
        }
    }
    const qsizetype failed = std::count_if(rows.begin(), rows.end(), [](const auto &row) { return !row.done(); });
    if (failed > 0)
        err << QStringLiteral("%1 de %2 consorcios no se pudieron completar.").arg(failed).arg(rows.size()) << Qt::endl;
    return failed == 0 && summaryKept ? 0 : 1;
}

} // namespace irvalta::cli

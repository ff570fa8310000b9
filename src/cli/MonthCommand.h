#pragma once

#include "month/MonthRun.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace irvalta::cli {

// The month's options of generate and send: --all, or --buildings 12,27,38,
// with --out DIR and --summary FILE.
struct MonthArguments {
    bool requested = false; // --all or --buildings given
    QStringList buildings;  // empty with --all
    QString outFolder;
    QString summaryFile;
    QString error;          // a usage error
};

// Whether `arguments` ask for the month, and its options; any other option
// beside --all or --buildings is a usage error.
MonthArguments parseMonthArguments(const QString &command, const QStringList &arguments);

// What the month's run reads besides the tables.
struct MonthSettings {
    month::MonthPlaces places;
    data::ConsumerNotice notice = data::defaultConsumerNotice();
    mailsettings::MailSettings mail{}; // the stored account, for send
};

// Runs the month of the chosen buildings, showing one line per building (a
// bar and the month's estimate redrawn on a terminal, a plain line
// otherwise), then the summary table; the CSV when asked. 0 when every
// building was done and the summary kept.
int runMonth(data::TDM1 &dm, month::MonthTask task, const MonthArguments &arguments, const MonthSettings &settings,
             QTextStream &out, QTextStream &err, bool terminal);

} // namespace irvalta::cli

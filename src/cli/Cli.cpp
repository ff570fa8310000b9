#include "Cli.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "util/Date.h"

#include <memory>

namespace irvalta::cli {

namespace {

struct Context {
    QString databaseDir;  // --db; empty: "Irva" or Tablas, as the program finds them
    QTextStream &out;
    QTextStream &err;

    // Opens the administration database as the program does at start-up;
    // null after reporting why it could not.
    std::unique_ptr<data::TDM1> openDatabase()
    {
        data::TDM1::Options options;
        options.databaseDir = databaseDir;
        QStringList messages;
        auto dm = std::make_unique<data::TDM1>(options, [&](const QString &m) { messages.append(m); });
        dm->DataModuleCreate();
        if (dm->DatabaseOK())
            return dm;
        for (QString m : messages)
            err << m.replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
        err << QStringLiteral("El programa se cerrará.") << Qt::endl;
        return nullptr;
    }
};

struct Command {
    const char *name;
    const char *arguments;
    const char *summary;
    int (*run)(Context &context, const QStringList &arguments);
};

// One line per listed building: code, name as stored, and its latest
// settlement's name and due date, or "No hay datos"; fields separated by tabs.
int buildings(Context &context, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        context.err << QStringLiteral("buildings takes no arguments") << Qt::endl;
        return 2;
    }
    const auto dm = context.openDatabase();
    if (!dm)
        return 1;
    for (const data::BuildingEntry &b : data::ListBuildings(dm->Edificios)) {
        context.out << b.code << '\t' << b.name << '\t';
        const data::LastSettlement s = data::FindLastSettlement(dm->CtaEdificio, b.code);
        if (s.found)
            context.out << s.description << '\t' << dates::toText(s.dueDate);
        else
            context.out << QStringLiteral("No hay datos");
        context.out << '\n';
    }
    context.out.flush();
    return 0;
}

const Command kCommands[] = {
    {"buildings", "", "list the buildings and the latest settlement of each", buildings},
};

void usage(QTextStream &s)
{
    s << QStringLiteral("usage: irvalta-cli [--db DIR] COMMAND [ARGS...]\n\n"
                        "  --db DIR   the folder of the administration tables; without it, the\n"
                        "             location \"Irva\" of Irvalta.ini in the working folder, or\n"
                        "             the folder Tablas beside the program\n\n"
                        "commands:\n");
    for (const Command &c : kCommands)
        s << QStringLiteral("  %1 %2").arg(QLatin1String(c.name), QLatin1String(c.arguments)).leftJustified(24)
          << QLatin1String(c.summary) << '\n';
    s.flush();
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Context context{{}, out, err};
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--db")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                err << QStringLiteral("--db needs a folder") << Qt::endl;
                return 2;
            }
            context.databaseDir = arguments[++i];
        } else if (a.startsWith(QLatin1String("--db="))) {
            context.databaseDir = a.mid(5);
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage(out);
            return 0;
        } else if (a.startsWith(QLatin1Char('-'))) {
            err << QStringLiteral("unknown option %1").arg(a) << Qt::endl;
            usage(err);
            return 2;
        } else {
            break;
        }
    }
    if (i >= arguments.size()) {
        usage(err);
        return 2;
    }
    for (const Command &c : kCommands) {
        if (arguments[i] == QLatin1String(c.name)) {
            try {
                return c.run(context, arguments.mid(i + 1));
            } catch (const data::DataError &e) {
                // A table error ends the command with its message.
                err << e.message() << Qt::endl;
                return 1;
            }
        }
    }
    err << QStringLiteral("unknown command %1").arg(arguments[i]) << Qt::endl;
    usage(err);
    return 2;
}

} // namespace irvalta::cli

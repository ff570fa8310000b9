/*
 * Command-line front end for makedb: it builds the described tables into a folder. It exits 2 on a
 * wrong argument count, 1 with the error on stderr, and 0 on success.
 */
#include "MakeDb.h"

#include <QCoreApplication>
#include <QTextStream>

// makedb DESCRIPTION_FILE OUTPUT_DIR
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: makedb DESCRIPTION_FILE OUTPUT_DIR\n";
        return 2;
    }
    const irvalta::Status built = irvalta::makedb::buildFromFile(args[1], args[2]);
    if (!built) {
        err << "makedb: " << built.error() << '\n';
        return 1;
    }
    return 0;
}

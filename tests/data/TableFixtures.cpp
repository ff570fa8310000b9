/*
 * Builds test tables from makedb description text. table() writes a "table", a "key" and one
 * "field" line per field, parses that in memory, and appends the given rows unchanged; each row
 * must have one value per field. buildTable() writes a whole description to disk, and day() turns
 * a calendar date into the program's day count.
 */
#include "TableFixtures.h"

#include "MakeDb.h"
#include "util/Date.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using irvalta::data::TableData;

namespace fixtures {

TableData table(const QString &name, const QStringList &fields, int keyFields, const QList<QList<QVariant>> &rows)
{
    QString description = QStringLiteral("table %1\nkey %2\n").arg(name).arg(keyFields);
    for (const QString &field : fields)
        description += QStringLiteral("field ") + field + u'\n';
    const auto parsed = irvalta::makedb::parseDescription(description, name);
    if (!parsed)
        qFatal("%s", qPrintable(parsed.error()));
    TableData t = parsed->tables.constFirst().table;
    for (const QList<QVariant> &row : rows) {
        Q_ASSERT(row.size() == t.fields.size());
        t.rows.append(row);
    }
    return t;
}

QString buildTable(const QString &description, const QString &file)
{
    // The temporary root lives until program exit; the counter gives each call its own folder, so
    // the third call writes into "3".
    static QTemporaryDir root;
    static int count = 0;
    const QString dir = root.filePath(QString::number(++count));
    const irvalta::Status built = irvalta::makedb::buildFromText(description, dir);
    if (!built)
        qFatal("%s", qPrintable(built.error()));
    return QDir(dir).filePath(file);
}

double day(int d, int m, int y)
{
    return irvalta::dates::fromQDate(QDate(y, m, d));
}

} // namespace fixtures

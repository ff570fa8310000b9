#include "TableFixtures.h"

#include "MakeDb.h"
#include "util/Date.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using irvalta::data::FieldDef;
using irvalta::data::FieldKind;
using irvalta::data::TableData;

namespace fixtures {

TableData table(const QString &name, const QStringList &fieldSpecs, int keyFields,
                const QList<QList<QVariant>> &rows)
{
    TableData t;
    t.path = name;
    t.keyFieldCount = keyFields;
    for (const QString &spec : fieldSpecs) {
        FieldDef f;
        f.name = spec.section(QLatin1Char(':'), 0, 0);
        const QString kind = spec.section(QLatin1Char(':'), 1);
        switch (kind.at(0).toLatin1()) {
        case 'A': f.kind = FieldKind::Alpha; f.size = kind.mid(1).toInt(); break;
        case 'S': f.kind = FieldKind::Short; f.size = 2; break;
        case 'L': f.kind = FieldKind::Long; f.size = 4; break;
        case 'N': f.kind = FieldKind::Number; f.size = 8; break;
        case '$': f.kind = FieldKind::Currency; f.size = 8; break;
        case 'D': f.kind = FieldKind::Date; f.size = 4; break;
        case 'T': f.kind = FieldKind::Timestamp; f.size = 8; break;
        case 'B': f.kind = FieldKind::Logical; f.size = 1; break;
        case 'M': f.kind = FieldKind::Memo; f.size = 10; break;
        case '+': f.kind = FieldKind::AutoInc; f.size = 4; break;
        default: qFatal("bad field spec");
        }
        t.fields.append(f);
    }
    for (const QList<QVariant> &row : rows) {
        Q_ASSERT(row.size() == t.fields.size());
        t.rows.append(row);
    }
    return t;
}

QString buildTable(const QString &description, const QString &file)
{
    static QTemporaryDir root;
    static int count = 0;
    const QString dir = root.filePath(QString::number(++count));
    const QString error = irvalta::makedb::buildFromText(description, dir);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return QDir(dir).filePath(file);
}

double day(int d, int m, int y)
{
    return irvalta::dates::fromQDate(QDate(y, m, d));
}

} // namespace fixtures

#include "TestMakeDb.h"

#include "MakeDb.h"
#include "data/ParadoxFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;
using data::FieldKind;

void TestMakeDb::parsesTablesAndValues()
{
    const QString text = QStringLiteral(
        "# Two tables\n"
        "table Propieta\n"
        "  key 1\n"
        "  field COD I\n"
        "  field NOMBRE A30\n"
        "  field MAIL A60\n"
        "  field ALTA @\n"
        "  field HORA T\n"
        "  field ACTIVO L\n"
        "  field FIRMA Y3\n"
        "  field SALDO #2\n"
        "| 1001 | Peña, José | jose@example.com;otro@example.com | 05/03/2024 09:30 | 18:45:10 | t | 0x0a0b | -12.5 |\n"
        "  columns MAIL COD\n"
        "| \\| raro \\\\ | 1002 |\n"
        "|\"  con blancos  \"| 1003 |\n"
        "table Notas.db\n"
        "field N S\n"
        "field TEXTO M10\n"
        "| 1 | {\\\\rtf1 Primera línea\\\\par\\r\\n\\\n"
        "segunda línea} |\n");
    QString error;
    const auto description = makedb::parseDescription(text, QStringLiteral("prueba.txt"), &error);
    QVERIFY2(description, qPrintable(error));
    QCOMPARE(description->tables.size(), 2);

    const auto &owners = description->tables[0];
    QCOMPARE(owners.table.path, QStringLiteral("Propieta.DB"));
    QCOMPARE(owners.line, 2);
    QCOMPARE(owners.table.keyFieldCount, 1);
    QStringList names;
    QList<FieldKind> kinds;
    QList<int> sizes;
    for (const auto &f : owners.table.fields) {
        names.append(f.name);
        kinds.append(f.kind);
        sizes.append(f.size);
    }
    QCOMPARE(names, QStringLiteral("COD NOMBRE MAIL ALTA HORA ACTIVO FIRMA SALDO").split(QLatin1Char(' ')));
    QCOMPARE(kinds, (QList<FieldKind>{FieldKind::Long, FieldKind::Alpha, FieldKind::Alpha, FieldKind::Timestamp,
                                      FieldKind::Time, FieldKind::Logical, FieldKind::Bytes, FieldKind::Bcd}));
    QCOMPARE(sizes, (QList<int>{4, 30, 60, 8, 4, 1, 3, 17}));
    QCOMPARE(owners.table.fields[7].decimals, 2);
    QCOMPARE(owners.table.rows.size(), 3);
    QCOMPARE(owners.table.rows[0],
             (QList<QVariant>{1001, QStringLiteral("Peña, José"), QStringLiteral("jose@example.com;otro@example.com"),
                              45356.0 + 9.5 / 24, (18 * 3600 + 45 * 60 + 10) / 86400.0, true,
                              QByteArray("\x0a\x0b"), -12.5}));
    QCOMPARE(owners.table.rows[1], (QList<QVariant>{1002, {}, QStringLiteral("| raro \\"), {}, {}, {}, {}, {}}));
    QCOMPARE(owners.table.rows[2][2], QVariant(QStringLiteral("  con blancos  ")));

    const auto &notes = description->tables[1];
    QCOMPARE(notes.table.path, QStringLiteral("Notas.db"));
    QCOMPARE(notes.table.fields[1].size, 20);
    QCOMPARE(notes.table.rows[0][1], QVariant(QStringLiteral("{\\rtf1 Primera línea\\par\r\nsegunda línea}")));
}

void TestMakeDb::layoutOptions()
{
    const QString text = QStringLiteral("table A.DB\nversion 5\nblock-size 2\ncode-page 850\nrecords-per-block 3\n"
                                        "index-entries-per-block 4\nfree-blocks 1\nblock-order 2 1\nfield X S\n"
                                        "table B.DB\nrecords-per-block 2\nblock-order reverse\nfield X S\n"
                                        "| 1 |\n| 2 |\n| 3 |\n| 4 |\n| 5 |\n");
    QString error;
    const auto description = makedb::parseDescription(text, QStringLiteral("d"), &error);
    QVERIFY2(description, qPrintable(error));
    const auto &a = description->tables[0].layout;
    QCOMPARE(a.version, 5);
    QCOMPARE(a.blockSizeKb, 2);
    QCOMPARE(a.codePage, 850);
    QCOMPARE(a.recordsPerBlock, 3);
    QCOMPARE(a.indexEntriesPerBlock, 4);
    QCOMPARE(a.freeBlocks, 1);
    QCOMPARE(a.blockOrder, (QList<int>{2, 1}));
    QCOMPARE(description->tables[1].layout.blockOrder, (QList<int>{3, 2, 1}));
}

void TestMakeDb::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString head = QStringLiteral("table T\nfield COD I\nfield F D\n");
    QTest::newRow("before any table") << QStringLiteral("\nfield A I\n") << QStringLiteral("d:2: \"field\" before any \"table\"");
    QTest::newRow("unknown directive") << QStringLiteral("table T\nindex 1\n") << QStringLiteral("d:2: unknown directive \"index\"");
    QTest::newRow("unknown type") << QStringLiteral("table T\nfield A Z9\n") << QStringLiteral("d:2: unknown field type \"Z9\"");
    QTest::newRow("alpha without length") << QStringLiteral("table T\nfield A A\n") << QStringLiteral("d:2: type A needs a number, as in A10");
    QTest::newRow("number with a length") << QStringLiteral("table T\nfield A N8\n") << QStringLiteral("d:2: type N takes no number");
    QTest::newRow("field twice") << QStringLiteral("table T\nfield A I\nfield a S\n") << QStringLiteral("d:3: field a is declared twice");
    QTest::newRow("table twice") << QStringLiteral("table T\nfield A I\ntable t.db\n") << QStringLiteral("d:3: table t.db is described twice");
    QTest::newRow("no fields") << QStringLiteral("table T\n\ntable U\nfield A I\n") << QStringLiteral("d:1: table T.DB has no fields");
    QTest::newRow("row before fields") << QStringLiteral("table T\n| 1 |\n") << QStringLiteral("d:2: a row before the fields of T.DB");
    QTest::newRow("field after rows") << head + QStringLiteral("| 1 | |\nfield G S\n") << QStringLiteral("d:5: fields come before \"columns\" and rows");
    QTest::newRow("too few values") << head + QStringLiteral("| 1 |\n") << QStringLiteral("d:4: 1 values for 2 columns");
    QTest::newRow("row not closed") << head + QStringLiteral("| 1 | 01/01/2024\n") << QStringLiteral("d:4: a row ends with \"|\"");
    QTest::newRow("bad date") << head + QStringLiteral("| 1 | 31/02/2024 |\n") << QStringLiteral("d:4: field F: \"31/02/2024\" is not a date dd/mm/yyyy");
    QTest::newRow("bad integer") << head + QStringLiteral("| uno | |\n") << QStringLiteral("d:4: field COD: \"uno\" is not an integer");
    QTest::newRow("unknown column") << head + QStringLiteral("columns COD NOMBRE\n") << QStringLiteral("d:4: table T.DB has no field NOMBRE");
    QTest::newRow("unknown escape") << head + QStringLiteral("| 1\\x | |\n") << QStringLiteral("d:4: unknown escape \\x");
    QTest::newRow("bad option") << QStringLiteral("table T\nkey uno\n") << QStringLiteral("d:2: \"key\" takes a number");
}

void TestMakeDb::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString actual;
    QVERIFY(!makedb::parseDescription(text, QStringLiteral("d"), &actual));
    QCOMPARE(actual, error);
}

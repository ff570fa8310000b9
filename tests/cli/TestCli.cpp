#include "cli/Cli.h"
#include "MakeDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result {
    int code;
    QString out;
    QString err;
};

Result runCli(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = irvalta::cli::run(arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString error = irvalta::makedb::buildFromFile(
            QStringLiteral(IRVALTA_SOURCE_DIR "/tests/data/fixtures/office.txt"), tables());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void buildingsWithTheirLatestSettlement()
    {
        const Result r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("buildings")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // "@Oculto", the blank name and COD 0 are not listed; building 2 has
        // only a non-ordinary account.
        QCOMPARE(r.out, QStringLiteral("1\tTorre Norte\tFebrero 2024\t10/03/2024\n"
                                       "2\t  Torre\tNo hay datos\n"
                                       "5\tPeñón\tMarzo O'Higgins\t05/04/2024\n"));
        QCOMPARE(runCli({QStringLiteral("--db=") + tables(), QStringLiteral("buildings")}).out, r.out);
    }

    void databaseNotOpened()
    {
        const QString missing = m_dir.filePath(QStringLiteral("nada"));
        const Result r = runCli({QStringLiteral("--db"), missing, QStringLiteral("buildings")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY(r.err.startsWith(QStringLiteral("Los siguientes archivos no pudieron ser abiertos:\n\n"
                                                "No se encuentró el archivo ")
                                 + missing + QStringLiteral("/Admin.DB\n")));
        QVERIFY(r.err.endsWith(QStringLiteral("El programa se cerrará.\n")));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList({QStringLiteral("listar")}) << 2;
        QTest::newRow("unknown option") << QStringList({QStringLiteral("-x"), QStringLiteral("buildings")}) << 2;
        QTest::newRow("--db without folder") << QStringList({QStringLiteral("--db")}) << 2;
        QTest::newRow("extra argument") << QStringList({QStringLiteral("buildings"), QStringLiteral("1")}) << 2;
        QTest::newRow("help") << QStringList({QStringLiteral("--help")}) << 0;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        const Result r = runCli(arguments);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QVERIFY(r.out.startsWith(QStringLiteral("usage: irvalta-cli")));
            QVERIFY(r.out.contains(QStringLiteral("buildings")));
        } else {
            QVERIFY(!r.err.isEmpty());
            QCOMPARE(r.out, QString());
        }
    }

private:
    QString tables() const { return m_dir.filePath(QStringLiteral("tablas")); }
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCli)
#include "TestCli.moc"

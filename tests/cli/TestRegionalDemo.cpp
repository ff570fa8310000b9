// The demo office's owner documents made by irvalta-cli on an Argentine
// machine, whose C library writes numbers with a decimal comma
// (LC_ALL=es_AR.UTF-8 with the locale installed), are the documents made
// with the same regional settings while the C library stays in its own
// locale (its locale files hidden with LOCPATH): no number text of the
// program may go through the C library's locale.
#include "MakeDb.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <string>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs irvalta-cli generate for building 12 with the environment changed
// by `env`; gives its output when it fails.
QString generate(const QString &tables, const QString &out, const QStringList &env)
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(QFileInfo(out).path());
    cli.start(s(IRVALTA_CLI), {s("--db"), tables, s("generate"), s("12"), s("--out"), out});
    if (!cli.waitForFinished(300000))
        return s("irvalta-cli did not finish");
    if (cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0)
        return QString();
    return QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
}

QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

bool argentineLocaleInstalled()
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool installed = std::setlocale(LC_NUMERIC, "es_AR.UTF-8") != nullptr;
    std::setlocale(LC_NUMERIC, previous.c_str());
    return installed;
}

} // namespace

class TestRegionalDemo : public QObject {
    Q_OBJECT
private slots:
    void argentineMachineWritesTheSameNumbers()
    {
        if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed");
        QVERIFY2(argentineLocaleInstalled(), "the es_AR.UTF-8 locale is not installed (scripts/setup-debian makes it)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tables = dir.filePath(s("Tablas"));
        const QString error = irvalta::makedb::buildFromFile(s(IRVALTA_SOURCE_DIR "/demo/office.txt"), tables);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The slip templates, where the demo's IrvaMailer.db names them from
        // the working folder.
        QVERIFY(QDir(dir.path()).mkdir(s("demo")));
        for (const char *slip : {"Boleta.QR2", "BoletaRV.QR2"})
            QVERIFY(QFile::copy(s(IRVALTA_SOURCE_DIR "/demo/") + s(slip), dir.filePath(s("demo/") + s(slip))));

        const QStringList argentine {s("LC_ALL=es_AR.UTF-8"), s("LANG=es_AR.UTF-8")};
        const QString office = dir.filePath(s("oficina"));
        const QString reference = dir.filePath(s("referencia"));
        QString failure = generate(tables, office, argentine);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = generate(tables, reference, argentine + QStringList {s("LOCPATH=") + dir.filePath(s("nada"))});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString settlement = s("/12/ABRIL 2024/");
        const QStringList pdfs = QDir(office + settlement).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 10);
        static const QRegularExpression doubledSeparator(s("\\d[.,]{2}\\d"));
        static const QRegularExpression percentage(s("\\d+,\\d{4}%"));
        for (const QString &pdf : pdfs) {
            const QString text = pdfText(office + settlement + pdf);
            QVERIFY2(percentage.match(text).hasMatch(), qPrintable(pdf));
            QVERIFY2(!doubledSeparator.match(text).hasMatch(),
                     qPrintable(pdf + s(": ") + doubledSeparator.match(text).captured()));
            QCOMPARE(text, pdfText(reference + settlement + pdf));
        }
    }
};

QTEST_GUILESS_MAIN(TestRegionalDemo)
#include "TestRegionalDemo.moc"

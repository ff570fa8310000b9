#include "CliResult.h"
#include "FiftyOwnerOffice.h"
#include "SmallDisk.h"
#include "TestRegistry.h"
#include "util/RunLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace irvalta;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// irvalta-cli generate 27 as a process, its files limited to `fileLimit`
// bytes when not negative.
CliResult generate(const QString &tables, const QString &out, qint64 fileLimit = -1)
{
    QProcess cli;
    const qint64 previous = fileLimit >= 0 ? limitFileSizes(fileLimit) : -2;
    cli.start(s(IRVALTA_CLI), {s("--db"), tables, s("generate"), s("27"), s("--out"), out});
    const bool started = cli.waitForStarted();
    if (previous != -2)
        limitFileSizes(previous);
    if (!started || !cli.waitForFinished(180000) || cli.exitStatus() != QProcess::NormalExit)
        return {};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

QString settlementFolder(const QString &out)
{
    return out + s("/27/ABRIL 2024/");
}

QString document(const QString &out, int owner)
{
    return settlementFolder(out) + s("Expensas ABRIL 2024-%1.pdf").arg(owner);
}

QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// What irvalta-cli generate says and returns when some owners get no PDF:
// the run is never called done.
class TestFailedRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const Status built = fiftyOwnerOffice(tables());
        QVERIFY2(built, qPrintable(built.error()));
    }

    // The output folder's disk fills up after a few PDFs (or, where no
    // small disk can be mounted, the PDFs may not grow past a size).
    void fullDisk()
    {
        SmallDisk disk(160 * 1024);
        const QString out = disk.mounted() ? disk.path() : m_dir.filePath(s("lleno"));
        const CliResult run = generate(tables(), out, disk.mounted() ? -1 : 8 * 1024);
        QCOMPARE(run.code, 1);
        const QString last = lines(run.out).value(lines(run.out).size() - 1);
        QVERIFY2(last.contains(s(" de 50 PDF en ")), qPrintable(run.out));
        const int made = last.section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY2(made < 50, qPrintable(last));
        const QString cause = disk.mounted() ? s("el disco está lleno") : s("supera el tamaño máximo");
        QVERIFY2(run.err.contains(cause), qPrintable(run.err));
        QVERIFY2(run.err.contains(s("La creación se detuvo: %1 de 50 informes creados.").arg(made)),
                 qPrintable(run.err));
        // Only whole PDFs, as many as it says.
        const QStringList pdfs = QDir(settlementFolder(out)).entryList({s("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), made);
        for (const QString &pdf : pdfs)
            QVERIFY2(isCompletePdf(settlementFolder(out) + pdf), qPrintable(pdf));
    }

    void blockedDocument_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only") << "read-only"
                                   << "no se pudo crear \"Expensas ABRIL 2024-27010.pdf\": está marcado como de "
                                      "solo lectura";
        QTest::newRow("a folder in its place")
            << "folder"
            << "no se pudo crear \"Expensas ABRIL 2024-27010.pdf\": en su lugar hay una carpeta con ese nombre";
    }

    // One owner's PDF cannot be replaced: he is named with the real cause,
    // every other owner's PDF is made again, and the command fails.
    void blockedDocument()
    {
        QFETCH(QString, block);
        QFETCH(QString, cause);
        const QString out = m_dir.filePath(s("bloqueado-") + block);
        QCOMPARE(generate(tables(), out).code, 0);
        const QString blocked = document(out, 27010);
        if (block == s("folder")) {
            QVERIFY(QFile::remove(blocked));
            QVERIFY(QDir().mkpath(blocked));
        } else {
            QVERIFY(QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        QThread::msleep(20);
        const QDateTime before = QDateTime::currentDateTime();

        const CliResult run = generate(tables(), out);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(s("Propietario 27010: sin informe (%1).").arg(cause)), qPrintable(run.err));
        QVERIFY2(run.out.contains(s("Informes terminados con errores: 49 de 50 informes creados.")),
                 qPrintable(run.out));
        QCOMPARE(lines(run.out).constLast(),
                 s("49 de 50 PDF en %1").arg(QDir::toNativeSeparators(settlementFolder(out))));
        for (int owner = 27001; owner <= 27050; ++owner) {
            const QFileInfo pdf(document(out, owner));
            if (owner != 27010)
                QVERIFY2(pdf.lastModified() >= before, qPrintable(pdf.fileName()));
        }
        QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A run holds the settlement folder (this test, through the same lock):
    // a second one makes nothing and says who holds it.
    void folderClaimedByAnotherRun()
    {
        const QString out = m_dir.filePath(s("ocupado"));
        QVERIFY(QDir().mkpath(settlementFolder(out)));
        const Result<RunLock> claim = RunLock::take(settlementFolder(out));
        QVERIFY2(claim, qPrintable(claim.error()));

        const CliResult run = generate(tables(), out);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(s("ya se están creando o enviando en otra ventana o tarea (el proceso %1, que "
                                    "empezó el ")
                                      .arg(QCoreApplication::applicationPid())),
                 qPrintable(run.err));
        QCOMPARE(QDir(settlementFolder(out)).entryList({s("*.pdf")}, QDir::Files), QStringList());
    }

    // A tables folder that may not be read is said to be so, not to be
    // without tables. Root may read any folder: the command then runs as
    // the unprivileged user nobody.
    void tablesFolderWithoutPermission()
    {
        QTemporaryDir dir;
        const auto everybody = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), everybody));
        const QString closed = dir.filePath(s("tablas"));
        const QString office = dir.filePath(s("oficina"));
        QVERIFY(QDir().mkpath(closed) && QDir().mkpath(office));
        QVERIFY(QFile::copy(tables() + s("/Edificio.DB"), closed + s("/Edificio.DB")));
        QVERIFY(QFile::setPermissions(office, everybody));
        QVERIFY(QFile::setPermissions(closed, {}));

        const QStringList arguments{s("--office"), office, s("--db"), closed, s("buildings")};
        QProcess cli;
        if (::geteuid() == 0)
            cli.start(s("setpriv"),
                      QStringList{s("--reuid=65534"), s("--regid=65534"), s("--clear-groups"), s(IRVALTA_CLI)}
                          + arguments);
        else
            cli.start(s(IRVALTA_CLI), arguments);
        QVERIFY(cli.waitForFinished(60000));
        QFile::setPermissions(closed, everybody);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY2(
            err.contains(
                s("No se pueden leer las tablas de la carpeta %1: sin permiso para abrir la carpeta.").arg(closed)),
            qPrintable(err));
    }

private:
    QString tables() const { return m_dir.filePath(s("tablas")); }

    QTemporaryDir m_dir;
};

IRVALTA_TEST(TestFailedRuns)
#include "TestFailedRuns.moc"

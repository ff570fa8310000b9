/*
 * Kills writers of the program's files at random moments and checks that what stays on disk is
 * still usable: the owner PDFs of irvalta-cli generate, the IrvaMailer.db table and the mail
 * settings file. initTestCase first builds the fifty-owner office inside a temporary directory
 * that all three tests share. The command runs as a child QProcess, while the two saves run in a
 * forked copy of the test that repeats them until SIGKILL ends it. Saves alternate between two
 * contents by the parity of their count, so each read after a kill must equal one of them.
 */
#include "FiftyOwnerOffice.h"
#include "MakeDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "data/ParadoxFile.h"
#include "data/Table.h"
#include "mail/Cryptico.h"
#include "mail/MailSettings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace irvalta;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Killed generate runs, each stopped after a random part of an uninterrupted run's time.
constexpr int kKilledRuns = 10;
// Killed saves in each of the two save tests.
constexpr int kKilledSaves = 25;

// The caller owns the returned process; output and errors are merged so readAll shows both when a
// run fails.
QProcess *startGenerate(const QString &tables, const QString &out)
{
    auto *cli = new QProcess;
    cli->setProcessChannelMode(QProcess::MergedChannels);
    cli->start(s(IRVALTA_CLI), {s("--db"), tables, s("generate"), s("27"), s("--out"), out});
    return cli;
}

// Sorted by name, so two folders' lists compare equal when they hold the same PDFs.
QStringList ownerPdfs(const QString &folder)
{
    return QDir(folder).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
}

// The owners' PDFs written or replaced since `since`.
QStringList pdfsWrittenSince(const QString &folder, const QDateTime &since)
{
    QStringList names;
    for (const QFileInfo &pdf : QDir(folder).entryInfoList({s("*.pdf")}, QDir::Files, QDir::Name))
        if (pdf.lastModified() >= since)
            names.append(pdf.fileName());
    return names;
}

// Runs `save` over and over in a child process, killed after `delayUs`.
void killWhileSaving(const std::function<void(int)> &save, int delayUs)
{
    // The child never leaves the loop, so only SIGKILL ends it; its saves are numbered from 1, so
    // it starts with the odd content.
    const pid_t child = fork();
    if (child == 0) {
        for (int i = 1;; ++i)
            save(i);
    }
    // The kill lands at an arbitrary point of whichever save is running once delayUs microseconds
    // have passed.
    usleep(useconds_t(delayUs));
    kill(child, SIGKILL);
    // Reaping the child makes sure it is gone before the file is read and leaves no zombie.
    waitpid(child, nullptr, 0);
}

// Both contents a save alternates between: even and odd saves.
QString boletaOf(int save)
{
    // Odd saves write nueva and even ones vieja; save(0) in the parent writes vieja first.
    return save % 2 ? s("C:\\Boletas\\nueva.QR2") : s("C:\\Boletas\\vieja.QR2");
}

mailsettings::MailSettings mailSettingsOf(int save)
{
    return {s("smtp.example.com"),
            save % 2 ? s("587") : s("25"),
            s("oficina@example.com"),
            save % 2 ? s("clave nueva") : s("clave vieja"),
            QString(),
            s("oficina@example.com")};
}

// Compares all six fields, so a read that mixed two saves fails.
bool operator==(const mailsettings::MailSettings &a, const mailsettings::MailSettings &b)
{
    return a.SMTP == b.SMTP && a.PORT == b.PORT && a.USER == b.USER && a.PASS == b.PASS && a.CC == b.CC
        && a.MAIL == b.MAIL;
}

// The files in `folder` other than the ones named.
QStringList strays(const QString &folder, const QStringList &expected)
{
    // Every regular file, temporaries included.
    QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const Status built = fiftyOwnerOffice(tables());
        QVERIFY2(built, qPrintable(built.error()));
    }

    // Every file named like an owner's PDF is a complete PDF whenever the
    // run is killed; a run after the kills makes every PDF as usual.
    void killedGenerateLeavesOnlyCompletePdfs()
    {
        QElapsedTimer whole;
        whole.start();
        // An uninterrupted run first, to time a whole run and make the reference set of 50 PDFs.
        std::unique_ptr<QProcess> cli(startGenerate(tables(), m_dir.filePath(s("completa"))));
        QVERIFY(cli->waitForFinished(300000));
        QVERIFY2(cli->exitCode() == 0, cli->readAll().constData());
        // At least 1 ms so random.bounded below gets a positive bound.
        const qint64 runMs = std::max<qint64>(whole.elapsed(), 1);
        const QString reference = m_dir.filePath(s("completa/27/ABRIL 2024"));
        QCOMPARE(ownerPdfs(reference).size(), kOwners);

        const QString out = m_dir.filePath(s("matada"));
        const QString folder = out + s("/27/ABRIL 2024");
        // The seed goes into failure messages and the log so the same delays can be drawn again.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int checked = 0;
        QList<int> pdfsAtKill;
        for (int run = 0; run < kKilledRuns; ++run) {
            // Each run finds the PDFs of the ones before: later kills come
            // while complete files are being replaced. The files a run did
            // not touch were checked after an earlier one.
            const QDateTime start = QDateTime::currentDateTime().addMSecs(-1);
            cli.reset(startGenerate(tables(), out));
            QVERIFY(cli->waitForStarted());
            // Sleeps a random 0 to runMs - 1 ms; kill then sends SIGKILL, so the command gets no
            // chance to clean up.
            QThread::msleep(ulong(random.bounded(runMs)));
            cli->kill();
            QVERIFY(cli->waitForFinished(60000));
            // Only PDFs stamped from one millisecond before this run began are checked, so a file
            // written in the starting millisecond is not missed.
            const QStringList written = pdfsWrittenSince(folder, start);
            pdfsAtKill.append(int(written.size()));
            for (const QString &pdf : written) {
                QVERIFY2(isCompletePdf(folder + u'/' + pdf),
                         qPrintable(s("%1 after a kill (seed %2, run %3)").arg(pdf).arg(seed).arg(run)));
                ++checked;
            }
        }
        // Files not named as PDFs, such as a killed run's temporary files, counted for the log
        // only.
        const QStringList left = strays(folder, ownerPdfs(folder));
        // A complete run over the leftovers must still give exactly the reference names, each a
        // whole PDF.
        cli.reset(startGenerate(tables(), out));
        QVERIFY(cli->waitForFinished(300000));
        QVERIFY2(cli->exitCode() == 0, cli->readAll().constData());
        QCOMPARE(ownerPdfs(folder), ownerPdfs(reference));
        for (const QString &pdf : ownerPdfs(folder))
            QVERIFY2(isCompletePdf(folder + u'/' + pdf), qPrintable(pdf));
        qInfo("%d runs killed at random moments of a %lld ms run (seed %u), PDFs each killed run had written: %s; "
              "%d files checked, none incomplete; temporary files left by the kills: %lld",
              kKilledRuns, runMs, seed, qPrintable(listOf(pdfsAtKill)), checked, qsizetype(left.size()));
    }

    // IrvaMailer.db is written whole through a temporary file: killed at any
    // moment of a save, it reads as before or after it.
    void killedTableSaveKeepsOldOrNewRows()
    {
        const QString path = tables() + s("/IrvaMailer.db");
        QRandomGenerator random(QRandomGenerator::global()->generate());
        // Each save opens the table afresh, moves to the row with key 27 and replaces its BOLETA
        // value.
        const auto save = [&](int i) {
            data::Table t(s("IrvaMailer.db"));
            t.setPath(path);
            t.setWritable(true);
            t.open();
            t.findKey({27});
            t.edit();
            t.setValue(s("BOLETA"), boletaOf(i));
            t.post();
        };
        save(0);
        for (int kill = 0; kill < kKilledSaves; ++kill) {
            // Delays up to 20 ms, while the child is repeating saves.
            killWhileSaving(save, int(random.bounded(20000)));
            const auto table = data::readParadoxTable(path);
            QVERIFY2(table, qPrintable(table.error()));
            // The table keeps both rows: the first row's column stays empty and the second's holds
            // one of the two saved values.
            QCOMPARE(table->rows.size(), 2);
            QCOMPARE(table->rows[0][1].toString(), QString());
            const QString boleta = table->rows[1][1].toString();
            QVERIFY2(boleta == boletaOf(0) || boleta == boletaOf(1), qPrintable(boleta));
        }
        // A save in the test process after all the kills must still succeed and be read back.
        save(1);
        QCOMPARE(data::readParadoxTable(path)->rows[1][1].toString(), boletaOf(1));
        qInfo("%d saves of IrvaMailer.db killed", kKilledSaves);
    }

    // IrvaMailer.dat likewise.
    void killedMailSettingsSaveKeepsOldOrNewValues()
    {
        const QString path = m_dir.filePath(mailsettings::settingsFileName());
        const QByteArray key(data::kDefaultPasswordKey);
        QRandomGenerator random(QRandomGenerator::global()->generate());
        const auto save = [&](int i) {
            // On failure a forked child leaves at once through _exit, which runs no destructors or
            // atexit handlers copied from the test process.
            if (!mailsettings::writeSettingsFile(path, mailsettings::settingsFileLines(mailSettingsOf(i), key)))
                _exit(3);
        };
        save(0);
        for (int kill = 0; kill < kKilledSaves; ++kill) {
            killWhileSaving(save, int(random.bounded(20000)));
            mailsettings::MailSettings read;
            QStringList lines;
            // Loading must succeed after every kill and give all six old or all six new values.
            QCOMPARE(mailsettings::LoadSettings(path, key, read, lines), mailsettings::LoadResult::Loaded);
            QVERIFY(read == mailSettingsOf(0) || read == mailSettingsOf(1));
        }
        // What a kill leaves beside the file does not stop the next save.
        save(1);
        mailsettings::MailSettings read;
        QStringList lines;
        QCOMPARE(mailsettings::LoadSettings(path, key, read, lines), mailsettings::LoadResult::Loaded);
        QVERIFY(read == mailSettingsOf(1));
        // Counts stray files beside the settings file in the shared directory, for the log only.
        qInfo("%d saves of IrvaMailer.dat killed; temporary files left: %lld", kKilledSaves,
              qsizetype(strays(m_dir.path(), {mailsettings::settingsFileName()}).size()));
    }

private:
    static QString listOf(const QList<int> &numbers)
    {
        QStringList texts;
        for (const int n : numbers)
            texts.append(QString::number(n));
        return texts.join(u' ');
    }
    // Where initTestCase built the office; the generate test reads it and the table test edits its
    // IrvaMailer.db.
    QString tables() const { return m_dir.filePath(s("tablas")); }
    // Removed with the test object, taking every output folder and table with it.
    QTemporaryDir m_dir;
};

IRVALTA_TEST(TestCrashSafety)
#include "TestCrashSafety.moc"

/*
 * Checks that each file the program saves whole is left unchanged when a save fails, and that the
 * failure carries a Spanish reason. savers() pairs each file name with a lambda that writes a
 * large payload to a given path. savers_data() turns that list into one data row per file and
 * stores the index, so each test calls the matching saver from a fresh savers() list.
 * fullDiskKeepsTheOldFile fills a small mounted disk before saving; when no disk can be mounted,
 * it caps file sizes at the old file's length instead. readOnlyFileIsLeftAlone removes write
 * permission first, and both tests compare the file with kOld afterwards.
 */
#include "SmallDisk.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"
#include "templates/SlipTemplateFile.h"
#include "mail/MailSettings.h"
#include "util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace irvalta;
using namespace irvalta::templates;

namespace {

using Save = std::function<Status(const QString &path)>;

// Every file the program saves whole, each with the function that saves it.
struct Saver {
    const char *file;
    Save save;
};

// The list is rebuilt on every call, and the tests look savers up by the index that savers_data()
// stored, so the order of the entries must stay the same between calls.
QList<Saver> savers()
{
    // Builds count numbered lines, so every saver writes far more bytes than kOld holds; the
    // size-limit path depends on this.
    const auto lines = [](int count) {
        QStringList many;
        for (int i = 0; i < count; ++i)
            many.append(QStringLiteral("línea %1 de un archivo que no cabe en el disco").arg(i));
        return many;
    };
    return {
        {"Log.txt", [=](const QString &path) { return textfile::writeLines(path, lines(400)); }},
        {"Irvalta.ini",
         [=](const QString &path) {
             return data::writeProgramSetting(path, QStringLiteral("Correo"), QStringLiteral("Nota"),
                                              lines(400).join(QLatin1Char(' ')));
         }},
        {"IrvaMailer.dat", [=](const QString &path) { return mailsettings::writeSettingsFile(path, lines(400)); }},
        {"Body.dat", [=](const QString &path) { return mailsettings::writeBody(path, lines(400)); }},
        {"Boleta.QR2",
         [](const QString &path) -> Status {
             // The template saver needs a real template, so it first loads the demo slip from the
             // source tree and passes on a load failure as its own failure.
             const Result<SlipTemplate> demo = loadTemplate(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"));
             if (!demo)
                 return Failure{demo.error()};
             return saveTemplate(*demo, path);
         }},
    };
}

// Written before each save and compared byte for byte afterwards.
const QByteArray kOld = "[Anterior]\r\nvalor=el de antes\r\n";

} // namespace

// A whole-file save that cannot finish leaves the old file as it was and
// says why in Spanish: on a full disk (where Qt's commit would have put an
// empty file in its place) and over a read-only file.
class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFile_data() { savers_data(); }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, file);
        QFETCH(int, saver);
        SmallDisk disk(64 * 1024);
        QTemporaryDir fallback;
        // Without a mounted small disk, the file goes to a temporary folder and the size limit
        // below makes the save fail instead.
        const QString folder = disk.mounted() ? disk.path() : fallback.path();
        const QString path = folder + QLatin1Char('/') + file;
        QVERIFY(writeFile(path, kOld));
        Status saved;
        if (disk.mounted()) {
            QVERIFY(disk.fill());
            saved = savers().at(saver).save(path);
        } else {
            // Caps file sizes at the old file's length, so the larger payload cannot be written.
            // The previous limit is restored at once, so later rows and tests are not affected.
            const qint64 previous = limitFileSizes(kOld.size());
            saved = savers().at(saver).save(path);
            limitFileSizes(previous);
        }
        QVERIFY(!saved);
        // The expected reason depends on the path taken: a full disk, or a file over the size
        // limit.
        const QString cause = disk.mounted() ? QStringLiteral("el disco está lleno")
                                             : QStringLiteral("supera el tamaño máximo");
        QVERIFY2(saved.error().contains(cause), qPrintable(saved.error()));
        QCOMPARE(readAll(path), kOld);
        // No temporary file may be left behind: besides the saved file, only the filler named
        // relleno may remain on the mounted disk.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 disk.mounted() ? QStringList({file, QStringLiteral("relleno")}) : QStringList{file});
    }

    void readOnlyFileIsLeftAlone_data() { savers_data(); }
    void readOnlyFileIsLeftAlone()
    {
        QFETCH(QString, file);
        QFETCH(int, saver);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        QVERIFY(writeFile(path, kOld));
        // Owner read only, so opening the file for writing must fail.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        const Status saved = savers().at(saver).save(path);
        QVERIFY(!saved);
        QVERIFY2(saved.error().contains(QStringLiteral("está marcado como de solo lectura")), qPrintable(saved.error()));
        // The reason must not contain the English word writable, only the Spanish wording.
        QVERIFY2(!saved.error().contains(QStringLiteral("writable")), qPrintable(saved.error()));
        QCOMPARE(readAll(path), kOld);
    }

private:
    // One row per saver, named after its file; the int column is the saver's index in savers().
    void savers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("saver");
        const QList<Saver> all = savers();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].file) << QString::fromUtf8(all[i].file) << i;
    }
};

IRVALTA_TEST(TestFullDisk)
#include "TestFullDisk.moc"

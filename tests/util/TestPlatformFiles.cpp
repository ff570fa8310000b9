/*
 * Exercises the platform file helpers on real files in a temporary folder. File identity is
 * compared across rewrites and renames. The held-by-another and read-blocked checks are tried with
 * and without a HeldFile open on the same path. An in-memory stream is read and seeked like a
 * file, and file and folder syncing is followed by reading the bytes back.
 */
#include "TestPlatformFiles.h"

#include "HeldFile.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "util/PlatformFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

void TestPlatformFiles::identityTellsAChangedFile()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Edificio.DB"));
    // Before the file exists there is no identity.
    QVERIFY(!platform::fileIdentity(path));
    QVERIFY(writeFile(path, "1234"));
    const auto first = platform::fileIdentity(path);
    QVERIFY(first);
    QCOMPARE(first->size, 4);
    // Two reads of the identity of an untouched file give equal values.
    QCOMPARE(platform::fileIdentity(path), first); // unchanged: the same

    // Written again with other bytes: another size.
    QVERIFY(writeFile(path, "123456"));
    const auto written = platform::fileIdentity(path);
    QVERIFY(written);
    QCOMPARE(written->size, 6);
    QVERIFY(*written != *first);

    // Replaced by another file of the same size: another file of the volume.
    const QString other = dir.filePath(QStringLiteral("nuevo.tmp"));
    QVERIFY(writeFile(other, "abcdef"));
    const auto before = platform::fileIdentity(other);
    QVERIFY(before);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(other, path));
    const auto replaced = platform::fileIdentity(path);
    QVERIFY(replaced);
    // After the rename, the path carries the identity of the moved file, not that of the removed
    // one, while the volume stays the same.
    QCOMPARE(replaced->file, before->file);
    QVERIFY(replaced->file != written->file);
    QCOMPARE(replaced->volume, written->volume);
}

void TestPlatformFiles::heldByAnother()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Propieta.DB"));
    QVERIFY(platform::heldByAnother(path)); // missing: cannot be opened for writing
    QVERIFY(writeFile(path, "tabla"));
    QVERIFY(!platform::heldByAnother(path));
    QVERIFY(!platform::readBlockedByAnother(path));
    {
        const HeldFile holder(path);
        QVERIFY(holder.held());
        QVERIFY(platform::heldByAnother(path));
        // Only Windows keeps a held file from being read.
#ifdef _WIN32
        QVERIFY(platform::readBlockedByAnother(path));
#else
        // Elsewhere a held file can still be read.
        QVERIFY(!platform::readBlockedByAnother(path));
#endif
    }
    // Once the holder goes out of scope, both checks clear.
    QVERIFY(!platform::heldByAnother(path));
    QVERIFY(!platform::readBlockedByAnother(path));
}

void TestPlatformFiles::readStreamGivesTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("zeros and high bytes") << QByteArray("\0\xff\x80\x01", 4);
    QByteArray large(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 % 251);
    QTest::newRow("larger than a buffer") << large;
}

void TestPlatformFiles::readStreamGivesTheBytes()
{
    QFETCH(QByteArray, bytes);
    std::FILE *stream = platform::openReadStream(bytes);
    QVERIFY(stream);
    // One byte more than the data is requested, so fread must stop at the end of the stream and
    // report exactly the size of the data.
    QByteArray read(bytes.size() + 1, '\0');
    QCOMPARE(std::fread(read.data(), 1, size_t(read.size()), stream), size_t(bytes.size()));
    read.chop(1);
    QCOMPARE(read, bytes);
    // pxlib seeks: to the end and back.
    QCOMPARE(std::fseek(stream, 0, SEEK_END), 0);
    QCOMPARE(qint64(std::ftell(stream)), qint64(bytes.size()));
    QCOMPARE(std::fseek(stream, 0, SEEK_SET), 0);
    // The quint8 cast makes bytes such as 0xff compare as fgetc returns them, as unsigned values.
    QCOMPARE(std::fgetc(stream), int(quint8(bytes[0])));
    std::fclose(stream);
}

void TestPlatformFiles::syncFile()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Enviados.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("1001\r\n") == 6 && file.flush());
    // QFile's buffer is flushed before its descriptor is synced, and the folder is synced after
    // the file is closed.
    QVERIFY(platform::syncFile(file.handle()));
    file.close();
    platform::syncFolder(dir.path());
    QCOMPARE(readAll(file.fileName()), QByteArray("1001\r\n"));
}

IRVALTA_TEST(TestPlatformFiles)

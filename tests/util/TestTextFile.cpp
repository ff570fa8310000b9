/*
 * Checks the Windows-1252 codec and the text file helpers. Lines are written with CR LF after each
 * one, the last included, and read back accepting either LF or CR LF. A write that cannot replace
 * its target reports why, leaves the existing file as it was and leaves no extra file in the
 * folder.
 */
#include "TestTextFile.h"

#include "TestFiles.h"
#include "TestRegistry.h"
#include "util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

namespace {} // namespace

void TestTextFile::codePageRoundTrip()
{
    QByteArray all;
    // Bytes 1 to 255 must come through decode and then encode unchanged.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
    QCOMPARE(cp1252::decode("\x80\xf1\xe1"), QStringLiteral("€ñá"));
    // A character outside the code page is written as '?'.
    QCOMPARE(cp1252::encode(QStringLiteral("Ω")), QByteArray("?"));
}

void TestTextFile::writesCrLfLinesInWindows1252()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Body.dat"));
    const QStringList lines{QStringLiteral("Señor propietario:"), QString(), QStringLiteral("Vence [VENCIMIENTO]")};
    QCOMPARE(textfile::writeLines(path, lines).error(), QString());
    QCOMPARE(readAll(path), QByteArray("Se\xf1or propietario:\r\n\r\nVence [VENCIMIENTO]\r\n"));
    QCOMPARE(textfile::readLines(path).value(), lines);
    // Only the target remains, so the write left no other file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Body.dat")});
}

void TestTextFile::readsMixedLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    QCOMPARE(textfile::writeWhole(path, "uno\ndos\r\ntres").error(), QString());
    QCOMPARE(textfile::readLines(path).value(),
             (QStringList{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}));
    // A missing file gives no value, not an empty list.
    QVERIFY(!textfile::readLines(dir.filePath(QStringLiteral("missing"))).has_value());
}

void TestTextFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IrvaMailer.dat"));
    QCOMPARE(textfile::writeLines(path, {QStringLiteral("SMTP=viejo")}).error(), QString());
    // The replacement cannot be renamed over a folder: it fails, says why,
    // and leaves no temporary file behind.
    const QString folder = dir.filePath(QStringLiteral("Body.dat"));
    QVERIFY(QDir().mkdir(folder));
    const Status refused = textfile::writeLines(folder, {QStringLiteral("x")});
    QVERIFY(!refused);
    QVERIFY(!refused.error().isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
    // The listing holds only the earlier file: no temporary file is left over.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("IrvaMailer.dat")});
    QCOMPARE(readAll(path), QByteArray("SMTP=viejo\r\n"));
}

IRVALTA_TEST(TestTextFile)

/*
 * Checks how output names are made portable. portableFileName is tested against rows of refused
 * characters, trailing dots and blanks and device names, and must return its own result unchanged.
 * The settlement folder and PDF path are compared with the cleaned name and then created, to show
 * the file system keeps them as built. A last check, on Windows only, builds folders under drive
 * letters and network shares.
 */
#include "TestFileNames.h"

#include "TestRegistry.h"
#include "util/FileNames.h"
#include "util/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

void TestFileNames::portableFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("portable");
    // What CleanFileName leaves out, and what Windows also refuses.
    QTest::newRow("the eight characters") << QStringLiteral("a\"*/:<>?|b") << QStringLiteral("ab");
    QTest::newRow("backslash") << QStringLiteral("ABRIL\\MAYO 2015") << QStringLiteral("ABRILMAYO 2015");
    // Tab, newline and the 0x1F control character are all dropped, so the three letters close up.
    QTest::newRow("control characters") << QStringLiteral("A\tB\nC") + QChar(0x1F) << QStringLiteral("ABC");
    // Trailing dots and blanks are stripped in any mix: "ENERO 2015. . " loses its last four
    // characters.
    QTest::newRow("trailing dots and blanks") << QStringLiteral("ENERO 2015. . ") << QStringLiteral("ENERO 2015");
    QTest::newRow("dots inside stay") << QStringLiteral("1.ª QUINCENA") << QStringLiteral("1.ª QUINCENA");
    QTest::newRow("leading blank stays") << QStringLiteral(" Peña") << QStringLiteral(" Peña");
    // A name of dots alone ends empty once the trailing dots go.
    QTest::newRow("only dots") << QStringLiteral("...") << QString();
    // Device names, alone or before an extension, in any case.
    QTest::newRow("CON") << QStringLiteral("CON") << QStringLiteral("_CON");
    QTest::newRow("nul lower case") << QStringLiteral("nul") << QStringLiteral("_nul");
    QTest::newRow("Aux mixed case") << QStringLiteral("Aux") << QStringLiteral("_Aux");
    // The part before the extension is what counts, so PRN.pdf still gets the underscore in front.
    QTest::newRow("PRN with an extension") << QStringLiteral("PRN.pdf") << QStringLiteral("_PRN.pdf");
    QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("_COM1");
    QTest::newRow("LPT9") << QStringLiteral("lpt9") << QStringLiteral("_lpt9");
    QTest::newRow("COM superscript one") << QStringLiteral("COM") + QChar(0x00B9)
                                         << QStringLiteral("_COM") + QChar(0x00B9);
    // The blank between CON and the dot does not hide the device name.
    QTest::newRow("device name before a blank and a dot") << QStringLiteral("CON .txt") << QStringLiteral("_CON .txt");
    // Order matters: removing ? and the trailing dot turns "C?ON." into CON, and only then is the
    // device name caught, giving _CON.
    QTest::newRow("device name made by the cleaning") << QStringLiteral("C?ON.") << QStringLiteral("_CON");
    // Names that only look like device names.
    QTest::newRow("COM10") << QStringLiteral("COM10") << QStringLiteral("COM10");
    QTest::newRow("CONSORCIO") << QStringLiteral("CONSORCIO") << QStringLiteral("CONSORCIO");
    QTest::newRow("COMA") << QStringLiteral("COMA") << QStringLiteral("COMA");
    // A device name followed by more text before any dot is an ordinary name.
    QTest::newRow("device name inside") << QStringLiteral("AUX 2015") << QStringLiteral("AUX 2015");
    QTest::newRow("empty") << QString() << QString();
}

void TestFileNames::portableFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, portable);
    QCOMPARE(irvalta::portableFileName(name), portable);
    // Cleaning twice changes nothing more.
    QCOMPARE(irvalta::portableFileName(portable), portable);
}

// The settlement folder and the owner's PDF are made with the portable name,
// and they can be made and found again under it.
void TestFileNames::outputNamesArePortable_data()
{
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("folder");
    QTest::newRow("backslash and colon") << QStringLiteral("ABRIL\\MAYO: 2015") << QStringLiteral("ABRILMAYO 2015");
    QTest::newRow("trailing dot") << QStringLiteral("ENERO 2015.") << QStringLiteral("ENERO 2015");
    QTest::newRow("device name") << QStringLiteral("aux") << QStringLiteral("_aux");
}

void TestFileNames::outputNamesArePortable()
{
    QFETCH(QString, settlement);
    QFETCH(QString, folder);
    // A fresh temporary folder per row keeps rows from seeing each other's files; it is removed
    // when work goes out of scope.
    const QTemporaryDir work;
    QVERIFY(work.isValid());
    // The number 12 becomes its own folder level, so the expected path is work/12/<cleaned name>/
    // with a trailing slash.
    const QString settlementFolder = output::settlementFolder(work.path(), 12, settlement);
    QCOMPARE(settlementFolder, work.path() + QStringLiteral("/12/") + folder + u'/');
    // The raw settlement name, not the cleaned one, must be accepted, since the path builders do
    // the cleaning.
    QVERIFY(output::isUsableSettlementName(settlement));
    const QString document = output::documentPath(settlementFolder, settlement, 7);
    // The owner number 7 follows a hyphen, and the PDF carries the cleaned name, e.g. "Expensas
    // _aux-7.pdf".
    QCOMPARE(document, settlementFolder + QStringLiteral("Expensas ") + folder + QStringLiteral("-7.pdf"));
    QVERIFY(QDir().mkpath(settlementFolder));
    QFile file(document);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.close();
    // Listing the folder must give back exactly the one file name built, so the system stored it
    // without changing it.
    QCOMPARE(QDir(settlementFolder).entryList(QDir::Files), QStringList{QFileInfo(document).fileName()});
}

// The office folder may be on a drive letter or a network share; the
// folders under it are written with forward slashes, and shown with the
// system's separators. Windows only: on Linux a backslash is a character of
// a name.
void TestFileNames::outputFoldersOnWindowsPaths_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("drive letter") << QStringLiteral("C:\\Oficina") << QStringLiteral("C:/Oficina/12/ENERO 2015/")
                                  << QStringLiteral("C:\\Oficina\\12\\ENERO 2015\\");
    // A trailing separator on the office folder does not double: D:/Expensas/ still gives
    // D:/Expensas/12/.
    QTest::newRow("drive letter, forward slashes")
        << QStringLiteral("D:/Expensas/") << QStringLiteral("D:/Expensas/12/ENERO 2015/")
        << QStringLiteral("D:\\Expensas\\12\\ENERO 2015\\");
    // The share's two leading backslashes become two forward slashes, which toNativeSeparators
    // turns back into backslashes.
    QTest::newRow("network share") << QStringLiteral("\\\\servidor\\Oficina")
                                   << QStringLiteral("//servidor/Oficina/12/ENERO 2015/")
                                   << QStringLiteral("\\\\servidor\\Oficina\\12\\ENERO 2015\\");
}

void TestFileNames::outputFoldersOnWindowsPaths()
{
#ifndef _WIN32
    // On other systems the test stops here, before the rows are read.
    QSKIP("Windows paths: the Windows build runs this under wine");
#endif
    QFETCH(QString, work);
    QFETCH(QString, folder);
    QFETCH(QString, shown);
    const QString made = output::settlementFolder(work, 12, QStringLiteral("ENERO 2015"));
    QCOMPARE(made, folder);
    QCOMPARE(QDir::toNativeSeparators(made), shown);
}

IRVALTA_TEST(TestFileNames)

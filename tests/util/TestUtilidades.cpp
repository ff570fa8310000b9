/*
 * Table-driven checks of the string and file helpers in util/Utilidades.h. Each _data slot lists
 * inputs with their expected outputs, and its namesake compares one row. The rows fix the rules:
 * which letters change case, padding that never truncates, the characters removed from file names,
 * the shape of mail addresses and semicolon lists, and how FileInUse treats a read-only file,
 * asking through the callback it is given, or a file held by another.
 */
#include "TestUtilidades.h"

#include "HeldFile.h"
#include "TestRegistry.h"
#include "util/Utilidades.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;

void TestUtilidades::upperCaseEs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ñandú") << QStringLiteral("ñandú") << QStringLiteral("ÑANDÚ");
    // UpperCaseEs raises a to z and á é í ó ú ü ñ. Other accented letters such as ç, à, è and ö
    // stay as written.
    QTest::newRow("ç untouched") << QStringLiteral("ça va") << QStringLiteral("çA VA");
    QTest::newRow("all accents") << QStringLiteral("áéíóúüñ") << QStringLiteral("ÁÉÍÓÚÜÑ");
    QTest::newRow("à untouched") << QStringLiteral("àèö") << QStringLiteral("àèö");
    QTest::newRow("digits and signs") << QStringLiteral("Av. 9 de Julio 1.234")
                                      << QStringLiteral("AV. 9 DE JULIO 1.234");
}

void TestUtilidades::upperCaseEs()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(UpperCaseEs(text), upper);
}

// Only a to z and A to Z change case: the slip's amount in words and the
// statement pages' account names rely on accented letters keeping theirs.
void TestUtilidades::caseChangesByTheAsciiRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("amount in words") << QStringLiteral("dieciséis pesos con un ctvs.")
                                     << QStringLiteral("DIECISéIS PESOS CON UN CTVS.")
                                     << QStringLiteral("dieciséis pesos con un ctvs.");
    QTest::newRow("accents and eñe") << QStringLiteral("Un Millón ÑANDÚ") << QStringLiteral("UN MILLóN ÑANDÚ")
                                     << QStringLiteral("un millón ÑandÚ");
    // The characters just outside A–Z (@ and [) and just outside a–z (` and {) must not move.
    QTest::newRow("edges of the ranges") << QStringLiteral("@AZ[`az{") << QStringLiteral("@AZ[`AZ{")
                                         << QStringLiteral("@az[`az{");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestUtilidades::caseChangesByTheAsciiRule()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QCOMPARE(upperCaseAscii(text), upper);
    QCOMPARE(lowerCaseAscii(text), lower);
}

void TestUtilidades::padLeftZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("padded");
    QTest::newRow("padded") << QStringLiteral("123") << 6 << QStringLiteral("000123");
    // A longer text comes back whole instead of being cut to the length.
    QTest::newRow("never cut") << QStringLiteral("1234567") << 6 << QStringLiteral("1234567");
    QTest::newRow("exact") << QStringLiteral("123456") << 6 << QStringLiteral("123456");
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("000");
}

void TestUtilidades::padLeftZeros()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, padded);
    QCOMPARE(PadLeftZeros(text, length), padded);
}

void TestUtilidades::cleanFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::newRow("settlement name") << QStringLiteral("ABRIL/MAYO 2015: SEGUNDA?")
                                     << QStringLiteral("ABRILMAYO 2015 SEGUNDA");
    // The backslash is kept and only the eight characters of the next row are dropped. Accents,
    // blanks and tabs pass through.
    QTest::newRow("backslash kept") << QStringLiteral("A\\B") << QStringLiteral("A\\B");
    QTest::newRow("all eight") << QStringLiteral("a\"*/:<>?|b") << QStringLiteral("ab");
    QTest::newRow("accents and blanks") << QStringLiteral(" Peña\t1 ") << QStringLiteral(" Peña\t1 ");
}

void TestUtilidades::cleanFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QCOMPARE(CleanFileName(text), clean);
}

void TestUtilidades::validMailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    // These rows pin down the length rule: after the at sign, a five-character domain passes and a
    // four-character one fails. One character after the dot fails even in a long domain, yet a
    // leading dot passes.
    QTest::newRow("five-character domain") << QStringLiteral("ana@a.com") << true;
    QTest::newRow("one character after the dot") << QStringLiteral("ana@abcd.e") << false;
    QTest::newRow("four-character domain") << QStringLiteral("ana@a.co") << false;
    QTest::newRow("dot first") << QStringLiteral("ana@.abcd") << true;
    QTest::newRow("no at") << QStringLiteral("ana.gmail.com") << false;
    QTest::newRow("empty local") << QStringLiteral("@gmail.com") << false;
    QTest::newRow("no dot") << QStringLiteral("ana@gmailcom") << false;
    QTest::newRow("second at") << QStringLiteral("ana@b@gmail.com") << false;
    // Blanks, accented letters and plus signs are refused.
    QTest::newRow("blank") << QStringLiteral("ana @gmail.com") << false;
    QTest::newRow("accent") << QStringLiteral("peña@gmail.com") << false;
    QTest::newRow("plus") << QStringLiteral("ana+x@gmail.com") << false;
    QTest::newRow("usual") << QStringLiteral("j.perez_2@mail-ar.com.ar") << true;
}

void TestUtilidades::validMailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(ValidMailAddress(address), valid);
}

void TestUtilidades::validMailList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two") << QStringLiteral("ana@gmail.com;luis@yahoo.com.ar") << true;
    // Addresses are split by a bare semicolon. A blank after it, or an empty last item, fails the
    // whole list, and an empty list is not valid either.
    QTest::newRow("blank after semicolon") << QStringLiteral("ana@gmail.com; luis@yahoo.com.ar") << false;
    QTest::newRow("final semicolon") << QStringLiteral("ana@gmail.com;") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one") << QStringLiteral("ana@gmail.com") << true;
    QTest::newRow("bad first") << QStringLiteral("ana;luis@yahoo.com.ar") << false;
}

void TestUtilidades::validMailList()
{
    QFETCH(QString, list);
    QFETCH(bool, valid);
    QCOMPARE(ValidMailList(list), valid);
}

void TestUtilidades::fileInUseClearsReadOnlyOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("yes") << true << false;
    QTest::newRow("no") << false << true;
}

void TestUtilidades::fileInUseClearsReadOnlyOnlyWhenAllowed()
{
    QFETCH(bool, answer);
    QFETCH(bool, inUse);
    QTemporaryDir dir;
    // A dot-file is this platform's hidden file: the mark must survive.
    const QString path = dir.filePath(QStringLiteral(".1001.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // With read-only permissions for owner and group, the file carries both H and R before
    // FileInUse is called.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QCOMPARE(fileAttributeLetters(path), QStringLiteral("HR"));

    QString asked;
    // The callback records the question and returns the row's answer. Yes clears read-only and the
    // file is not in use; no keeps the flag and the file counts as in use.
    const bool result = FileInUse(path, [&](const QString &question) {
        asked = question;
        return answer;
    });
    QCOMPARE(result, inUse);
    QCOMPARE(asked,
             QStringLiteral(".1001.pdf está marcado como archivo de SOLO-LECTURA.\r\n"
                            "¿Desea quitar la bandera de SOLO-LECTURA?"));
    // Only R is removed when allowed; H stays either way.
    QCOMPARE(fileAttributeLetters(path), answer ? QStringLiteral("H") : QStringLiteral("HR"));
    QVERIFY(FileAttributeText(path, QLatin1Char('h')));
}

void TestUtilidades::fileInUseWhileLockedByAnother()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1001.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    int askedTimes = 0;
    const AskYesNo ask = [&](const QString &) {
        ++askedTimes;
        return true;
    };
    // A writable file that nobody holds is free, and no question is asked.
    QVERIFY(!FileInUse(path, ask));

    {
        const HeldFile holder(path);
        QVERIFY(holder.held());
        // While the HeldFile is open, the same path counts as in use.
        QVERIFY(FileInUse(path, ask));
    }
    QVERIFY(!FileInUse(path, ask));
    // Without a read-only flag, the callback is never called.
    QCOMPARE(askedTimes, 0);
}

IRVALTA_TEST(TestUtilidades)

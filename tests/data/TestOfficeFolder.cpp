/*
 * Tests how the data module finds the office folders. data::officeFolders takes an OfficeLookup
 * (the folder chosen with --office, the program folder, the working folder, the per-user choice
 * file and the per-user default) and returns the working folder, the folder beside the program,
 * and whether the office is per user. isInstalledProgram, which decides between the copy layout
 * and the per-user one, is checked against a desktop entry under PREFIX/share/applications and
 * against Uninstall.exe beside the program. Further tests write the per-user choice, make the
 * folder at first start, find the standard templates, and resolve a building's slip template.
 */
#include "TestOfficeFolder.h"

#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/OfficeFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using irvalta::data::OfficeFolders;
using irvalta::data::OfficeLookup;

namespace {

// A program folder laid out as the package installs it: PREFIX/bin beside
// PREFIX/share/applications with the desktop entry.
void installDesktopEntry(const QString &prefix)
{
    // A failed QVERIFY returns only from this helper; the calling test goes on.
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
    QFile entry(prefix + QStringLiteral("/share/applications/ar.irvalta.Irvalta.desktop"));
    // Opening the file for writing creates it. The entry is left empty.
    QVERIFY(entry.open(QIODevice::WriteOnly));
}

} // namespace

void TestOfficeFolder::init()
{
    // Qt Test runs init before each test function.
    QVERIFY(m_dir.isValid());
}

void TestOfficeFolder::folders_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("choiceFile"); // empty: no file
    QTest::addColumn<QString>("working");       // relative to the temporary folder
    QTest::addColumn<QString>("besideProgram");
    QTest::addColumn<bool>("perUser");

    // Without an installed layout, the working folder is the current one and the program folder is
    // used as it is.
    QTest::newRow("copy in a folder: working folder and program folder")
        << QString() << false << QByteArray() << QStringLiteral("cwd") << QStringLiteral("copy/bin") << false;
    // A copy in a folder does not read the choice file, even when it names a folder.
    QTest::newRow("copy in a folder ignores the per-user choice")
        << QString() << false << QByteArray("[Oficina]\nCarpeta=/elegida\n") << QStringLiteral("cwd")
        << QStringLiteral("copy/bin") << false;
    QTest::newRow("installed: the per-user default")
        << QString() << true << QByteArray() << QStringLiteral("user/Irvalta") << QStringLiteral("user/Irvalta")
        << true;
    // CR LF line ends are accepted, and a relative folder is resolved against the choice file's
    // own folder, the temporary root.
    QTest::newRow("installed: the folder the user chose, relative to its file")
        << QString() << true << QByteArray("[Oficina]\r\nCarpeta=elegida\r\n") << QStringLiteral("elegida")
        << QStringLiteral("elegida") << true;
    // An empty Carpeta falls back to the per-user default.
    QTest::newRow("installed: a blank choice is the default")
        << QString() << true << QByteArray("[Oficina]\nCarpeta=\n") << QStringLiteral("user/Irvalta")
        << QStringLiteral("user/Irvalta") << true;
    // --office overrides the choice file even for an installed program. It is resolved against the
    // working folder and is not per user.
    QTest::newRow("--office relative to the working folder")
        << QStringLiteral("oficina") << true << QByteArray("[Oficina]\nCarpeta=/elegida\n")
        << QStringLiteral("cwd/oficina") << QStringLiteral("cwd/oficina") << false;
    // The trailing slash and ".." are cleaned away: cwd/../oficina/ becomes root/oficina.
    QTest::newRow("--office in a copy in a folder") << QStringLiteral("../oficina/") << false << QByteArray()
                                                    << QStringLiteral("oficina") << QStringLiteral("oficina") << false;
}

void TestOfficeFolder::folders()
{
    QFETCH(QString, chosen);
    QFETCH(bool, installed);
    QFETCH(QByteArray, choiceFile);
    QFETCH(QString, working);
    QFETCH(QString, besideProgram);
    QFETCH(bool, perUser);

    // Each row on its own folders, without the files of the rows before.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    // An installed row uses PREFIX usr with a desktop entry; a copy row uses PREFIX copy with only
    // bin.
    const QString prefix = root + (installed ? QStringLiteral("/usr") : QStringLiteral("/copy"));
    if (installed)
        installDesktopEntry(prefix);
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/cwd")));
    const QString choice = root + QStringLiteral("/oficina.ini");
    if (!choiceFile.isEmpty())
        QVERIFY(writeFile(choice, choiceFile));

    // The aggregate order is chosen folder, program folder, working folder, choice file, per-user
    // default.
    const OfficeLookup lookup{chosen, prefix + QStringLiteral("/bin"), root + QStringLiteral("/cwd"), choice,
                              root + QStringLiteral("/user/Irvalta")};
    QCOMPARE(irvalta::data::isInstalledProgram(lookup.programDir), installed);
    const OfficeFolders office = irvalta::data::officeFolders(lookup);
    // The expected paths are root plus the cleaned relative path, with no trailing slash.
    QCOMPARE(office.working, root + u'/' + working);
    QCOMPARE(office.besideProgram, root + u'/' + besideProgram);
    QCOMPARE(office.perUser, perUser);
}

// The folder chosen in the settings dialog is the next start's office.
void TestOfficeFolder::chosenFolderIsKept()
{
    const QString root = m_dir.path();
    installDesktopEntry(root + QStringLiteral("/usr"));
    const QString choice = root + QStringLiteral("/config/Irvalta/oficina.ini");
    const QString chosen = root + QStringLiteral("/Administracion/Oficina Peñón");
    // The test never makes config/Irvalta, and the choice is written with a trailing slash.
    const irvalta::Status kept = irvalta::data::setUserOfficeFolder(choice, chosen + u'/');
    QVERIFY2(kept, qPrintable(kept.error()));
    // Working folder root, default root/user; the stored choice must win over both.
    const OfficeFolders office = irvalta::data::officeFolders(
        {QString(), root + QStringLiteral("/usr/bin"), root, choice, root + QStringLiteral("/user")});
    // The slash is dropped and the non-ASCII folder name comes back unchanged.
    QCOMPARE(office.working, chosen);
    QCOMPARE(office.besideProgram, chosen);
    QVERIFY(office.perUser);
}

// The Windows installer puts the programs and Uninstall.exe in one folder of
// Program Files, which Qt tells writable: the uninstaller marks the program
// as installed, and its office is the per-user folder. The portable copy
// (the same files from the zip, no uninstaller) keeps its own layout.
void TestOfficeFolder::windowsInstallerLayout()
{
    const QString root = m_dir.path();
    const QString installed = root + QStringLiteral("/Program Files/Irvalta");
    const QString portable = root + QStringLiteral("/Escritorio/Irvalta");
    for (const QString &folder : {installed, portable}) {
        QVERIFY(QDir().mkpath(folder));
        // The executables only need to exist; "MZ" is all they hold.
        QVERIFY(writeFile(folder + QStringLiteral("/irvalta.exe"), "MZ"));
    }
    // Only the installed folder gets Uninstall.exe, which is what marks it as installed.
    QVERIFY(writeFile(installed + QStringLiteral("/Uninstall.exe"), "MZ"));
    const QString user = root + QStringLiteral("/AppData/Local/Irvalta");
    const QString choice = root + QStringLiteral("/AppData/Local/Irvalta/oficina.ini");

    QVERIFY(irvalta::data::isInstalledProgram(installed));
    const OfficeFolders office = irvalta::data::officeFolders({QString(), installed, root, choice, user});
    QCOMPARE(office.working, user);
    QCOMPARE(office.besideProgram, user);
    QVERIFY(office.perUser);

    QVERIFY(!irvalta::data::isInstalledProgram(portable));
    const OfficeFolders copy = irvalta::data::officeFolders({QString(), portable, root, choice, user});
    // The portable copy keeps the working folder as given and uses its own folder beside the
    // program.
    QCOMPARE(copy.working, root);
    QCOMPARE(copy.besideProgram, portable);
    QVERIFY(!copy.perUser);
}

void TestOfficeFolder::firstStartMakesTheFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("share/Irvalta"));
    // The braces give the working folder, the folder beside the program, and the per-user flag;
    // the intermediate "share" folder is made as well.
    const irvalta::Status made = irvalta::data::makeOfficeFolder({folder, folder, true});
    QVERIFY(made);
    QVERIFY(QFileInfo(folder).isDir());
    // A success carries an empty error text.
    QCOMPARE(made.error(), QString());

    // A file where the folder should be cannot become one.
    const QString blocked = m_dir.filePath(QStringLiteral("archivo"));
    QVERIFY(writeFile(blocked, "x"));
    // The path lies under a plain file, so no folder can be made there, and the Spanish message
    // says so.
    const irvalta::Status refused = irvalta::data::makeOfficeFolder(
        {blocked + QStringLiteral("/Irvalta"), blocked, true});
    QVERIFY(!refused);
    QVERIFY(refused.error().contains(QStringLiteral("No se pudo crear la carpeta de la oficina")));
}

// The standard templates follow the rule that tells an installed program:
// under the prefix of the desktop entry, else beside the program.
void TestOfficeFolder::standardTemplatesWithTheProgram()
{
    const QString root = m_dir.path();
    installDesktopEntry(root + QStringLiteral("/usr"));
    // With a desktop entry, the templates are under PREFIX/share/irvalta/boletas in lower case.
    QCOMPARE(irvalta::data::standardTemplatesFolder(root + QStringLiteral("/usr/bin")),
             root + QStringLiteral("/usr/share/irvalta/boletas"));
    const QString windows = root + QStringLiteral("/Program Files/Irvalta");
    QVERIFY(QDir().mkpath(windows));
    QVERIFY(writeFile(windows + QStringLiteral("/Uninstall.exe"), "MZ"));
    // A Windows install found by Uninstall.exe alone keeps its templates in Boletas beside the
    // program.
    QCOMPARE(irvalta::data::standardTemplatesFolder(windows), windows + QStringLiteral("/Boletas"));
    QCOMPARE(irvalta::data::standardTemplatesFolder(root + QStringLiteral("/copia")),
             root + QStringLiteral("/copia/Boletas"));
}

// The cwd files made by the test are decoys, so a relative path resolved against the current
// folder would find the wrong file.
void TestOfficeFolder::slipTemplateFile_data()
{
    QTest::addColumn<QString>("assigned"); // BOLETA of IrvaMailer.db
    QTest::addColumn<QString>("expected"); // relative to the temporary folder; empty: empty
    // The office "oficina" holds Boletas/Torre.QR2, the standard folder
    // "estandar" Boleta.QR2 and Torre.QR2.
    QTest::newRow("none assigned") << QString() << QString();
    QTest::newRow("relative, in the office")
        << QStringLiteral("Boletas/Torre.QR2") << QStringLiteral("oficina/Boletas/Torre.QR2");
    // The office lacks demo/Boleta.QR2, so the standard Boleta.QR2 of the same file name is taken,
    // not cwd/demo/Boleta.QR2.
    QTest::newRow("relative, missing: the standard one of its name")
        << QStringLiteral("demo/Boleta.QR2") << QStringLiteral("estandar/Boleta.QR2");
    // With no standard file of that name either, the missing path in the office is returned as it
    // is.
    QTest::newRow("relative, missing and no standard one: the office's path")
        << QStringLiteral("demo/Otra.QR2") << QStringLiteral("oficina/demo/Otra.QR2");
    // An absolute path is kept even though estandar holds a Boleta.QR2.
    QTest::newRow("absolute, missing: never replaced")
        << QStringLiteral("{root}/otra/Boleta.QR2") << QStringLiteral("otra/Boleta.QR2");
    QTest::newRow("dots stay in the office's path")
        << QStringLiteral("./Boletas/../Boletas/Torre.QR2") << QStringLiteral("oficina/Boletas/Torre.QR2");
}

// Relative paths are the office's whatever the current folder: the test
// runs from another folder.
void TestOfficeFolder::slipTemplateFile()
{
    QFETCH(QString, assigned);
    QFETCH(QString, expected);
    const QString root = m_dir.path();
    for (const char *file : {"oficina/Boletas/Torre.QR2", "estandar/Boleta.QR2", "estandar/Torre.QR2",
                             "cwd/demo/Boleta.QR2", "cwd/Boletas/Torre.QR2"}) {
        QVERIFY(QDir().mkpath(QFileInfo(root + u'/' + QLatin1String(file)).path()));
        QVERIFY(writeFile(root + u'/' + QLatin1String(file), "{}"));
    }
    // The current folder is changed only around the call and set back before the result is
    // compared.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + QStringLiteral("/cwd")));
    const QString file = irvalta::data::slipTemplateFile(root + QStringLiteral("/oficina"),
                                                         root + QStringLiteral("/estandar"),
                                                         QString(assigned).replace(QStringLiteral("{root}"), root));
    QVERIFY(QDir::setCurrent(previous));
    // An empty expected value means a null QString, not root plus a slash.
    QCOMPARE(file, expected.isEmpty() ? QString() : root + u'/' + expected);
}

IRVALTA_TEST(TestOfficeFolder)

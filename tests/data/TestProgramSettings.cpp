/*
 * Checks how program settings are written into and read from an ini file in a temporary folder.
 * writeProgramSetting must change one key and leave the rest of the file, its line ends and, where
 * the value allows, its encoding as they were. Each written case is read back through
 * readProgramSetting, so writer and reader are tested as a pair. Files or values that cannot be
 * used must give the default and exactly one warning.
 */
#include "TestProgramSettings.h"

#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using irvalta::Warned;
using irvalta::data::ConsumerNotice;
using irvalta::data::readProgramSetting;
using irvalta::data::writeProgramSetting;

namespace {} // namespace

// The temporary folder is made with the test object and shared by every test and data row, so
// tests that reuse a file name must clear it first.
void TestProgramSettings::init()
{
    QVERIFY(m_dir.isValid());
}

void TestProgramSettings::writeKeepsTheRestOfTheFile_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Section and key are matched without regard to case ("[basededatos]", "irva"). The key's own
    // spelling and leading spaces stay, the new value follows the '=' directly, and the old
    // trailing spaces go.
    QTest::newRow("value replaced, comments and other sections kept")
        << QByteArray("; ubicaci\xf3n de las tablas\r\n[Correo]\r\nClaveCifrado=ABC\r\n\r\n"
                      "[basededatos]\r\n  irva = /viejo  \r\n# fin\r\n")
        << QStringLiteral("/srv/tablas")
        << QByteArray("; ubicaci\xf3n de las tablas\r\n[Correo]\r\nClaveCifrado=ABC\r\n\r\n"
                      "[basededatos]\r\n  irva =/srv/tablas\r\n# fin\r\n");
    // Only the last of repeated keys is rewritten; the first keeps its old value.
    QTest::newRow("the last of two lines is the one that counts")
        << QByteArray("[BaseDeDatos]\r\nIrva=/uno\r\nIrva=/dos\r\n") << QStringLiteral("/tres")
        << QByteArray("[BaseDeDatos]\r\nIrva=/uno\r\nIrva=/tres\r\n");
    // A line starting with ';' is not a key, so the section counts as lacking Irva and the new
    // line goes right after the section header, ahead of the comment.
    QTest::newRow("a commented-out key is left alone")
        << QByteArray("[BaseDeDatos]\r\n;Irva=/comentada\r\n") << QStringLiteral("/nueva")
        << QByteArray("[BaseDeDatos]\r\nIrva=/nueva\r\n;Irva=/comentada\r\n");
    // A key missing from an existing section is inserted directly below that section's header,
    // ahead of its other keys.
    QTest::newRow("key added under its section")
        << QByteArray("[BaseDeDatos]\r\nOtra=1\r\n[Correo]\r\nPuertoTLS=587\r\n") << QStringLiteral("/srv/tablas")
        << QByteArray("[BaseDeDatos]\r\nIrva=/srv/tablas\r\nOtra=1\r\n[Correo]\r\nPuertoTLS=587\r\n");
    // The last line gets its missing line end, then a blank line separates it from the new section
    // appended after it.
    QTest::newRow("section added at the end of a file without a last line end")
        << QByteArray("[Correo]\r\nPuertoTLS=587") << QStringLiteral("/srv/tablas")
        << QByteArray("[Correo]\r\nPuertoTLS=587\r\n\r\n[BaseDeDatos]\r\nIrva=/srv/tablas\r\n");
    // Added lines take the file's own line end, here LF, so no CR appears anywhere.
    QTest::newRow("LF line ends kept") << QByteArray("[Correo]\nPuertoTLS=587\n") << QStringLiteral("/srv/tablas")
                                       << QByteArray("[Correo]\nPuertoTLS=587\n\n[BaseDeDatos]\nIrva=/srv/tablas\n");
    // With no file, the new one uses CRLF and single-byte Windows-1252, so the accented letter
    // becomes the one byte \xf3.
    QTest::newRow("no file: a new Windows-1252 one")
        << QByteArray() << QStringLiteral("C:/Administración/Tablas")
        << QByteArray("[BaseDeDatos]\r\nIrva=C:/Administraci\xf3n/Tablas\r\n");
    // The byte-order mark is kept and the new value is written as UTF-8, two bytes for ñ.
    QTest::newRow("UTF-8 with its mark stays UTF-8")
        << QByteArray("\xEF\xBB\xBF; administraci\xC3\xB3n\n[BaseDeDatos]\nIrva=/a\n") << QStringLiteral("/año")
        << QByteArray("\xEF\xBB\xBF; administraci\xC3\xB3n\n[BaseDeDatos]\nIrva=/a\xC3\xB1o\n");
    // The whole file is re-encoded, so the existing comment's \xf3 becomes two bytes too; the line
    // ends stay CRLF and no byte-order mark is added.
    QTest::newRow("a value outside the code page turns the file into UTF-8")
        << QByteArray("; administraci\xf3n\r\n[BaseDeDatos]\r\nIrva=/a\r\n") << QStringLiteral("/tablas/Łódź")
        << QByteArray("; administraci\xC3\xB3n\r\n[BaseDeDatos]\r\nIrva=/tablas/\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n");
}

void TestProgramSettings::writeKeepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    const QString path = m_dir.filePath(QStringLiteral("Irvalta.ini"));
    // The path is shared by all rows, so a file left by the previous row is removed; only then
    // does an empty "before" really mean no file.
    QFile::remove(path);
    if (!before.isEmpty())
        QVERIFY(writeFile(path, before));
    const irvalta::Status written = writeProgramSetting(path, QStringLiteral("BaseDeDatos"), QStringLiteral("Irva"),
                                                        value);
    QVERIFY2(written, qPrintable(written.error()));
    QCOMPARE(readAll(path), after);
    // value_or("(none)") turns a missing key into a text no row expects, so a read miss fails the
    // comparison instead of passing as empty.
    QCOMPARE(readProgramSetting(path, QStringLiteral("BaseDeDatos"), QStringLiteral("Irva"))
                 .value_or(QStringLiteral("(none)")),
             value);
}

void TestProgramSettings::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("value");
    // A null value must read back as an empty string rather than as a missing key, so a key line
    // with nothing after '=' is still written.
    QTest::newRow("blank") << QString();
    // Only the first '=' separates key from value, so the rest reads back whole.
    QTest::newRow("with an equals sign") << QStringLiteral("a=b");
    QTest::newRow("Windows folder") << QStringLiteral("C:\\Administración\\Tablas");
    QTest::newRow("number") << QStringLiteral("12");
}

void TestProgramSettings::writtenValueReadsBack()
{
    QFETCH(QString, value);
    const QString path = m_dir.filePath(QStringLiteral("Irvalta.ini"));
    QVERIFY(writeFile(path, "[Ventana]\r\nUltimoConsorcio=3\r\n[Correo]\r\nUltimoConsorcio=9\r\n"));
    // Section and key are given in other cases than the file's; the existing Ventana line must be
    // replaced rather than a second section or key added.
    QVERIFY(writeProgramSetting(path, QStringLiteral("ventana"), QStringLiteral("ultimoconsorcio"), value));
    QCOMPARE(readProgramSetting(path, QStringLiteral("Ventana"), QStringLiteral("UltimoConsorcio"))
                 .value_or(QStringLiteral("(none)")),
             value);
    // The same key in another section is another setting.
    QCOMPARE(readProgramSetting(path, QStringLiteral("Correo"), QStringLiteral("UltimoConsorcio")).value_or(QString()),
             QStringLiteral("9"));
}

void TestProgramSettings::unreadableFileIsNotOverwritten()
{
    // A folder where the file should be: it cannot be read, so it is not
    // replaced by a file holding only the new key.
    const QString path = m_dir.filePath(QStringLiteral("carpeta.ini"));
    QVERIFY(QDir().mkpath(path));
    const irvalta::Status unread = writeProgramSetting(path, QStringLiteral("BaseDeDatos"), QStringLiteral("Irva"),
                                                       QStringLiteral("/srv"));
    QVERIFY(!unread);
    // The read error is exact and names the path; the folder check after it shows nothing was
    // written in its place.
    QCOMPARE(unread.error(), QStringLiteral("No se pudo leer el archivo %1.").arg(path));
    QVERIFY(QFileInfo(path).isDir());

    // A file in a folder that does not exist cannot be written.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/existe/Irvalta.ini"));
    const irvalta::Status unwritten = writeProgramSetting(nowhere, QStringLiteral("BaseDeDatos"),
                                                          QStringLiteral("Irva"), QStringLiteral("/srv"));
    QVERIFY(!unwritten);
    // Only the start of the message is fixed; whatever follows the path is left open.
    QVERIFY2(unwritten.error().startsWith(QStringLiteral("No se pudo guardar el archivo ") + nowhere),
             qPrintable(unwritten.error()));
}

void TestProgramSettings::unusableSettingGivesTheDefaultAndAWarning_data()
{
    QTest::addColumn<QString>("setting"); // "key": the password key; "notice": the consumer notice
    QTest::addColumn<QByteArray>("file"); // empty: a folder where the file should be
    QTest::addColumn<QString>("warning"); // %1: the file's path

    // Seventeen characters against a limit of sixteen: the key falls back to its default, and the
    // warning names the file by its bare name, not its path.
    QTest::newRow("password key too long")
        << QStringLiteral("key") << QByteArray("[Correo]\r\nClaveCifrado=12345678901234567\r\n")
        << QStringLiteral("La clave de cifrado (ClaveCifrado) de Irvalta.ini tiene más de 16 caracteres; se usa "
                          "la clave de fábrica.");
    QTest::newRow("password key, file unreadable")
        << QStringLiteral("key") << QByteArray() << QStringLiteral("No se pudo leer el archivo %1.");
    // Said once, though each of the notice's three keys was looked for.
    QTest::newRow("consumer notice, file unreadable")
        << QStringLiteral("notice") << QByteArray() << QStringLiteral("No se pudo leer el archivo %1.");
}

void TestProgramSettings::unusableSettingGivesTheDefaultAndAWarning()
{
    QFETCH(QString, setting);
    QFETCH(QByteArray, file);
    QFETCH(QString, warning);
    // Each row gets its own folder named after its data tag, so a folder made where one row's file
    // should be cannot affect another row.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/Irvalta.ini");
    if (file.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QDir().mkpath(folder) && writeFile(path, file));
    // Exactly one warning is expected; only warnings containing %1 get the path filled in.
    const QStringList expected{warning.contains(QStringLiteral("%1")) ? warning.arg(path) : warning};

    if (setting == QStringLiteral("key")) {
        const Warned<QByteArray> key = irvalta::data::passwordKey(path);
        // The key read is the built-in default, whatever the file held.
        QCOMPARE(*key, QByteArray("7C19E2A0F5B3D"));
        QCOMPARE(key.warnings(), expected);
    } else {
        const Warned<ConsumerNotice> notice = irvalta::data::consumerNotice(path);
        // Every part of the notice must equal the default, compared field by field.
        const ConsumerNotice defaults = irvalta::data::defaultConsumerNotice();
        QCOMPARE(notice->chat, defaults.chat);
        QCOMPARE(notice->page, defaults.page);
        QCOMPARE(notice->handle, defaults.handle);
        QCOMPARE(notice.warnings(), expected);
    }
}

IRVALTA_TEST(TestProgramSettings)

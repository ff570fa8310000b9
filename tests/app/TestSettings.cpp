/*
 * Qt Test cases for the mail settings. They cover the main window reading IrvaMailer.dat at start,
 * the setup dialog writing IrvaMailer.dat, Body.dat and Irvalta.ini, and the password key read
 * from Irvalta.ini. They also cover the section menu's colours, a connection check against a local
 * SMTP test server, and the office folder choice. Most cases run in a throwaway current directory
 * through Folder, and FakePrompts records every message, warning and folder dialog instead of
 * showing it. initTestCase makes one certificate and key that the connection cases share.
 */
#include "TestSettings.h"

#include "DialogControls.h"
#include "FakePrompts.h"
#include "Office.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/FormMain.h"
#include "app/FormSetup.h"
#include "data/OfficeFolder.h"
#include "data/ProgramSettings.h"
#include "mail/MailAccount.h"
#include "mail/Cryptico.h"
#include "util/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using irvalta::app::TFormMain;
using irvalta::app::TFormSetup;

namespace {

// The key passwords are encrypted with in most cases; passwordKeySetting_data expects these same
// bytes whenever Irvalta.ini sets no other key.
const QByteArray kKey("7C19E2A0F5B3D");

// A working folder with the settings files only; the main window and the
// settings dialog work on it without a database.
struct Folder {
    // Moves the process into a fresh temporary directory so the relative names the code under test
    // uses (IrvaMailer.dat, Body.dat, Irvalta.ini) land there; the destructor's body runs before
    // dir is destroyed, so the process leaves the directory before it is deleted.
    Folder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~Folder() { QDir::setCurrent(previous); }
    QTemporaryDir dir;
    QString previous;
};

// Types the six account fields in the dialog's order: server, port, user, password, copy address,
// reply address; values needs at least six entries, since at() asserts on a shorter list.
void fill(TFormSetup &setup, const QStringList &values)
{
    QLineEdit *fields[] = {controls::EditSMTP(setup),     controls::EditPort(setup), controls::EditMailUser(setup),
                           controls::EditMailPass(setup), controls::EditCC(setup),   controls::EditMailReply(setup)};
    // Six matches the size of fields; a seventh value in values would be ignored.
    for (int i = 0; i < 6; ++i)
        fields[i]->setText(values.at(i));
}

} // namespace

void TestSettings::initTestCase()
{
    QString error;
    // Made once for the whole class inside m_certificates; connectionCheck starts its server with
    // this pair, and typeAccount names the same certificate in Irvalta.ini.
    QVERIFY2(SmtpTestServer::makeCertificate(m_certificates.path(), &m_certificate, &m_key, &error), qPrintable(error));
}

void TestSettings::startUpReadsTheSettingsFile()
{
    Office office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows());
    // The stored PASS value is the hex of the key-encrypted cp1252 bytes; the ñ checks the
    // encoding round trip, and the '=' inside the value checks that only the first '=' splits key
    // from value.
    const QString pass = irvalta::cryptico::EncryptToHex(irvalta::cp1252::encode(QStringLiteral("clave=ñ1")), kKey);
    // Nine lines: a lower-case key, USER twice in different cases, a line with no '=', an unknown
    // key, and the six known ones.
    QVERIFY(writeFile(QStringLiteral("IrvaMailer.dat"),
                      "smtp=mail.ejemplo.com.ar\r\nPORT=2525\r\nUSER=primero\r\nUser=segundo\r\nsin igual\r\n"
                      "OTRA=x\r\nPASS="
                          + pass.toLatin1() + "\r\nCC=copia@ejemplo.com\r\nMAIL=Oficina <of@ejemplo.com>\r\n"));
    auto dm = office.openDataModule();
    FakePrompts prompts;
    // The window gets the prompts and the key; the settings are read when it is shown, and the
    // results are checked through mailSettings() below.
    TFormMain window(prompts, kKey);
    window.setDataModule(dm.get());
    window.show();
    const auto &mail = window.mailSettings();
    QCOMPARE(mail.SMTP, QStringLiteral("mail.ejemplo.com.ar")); // key written in lower case
    QCOMPARE(mail.PORT, QStringLiteral("2525"));
    QCOMPARE(mail.USER, QStringLiteral("primero")); // the first of two lines
    // QVERIFY with == rather than QCOMPARE, so a failure does not print the password.
    QVERIFY(mail.PASS == QStringLiteral("clave=ñ1"));
    QCOMPARE(mail.CC, QStringLiteral("copia@ejemplo.com"));
    QCOMPARE(mail.MAIL, QStringLiteral("Oficina <of@ejemplo.com>"));
    // Every line of the file is read, the unknown and the repeated ones too.
    irvalta::mailsettings::MailSettings read;
    QStringList lines;
    // LoadSettings also hands back the raw lines; all nine are kept, the key-less and unknown ones
    // included.
    QCOMPARE(irvalta::mailsettings::LoadSettings(QStringLiteral("IrvaMailer.dat"), kKey, read, lines),
             irvalta::mailsettings::LoadResult::Loaded);
    QCOMPARE(lines.size(), 9);
    // Odd lines are tolerated silently: no message is raised for them.
    QVERIFY(prompts.messages.isEmpty());
}

void TestSettings::startUpWithoutFilesShowsNoMessage()
{
    Office office(Office::sampleBuildings(), Office::sampleSettlements(), Office::sampleSlipRows());
    auto dm = office.openDataModule();
    FakePrompts prompts;
    TFormMain window(prompts, kKey);
    window.setDataModule(dm.get());
    window.show();
    // Missing files are the normal first start: no message or warning, and every value empty.
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(window.mailSettings().SMTP, QString());
    QCOMPARE(window.mailSettings().PASS, QString());

    // The dialog opened on the empty settings shows an empty template when Body.dat is absent,
    // again without a message.
    TFormSetup setup(window.mailSettings(), prompts, kKey);
    setup.show();
    QCOMPARE(controls::MemoBody(setup)->toPlainText(), QString());
    QCOMPARE(controls::EditSMTP(setup)->text(), QString());
    QVERIFY(prompts.messages.isEmpty());
}

void TestSettings::unreadableSettingsFileIsReported()
{
    Folder folder;
    // A directory under the file's name makes the file exist but fail to read, which reaches the
    // error path rather than the missing-file one.
    QVERIFY(QDir().mkdir(QStringLiteral("IrvaMailer.dat"))); // there, but no file to read
    FakePrompts prompts;
    TFormMain window(prompts, kKey);
    window.loadMailAccount();
    // The failure comes as a warning, and without the file name, unlike the write failure in
    // failedSettingsWriteLeavesBodyAndValues.
    QCOMPARE(prompts.warnings, QStringList{QStringLiteral("Hubo un problema con el archivo de configuración.")});
}

void TestSettings::acceptWritesExactlySixLinesAndTheBody()
{
    Folder folder;
    // An old file with an extra line, to show that accepting rewrites the whole file: the expected
    // content below has no EXTRA and the new SMTP value.
    QVERIFY(writeFile(QStringLiteral("IrvaMailer.dat"), "EXTRA=1\r\nSMTP=viejo\r\n"));
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    fill(setup,
         {QStringLiteral("smtp.ejemplo.com"), QStringLiteral("587"), QStringLiteral("oficina"),
          QStringLiteral("s3creta"), QStringLiteral("copia@ejemplo.com"), QStringLiteral("of@ejemplo.com")});
    controls::MemoBody(setup)->setPlainText(
        QStringLiteral("Período [PERIODO]\nVence el [VENCIMIENTO]\n\nTotal: [TOTAL]"));
    // BitBtn3 accepts the dialog, as the Accepted result below shows.
    QTest::mouseClick(controls::BitBtn3(setup), Qt::LeftButton);

    QCOMPARE(setup.result(), int(QDialog::Accepted));
    QVERIFY(prompts.messages.isEmpty());
    const QByteArray hex = irvalta::cryptico::EncryptToHex("s3creta", kKey).toLatin1();
    // The 7-byte password gives 14 hex digits, two per byte, so the encrypted value is as long as
    // the plain bytes.
    QCOMPARE(hex.size(), 14);
    // Exactly six CRLF lines in a fixed order with upper-case keys, whatever order or case the old
    // file had.
    QCOMPARE(readAll(QStringLiteral("IrvaMailer.dat")),
             QByteArray("SMTP=smtp.ejemplo.com\r\nPORT=587\r\nUSER=oficina\r\nPASS=" + hex
                        + "\r\nCC=copia@ejemplo.com\r\nMAIL=of@ejemplo.com\r\n"));
    QVERIFY(!readAll(QStringLiteral("IrvaMailer.dat")).contains("s3creta"));
    // Readable by its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask keeps only group and other bits; an empty result means the file grants them
    // nothing.
    QCOMPARE(QFile::permissions(QStringLiteral("IrvaMailer.dat")) & others, QFileDevice::Permissions());
    // Body.dat is written in cp1252 with CRLF line ends and a final CRLF: í becomes the single
    // byte \xED, and the blank line stays as an empty CRLF line.
    QCOMPARE(readAll(QStringLiteral("Body.dat")),
             QByteArray("Per\xED"
                        "odo [PERIODO]\r\nVence el [VENCIMIENTO]\r\n\r\nTotal: [TOTAL]\r\n"));
    // The settings object passed by reference is updated on accept, and it keeps the plain
    // password, not its hex.
    QCOMPARE(stored.SMTP, QStringLiteral("smtp.ejemplo.com"));
    QCOMPARE(stored.PASS, QStringLiteral("s3creta"));

    // Shown again, the dialog reads the template back line for line.
    controls::MemoBody(setup)->clear();
    // Showing the dialog again reloads Body.dat, which is why the memo was cleared first; the
    // final CRLF does not come back as a trailing newline.
    setup.show();
    QCOMPARE(controls::MemoBody(setup)->toPlainText(),
             QStringLiteral("Período [PERIODO]\nVence el [VENCIMIENTO]\n\nTotal: [TOTAL]"));
}

void TestSettings::acceptKeepsThePasswordFromOthers()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    stored.PASS = QStringLiteral("guardada");
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    // The field masks its text but still holds the stored plain value.
    QCOMPARE(controls::EditMailPass(setup)->echoMode(), QLineEdit::Password);
    QCOMPARE(controls::EditMailPass(setup)->text(), QStringLiteral("guardada"));
    controls::EditMailPass(setup)->clear();
    // acceptSettings is called directly, as the button would call it; the emptied field replaces
    // the stored password.
    setup.acceptSettings();
    // An empty password is stored as "PASS=" alone.
    QVERIFY(readAll(QStringLiteral("IrvaMailer.dat")).contains("\r\nPASS=\r\n"));
    QCOMPARE(stored.PASS, QString());
}

void TestSettings::maxMessageSizeInIrvaltaIni()
{
    Folder folder;
    // An existing [Correo] section with another key, to see where the new key goes.
    QVERIFY(writeFile(QStringLiteral("Irvalta.ini"), "[Correo]\r\nEsperaConexion=10\r\n"));
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    QCOMPARE(controls::EditTamanoMaximo(setup)->text(), QString());
    // The field drops non-digits: typing "2x0" leaves "20".
    QTest::keyClicks(controls::EditTamanoMaximo(setup), QStringLiteral("2x0")); // digits only
    QCOMPARE(controls::EditTamanoMaximo(setup)->text(), QStringLiteral("20"));
    setup.acceptSettings();

    QVERIFY(prompts.messages.isEmpty());
    // TamanoMaximoMB goes into the existing section ahead of EsperaConexion, which is kept.
    QCOMPARE(readAll(QStringLiteral("Irvalta.ini")),
             QByteArray("[Correo]\r\nTamanoMaximoMB=20\r\nEsperaConexion=10\r\n"));
    // smtpSettings turns megabytes into bytes: 20 gives 20 × 1024 × 1024 = 20971520.
    QCOMPARE(
        irvalta::mail::mailaccount::smtpSettings(stored, QStringLiteral("Irvalta.ini"), QString())->maxMessageBytes,
        20 * 1024 * 1024);
    controls::EditTamanoMaximo(setup)->clear();
    setup.show(); // read back
    // The value is read back from Irvalta.ini when the dialog is shown, not kept in the field.
    QCOMPARE(controls::EditTamanoMaximo(setup)->text(), QStringLiteral("20"));

    // Emptied: no cap of the office.
    controls::EditTamanoMaximo(setup)->clear();
    setup.acceptSettings();
    // An empty field gives 0 bytes, which stands for no cap.
    QCOMPARE(
        irvalta::mail::mailaccount::smtpSettings(stored, QStringLiteral("Irvalta.ini"), QString())->maxMessageBytes, 0);
}

void TestSettings::cancelWritesNothing()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    stored.SMTP = QStringLiteral("guardado");
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    fill(setup,
         {QStringLiteral("otro"), QStringLiteral("25"), QStringLiteral("u"), QStringLiteral("p"),
          QStringLiteral("c@ejemplo.com"), QStringLiteral("m@ejemplo.com")});
    controls::MemoBody(setup)->setPlainText(QStringLiteral("texto nuevo"));
    // BitBtn1 rejects the dialog, as the Rejected result below shows.
    QTest::mouseClick(controls::BitBtn1(setup), Qt::LeftButton);

    QCOMPARE(setup.result(), int(QDialog::Rejected));
    // Cancelling writes neither file and leaves the stored settings as they were.
    QVERIFY(!QFile::exists(QStringLiteral("IrvaMailer.dat")));
    QVERIFY(!QFile::exists(QStringLiteral("Body.dat")));
    QCOMPARE(stored.SMTP, QStringLiteral("guardado"));
    setup.show(); // unsaved typing is lost
    QCOMPARE(controls::EditSMTP(setup)->text(), QStringLiteral("guardado"));
    // The port comes back empty because stored.PORT was never set, so the typed "25" is gone.
    QCOMPARE(controls::EditPort(setup)->text(), QString());
}

void TestSettings::failedSettingsWriteLeavesBodyAndValues()
{
    Folder folder;
    // The directory blocks writing IrvaMailer.dat.
    QVERIFY(QDir().mkdir(QStringLiteral("IrvaMailer.dat")));
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    fill(setup,
         {QStringLiteral("smtp"), QStringLiteral("25"), QStringLiteral("u"), QStringLiteral("p"),
          QStringLiteral("c@ejemplo.com"), QStringLiteral("m@ejemplo.com")});
    controls::MemoBody(setup)->setPlainText(QStringLiteral("hola"));
    // The failure shows as a message, not a warning, and names the native path and the cause.
    setup.acceptSettings();
    // The described message, followed by the file and the cause.
    QCOMPARE(prompts.messages,
             QStringList{QStringLiteral("Hubo un problema con el archivo de configuración.\n\n")
                         + QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("IrvaMailer.dat")))
                         + QStringLiteral(": en su lugar hay una carpeta con ese nombre")});
    // The settings file comes first; once it fails, Body.dat is not written and stored keeps its
    // old values, while the dialog still ends Accepted.
    QVERIFY(!QFile::exists(QStringLiteral("Body.dat")));
    QCOMPARE(stored.SMTP, QString());
    QCOMPARE(setup.result(), int(QDialog::Accepted));
}

void TestSettings::passwordRoundTripWithTheConfiguredKey()
{
    Folder folder;
    FakePrompts prompts;
    // A key other than kKey: only a reader given the same key recovers the password.
    const QByteArray otherKey("CLAVE-OFICINA");
    irvalta::mailsettings::MailSettings written;
    TFormSetup setup(written, prompts, otherKey);
    setup.show();
    fill(setup,
         {QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("Contraseña=42"),
          QStringLiteral("c"), QStringLiteral("m")});
    setup.acceptSettings();

    TFormMain reader(prompts, otherKey);
    reader.loadMailAccount();
    QVERIFY(reader.mailSettings().PASS == QStringLiteral("Contraseña=42"));
    TFormMain withDefaultKey(prompts, kKey);
    withDefaultKey.loadMailAccount();
    // With the wrong key, the read still succeeds and raises no message; PASS just differs.
    QVERIFY(withDefaultKey.mailSettings().PASS != QStringLiteral("Contraseña=42"));
    QVERIFY(prompts.messages.isEmpty());
}

// Each row gives Irvalta.ini's content, the key expected back, and whether a warning is expected.
void TestSettings::passwordKeySetting_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("problem");
    QTest::newRow("no file") << QByteArray() << QByteArray("7C19E2A0F5B3D") << false;
    QTest::newRow("no key") << QByteArray("[BaseDeDatos]\r\nIrva=Tablas\r\n") << QByteArray("7C19E2A0F5B3D") << false;
    // Spaces around '=' are trimmed: "ClaveCifrado = OTRA-CLAVE" gives "OTRA-CLAVE".
    QTest::newRow("set") << QByteArray("[BaseDeDatos]\r\nIrva=Tablas\r\n[Correo]\r\nClaveCifrado = OTRA-CLAVE\r\n")
                         << QByteArray("OTRA-CLAVE") << false;
    // Section and key names match in any case, and LF line ends are read too.
    QTest::newRow("any case") << QByteArray("[correo]\nclavecifrado=abc\n") << QByteArray("abc") << false;
    QTest::newRow("other section") << QByteArray("[Otra]\nClaveCifrado=abc\n") << QByteArray("7C19E2A0F5B3D") << false;
    // A 17-character value is refused: the default key is kept and a warning is raised.
    QTest::newRow("too long") << QByteArray("[Correo]\nClaveCifrado=12345678901234567\n") << QByteArray("7C19E2A0F5B3D")
                              << true;
}

void TestSettings::passwordKeySetting()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, key);
    QFETCH(bool, problem);
    Folder folder;
    // The "no file" row writes nothing, so passwordKey meets a missing file.
    if (!ini.isEmpty())
        QVERIFY(writeFile(QStringLiteral("Irvalta.ini"), ini));
    // passwordKey returns the key together with any warnings, so a bad setting still yields a
    // usable key.
    const irvalta::Warned<QByteArray> read = irvalta::data::passwordKey(QStringLiteral("Irvalta.ini"));
    QCOMPARE(*read, key);
    QCOMPARE(!read.warnings().isEmpty(), problem);
}

void TestSettings::sectionMenuColours()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    // Names for the two menu entries, used as indexes into the section stack and the menu.
    enum { Correo, Mensajes };
    // Both strip colours as a list, read after each step and compared to the expected pair.
    const auto strips = [&] { return QList<int>{setup.stripColor(Correo), setup.stripColor(Mensajes)}; };
    QCOMPARE(setup.selectedSection(), int(Correo));
    // At first Correo is selected; its label takes the value 0xFFFFFF and the other label the
    // value 0.
    QCOMPARE(strips(), (QList<int>{14066298, 15131611}));
    QCOMPARE(setup.labelColor(Correo), 0xFFFFFF);
    QCOMPARE(setup.labelColor(Mensajes), 0x000000);

    // A click on an entry's label selects it, and the highlight moves with
    // it: the clicked strip in the colour of the selected entry under the
    // mouse, the other one plain.
    QTest::mouseClick(controls::MenuLabel(setup, Mensajes), Qt::LeftButton);
    QCOMPARE(setup.selectedSection(), int(Mensajes));
    QCOMPARE(controls::Sections(setup)->currentIndex(), int(Mensajes));
    QCOMPARE(setup.labelColor(Mensajes), 0xFFFFFF);
    QCOMPARE(setup.labelColor(Correo), 0x000000);
    // The clicked strip shows its hovered selected colour, and the other strip shows the plain
    // colour.
    QCOMPARE(strips(), (QList<int>{15656925, 13206352}));
    // Hovered first, as a real click is: the same end.
    QTest::mouseMove(controls::MenuStrip(setup, Correo), QPoint(60, 10));
    QTest::mouseClick(controls::MenuStrip(setup, Correo), Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(setup.selectedSection(), int(Correo));
    // Correo, now selected and hovered, takes the same value Mensajes had after its own click.
    QCOMPARE(strips(), (QList<int>{13206352, 15656925}));
    // Back to Mensajes, so that the hover checks below run with Mensajes selected.
    QTest::mouseClick(controls::MenuLabel(setup, Mensajes), Qt::LeftButton);

    QTest::mouseMove(controls::MenuStrip(setup, Correo), QPoint(90, 18));
    // Hovering the unselected strip changes both values: it takes its hover colour, and the
    // selected one drops to the value Correo had at the very start.
    QCOMPARE(strips(), (QList<int>{14734786, 14066298}));
    QTest::mouseMove(controls::MenuLabel(setup, Mensajes), QPoint(10, 10));
    // The label and its strip count as one hover target: over the Mensajes label the pair is the
    // same as after the click.
    QCOMPARE(strips(), (QList<int>{15656925, 13206352}));
    // Over the column's background the selected strip keeps its colour.
    QTest::mouseMove(controls::MenuStrip(setup, Correo)->parentWidget(), QPoint(90, 300));
    QCOMPARE(strips(), (QList<int>{15656925, 13206352}));
    QTest::mouseMove(controls::MenuStrip(setup, Correo), QPoint(90, 18));
    QCOMPARE(strips(), (QList<int>{14734786, 14066298}));
    // Over a section, likewise; over the buttons nothing changes.
    QTest::mouseMove(controls::BitBtn3(setup), QPoint(5, 5));
    QCOMPARE(strips(), (QList<int>{14734786, 14066298}));
    QTest::mouseMove(controls::Sections(setup)->currentWidget(), QPoint(380, 345));
    QCOMPARE(strips(), (QList<int>{15656925, 14066298}));
}

void TestSettings::messagePageNamesThePlaceholders()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    setup.chooseSection(TFormSetup::Mensajes);
    // The placeholder hint is looked up by name inside the Mensajes page only.
    const auto *hint = controls::Sections(setup)->currentWidget()->findChild<QLabel *>(
        QStringLiteral("LabelMarcadores"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    for (const char *placeholder : {"[PERIODO]", "[VENCIMIENTO]", "[TOTAL]"})
        QVERIFY2(hint->text().contains(QLatin1String(placeholder)), placeholder);
    // Below the template, inside the page, and its whole text fits.
    QVERIFY(hint->geometry().top() >= controls::MemoBody(setup)->geometry().bottom());
    QVERIFY(controls::Sections(setup)->currentWidget()->rect().contains(hint->geometry()));
    // heightForWidth at its own width fits its height, so no wrapped line of the hint is cut off.
    QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
}

namespace {

// The typed account of a test server, and Irvalta.ini trusting its certificate.
void typeAccount(TFormSetup &setup, int port, const QString &password, const QString &certificate)
{
    // No copy address, a reply address with a display name, and the local server's address and
    // port.
    fill(setup,
         {QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("administracion"), password, QString(),
          QStringLiteral("Oficina <of@ejemplo.com>")});
    // ArchivoCA names the test certificate so the STARTTLS connection to the server can be
    // verified; the two waits are set here as well.
    QVERIFY(
        writeFile(QStringLiteral("Irvalta.ini"),
                  "[Correo]\r\nArchivoCA=" + certificate.toUtf8() + "\r\nEsperaConexion=10\r\nEsperaRespuesta=20\r\n"));
}

} // namespace

// The right password yields a message whose %1 is filled in with the server's port; a wrong one
// yields a warning quoting the server's 535 reply.
void TestSettings::connectionCheck_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("report");
    QTest::newRow("works") << QStringLiteral("Clave-Secreta-4711") << true
                           << QStringLiteral("La conexión con el servidor 127.0.0.1:%1 funciona.\n"
                                             "La conexión es cifrada (STARTTLS).\n"
                                             "El servidor aceptó el usuario y la contraseña.\n"
                                             "No se envió ningún mensaje.");
    QTest::newRow("login refused") << QStringLiteral("Otra-Clave-0815") << false
                                   << QStringLiteral("La prueba de conexión falló.\n"
                                                     "El servidor rechazó el usuario o la contraseña (respuesta del "
                                                     "servidor: 535 5.7.8 Authentication credentials invalid).");
}

void TestSettings::connectionCheck()
{
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QString, report);
    Folder folder;
    SmtpTestServer server;
    // The server accepts only this user and password; the "works" row types the same password.
    QVERIFY2(
        server.start({QStringLiteral("administracion"), QStringLiteral("Clave-Secreta-4711"), m_certificate, m_key}),
        qPrintable(server.error()));
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    typeAccount(setup, server.port(), password, m_certificate);

    // While the server is waited for: hourglass, nothing to change, and the
    // dialog does not close.
    QStringList seen;
    // A zero-interval timer fires only while the event loop runs, which it does during the check;
    // without that, seen would stay empty.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Only the first tick that finds an override cursor records anything; every later tick
        // returns at once.
        if (!seen.isEmpty() || !QApplication::overrideCursor())
            return;
        seen << QStringLiteral("busy");
        if (QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            seen << QStringLiteral("hourglass");
        if (!controls::BitBtn3(setup)->isEnabled() && !controls::BitBtn1(setup)->isEnabled()
            && !controls::EditSMTP(setup)->isEnabled() && !controls::BtnProbarConexion(setup)->isEnabled())
            seen << QStringLiteral("disabled");
        // Trying to close the dialog mid-check: "still open" is recorded only if reject() is
        // refused while busy.
        setup.reject();
        if (setup.isVisible())
            seen << QStringLiteral("still open");
    });
    watch.start(0);
    QTest::mouseClick(controls::BtnProbarConexion(setup), Qt::LeftButton);
    // The click returns only after the check has finished, so the timer is stopped once it is
    // over.
    watch.stop();

    QCOMPARE(seen,
             QStringList({QStringLiteral("busy"), QStringLiteral("hourglass"), QStringLiteral("disabled"),
                          QStringLiteral("still open")}));
    // A failure comes as a warning.
    report.replace(QStringLiteral("%1"), QString::number(server.port()));
    // Success goes to messages and failure to warnings, with the other list left empty.
    QCOMPARE(ok ? prompts.messages : prompts.warnings, QStringList{report});
    QCOMPARE(ok ? prompts.warnings : prompts.messages, QStringList());
    QVERIFY(!report.contains(password));
    // Afterwards the cursor is restored, the controls are enabled again and the dialog is still
    // open.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(controls::BitBtn3(setup)->isEnabled() && controls::EditSMTP(setup)->isEnabled() && setup.isVisible());
    // Nothing was sent, and nothing was written: the typed account is only tried.
    QVERIFY(server.messages().isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("IrvaMailer.dat")));
    QCOMPARE(stored.SMTP, QString());
}

// The chosen section is kept across a reject and a new show.
void TestSettings::selectedSectionSurvivesReopening()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    setup.show();
    setup.chooseSection(TFormSetup::Mensajes);
    setup.reject();
    setup.show();
    QCOMPARE(setup.selectedSection(), int(TFormSetup::Mensajes));
    QCOMPARE(controls::Sections(setup)->currentWidget()->objectName(), QStringLiteral("PanelMensajesSection"));
}

// A copy run from a folder shows where its files are; the folder is not
// the user's to change.
void TestSettings::officeFolderOfACopyIsShownOnly()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    const QString program = folder.dir.filePath(QStringLiteral("programa"));
    // The brace values are the office folder, the program's folder, and false for a copy run from
    // a folder; the last argument is the file a per-user choice would be saved to.
    setup.setOffice({folder.dir.path(), program, false}, folder.dir.filePath(QStringLiteral("oficina.ini")));
    setup.show();
    QTest::mouseClick(controls::MenuLabel(setup, TFormSetup::Oficina), Qt::LeftButton);
    QCOMPARE(controls::Sections(setup)->currentIndex(), int(TFormSetup::Oficina));
    QCOMPARE(controls::EditOficina(setup)->text(), QDir::toNativeSeparators(folder.dir.path()));
    // Shown read-only with the change button disabled, and the label names the program's folder.
    QVERIFY(controls::EditOficina(setup)->isReadOnly());
    QVERIFY(!controls::BtnCambiarOficina(setup)->isEnabled());
    QVERIFY(controls::LabelOficina(setup)->text().contains(QDir::toNativeSeparators(program)));
    QTest::mouseClick(controls::BitBtn3(setup), Qt::LeftButton);
    // Accepting saves no choice file for a copy, and shows no message.
    QVERIFY(!QFile::exists(folder.dir.filePath(QStringLiteral("oficina.ini"))));
    QCOMPARE(prompts.messages, QStringList());
}

// An installed program's office folder: "Cambiar..." picks a folder, which
// "Aceptar" keeps for the next start and "Cancelar" drops.
void TestSettings::perUserOfficeFolderIsChangedOnAccept()
{
    Folder folder;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    TFormSetup setup(stored, prompts, kKey);
    const QString office = folder.dir.filePath(QStringLiteral("share/Irvalta"));
    const QString choice = folder.dir.filePath(QStringLiteral("config/Irvalta/oficina.ini"));
    const QString chosen = folder.dir.filePath(QStringLiteral("Oficina Peñón"));
    // The same folder given twice with true: an installed program whose office folder can be
    // changed per user.
    setup.setOffice({office, office, true}, choice);

    setup.show();
    // FakePrompts answers the next folder dialog with this folder; the name with ñ checks
    // non-ASCII paths.
    prompts.chosenFolders = {chosen};
    QVERIFY(controls::BtnCambiarOficina(setup)->isEnabled());
    QTest::mouseClick(controls::BtnCambiarOficina(setup), Qt::LeftButton);
    // The dialog is asked with its title and starts in the current office folder.
    QCOMPARE(prompts.folderDialogs, (QList<QStringList>{{QStringLiteral("Carpeta de la oficina"), office}}));
    QCOMPARE(controls::EditOficina(setup)->text(), QDir::toNativeSeparators(chosen));
    // Cancelling drops the pick: no choice file, and the next show has the original folder again.
    QTest::mouseClick(controls::BitBtn1(setup), Qt::LeftButton);
    QVERIFY(!QFile::exists(choice));
    setup.show();
    QCOMPARE(controls::EditOficina(setup)->text(), QDir::toNativeSeparators(office));

    prompts.chosenFolders = {chosen};
    QTest::mouseClick(controls::BtnCambiarOficina(setup), Qt::LeftButton);
    QTest::mouseClick(controls::BitBtn3(setup), Qt::LeftButton);
    // Accepting saves the choice and says it applies from the next start.
    QCOMPARE(prompts.messages,
             QStringList({QStringLiteral("La carpeta de la oficina será %1 desde el próximo "
                                         "inicio del programa.")
                              .arg(QDir::toNativeSeparators(chosen))}));
    // The next start of the program installed in PREFIX/bin beside its menu entry.
    const QString prefix = folder.dir.filePath(QStringLiteral("usr"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
    QVERIFY(writeFile(prefix + QStringLiteral("/share/applications/ar.irvalta.Irvalta.desktop"), "[Desktop Entry]\n"));
    // Given this program folder and the choice file just saved, officeFolders returns the chosen
    // folder as the working one and keeps the per-user flag.
    const irvalta::data::OfficeFolders next = irvalta::data::officeFolders(
        {QString(), prefix + QStringLiteral("/bin"), folder.dir.path(), choice, office});
    QCOMPARE(next.working, chosen);
    QVERIFY(next.perUser);
}

IRVALTA_TEST(TestSettings)

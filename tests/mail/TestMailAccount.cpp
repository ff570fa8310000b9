/*
 * Tests how mailaccount::smtpSettings merges the six stored mail values with the [Correo] section
 * of a settings file and a fallback sender name, and how officeName reads the office name through
 * the data module. Each test writes its own file into the temporary folder, reads the settings,
 * and then checks both the values and the single warning text. A missing file leaves the defaults
 * in place with no warning. A file that cannot be read gives one warning. Each unusable value
 * gives a warning naming its key and falls back to its default.
 */
#include "TestMailAccount.h"

#include "MakeDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "data/DataModule.h"
#include "mail/MailAccount.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace irvalta;
using namespace irvalta::mail;

namespace {

// The six stored values in the order host, port, user, password, copy address and sender mailbox,
// as the comparisons below read them back. The password holds an equals sign.
mailsettings::MailSettings stored()
{
    return {QStringLiteral("mail.oficina.com.ar"),
            QStringLiteral("2525"),
            QStringLiteral("envios"),
            QStringLiteral("Clave=Secreta"),
            QStringLiteral("copia@oficina.com.ar"),
            QStringLiteral("Oficina <envios@oficina.com.ar>")};
}

} // namespace

void TestMailAccount::storedValuesAndDefaults()
{
    // The settings file is never created, so every value that comes from the file keeps its
    // default and no warning is raised. The blanks around the fallback name are trimmed.
    const Warned<SmtpSettings> read = mailaccount::smtpSettings(stored(), m_dir.filePath(QStringLiteral("ninguno.ini")),
                                                                QStringLiteral("  Estudio Ferreyra  "));
    const SmtpSettings &s = *read;
    QCOMPARE(read.warningText(), QString());
    QCOMPARE(s.host, QStringLiteral("mail.oficina.com.ar"));
    QCOMPARE(s.port, QStringLiteral("2525"));
    QCOMPARE(s.user, QStringLiteral("envios"));
    QCOMPARE(s.password, QStringLiteral("Clave=Secreta"));
    QCOMPARE(s.cc, QStringLiteral("copia@oficina.com.ar"));
    QCOMPARE(s.mail, QStringLiteral("Oficina <envios@oficina.com.ar>"));
    const SmtpSettings defaults;
    QCOMPARE(s.tlsHost, defaults.tlsHost);
    QCOMPARE(s.tlsPort, 587);
    QCOMPARE(s.caFile, QString());
    QCOMPARE(s.allowPlainLogin, false);
    QCOMPARE(s.senderName, QStringLiteral("Estudio Ferreyra"));
    QCOMPARE(s.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    QCOMPARE(s.responseTimeoutSeconds, defaults.responseTimeoutSeconds);
    QCOMPARE(s.maxMessageBytes, 0);
}

void TestMailAccount::valuesOfTheSettingsFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("completo"));
    QVERIFY(QDir().mkpath(folder));
    const QString ini = folder + QStringLiteral("/Irvalta.ini");
    // Windows-1252, keys in any case, the section shared with other keys.
    QVERIFY(writeFile(ini,
                      "[BaseDeDatos]\r\nIrva=tablas\r\n\r\n[correo]\r\nClaveCifrado=ABC\r\n"
                      "servidortls = smtp.proveedor.com.ar \r\nPUERTOTLS=2587\r\n"
                      "ArchivoCA=certificados/oficina.pem\r\nPermitirClaveSinCifrar=S\xed\r\n"
                      "NombreRemitente=Administraci\xf3n Pe\xf1\x61\r\nEsperaConexion=5\r\n"
                      "EsperaRespuesta=120\r\nTamanoMaximoMB=25\r\n"));
    const Warned<SmtpSettings> read = mailaccount::smtpSettings(stored(), ini, QStringLiteral("Estudio Ferreyra"));
    const SmtpSettings &s = *read;
    QCOMPARE(read.warningText(), QString());
    QCOMPARE(s.tlsHost, QStringLiteral("smtp.proveedor.com.ar"));
    QCOMPARE(s.tlsPort, 2587);
    // A relative CA path is resolved against the folder that holds the settings file.
    QCOMPARE(s.caFile, folder + QStringLiteral("/certificados/oficina.pem"));
    QCOMPARE(s.allowPlainLogin, true);
    QCOMPARE(s.senderName, QStringLiteral("Administración Peña"));
    QCOMPARE(s.connectTimeoutSeconds, 5);
    QCOMPARE(s.responseTimeoutSeconds, 120);
    // The size is given in megabytes: 25 becomes 25 × 1024 × 1024 = 26214400 bytes.
    QCOMPARE(s.maxMessageBytes, 25 * 1024 * 1024);
    // The six stored values come from IrvaMailer.dat only.
    QCOMPARE(s.host, QStringLiteral("mail.oficina.com.ar"));
    QCOMPARE(s.password, QStringLiteral("Clave=Secreta"));

    // An absolute CA file stays as written; a blank sender name is the office's.
    QVERIFY(writeFile(ini, "[Correo]\nArchivoCA=/etc/oficina/ca.pem\nNombreRemitente=\nPermitirClaveSinCifrar=no\n"));
    const Warned<SmtpSettings> readAgain = mailaccount::smtpSettings(stored(), ini, QStringLiteral("Estudio Ferreyra"));
    const SmtpSettings &t = *readAgain;
    QCOMPARE(readAgain.warningText(), QString());
    QCOMPARE(t.caFile, QStringLiteral("/etc/oficina/ca.pem"));
    QCOMPARE(t.senderName, QStringLiteral("Estudio Ferreyra"));
    QCOMPARE(t.allowPlainLogin, false);
}

void TestMailAccount::unusableValuesKeepTheirDefaults_data()
{
    // Each row holds one bad line and the start of the warning it must produce. Port 0 and port
    // 70000 are both rejected, as are negative, fractional and comma-decimal numbers and a yes/no
    // value that is neither.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("problem");
    QTest::newRow("port not a number") << QByteArray("PuertoTLS=quinientos")
                                       << QStringLiteral("El valor \"quinientos\" de PuertoTLS");
    QTest::newRow("port out of range") << QByteArray("PuertoTLS=70000")
                                       << QStringLiteral("El valor \"70000\" de PuertoTLS");
    QTest::newRow("port zero") << QByteArray("PuertoTLS=0") << QStringLiteral("El valor \"0\" de PuertoTLS");
    QTest::newRow("yes or no") << QByteArray("PermitirClaveSinCifrar=quizas")
                               << QStringLiteral("El valor \"quizas\" de PermitirClaveSinCifrar");
    QTest::newRow("seconds") << QByteArray("EsperaConexion=-3") << QStringLiteral("El valor \"-3\" de EsperaConexion");
    QTest::newRow("fraction") << QByteArray("EsperaRespuesta=1.5")
                              << QStringLiteral("El valor \"1.5\" de EsperaRespuesta");
    QTest::newRow("size in MB") << QByteArray("TamanoMaximoMB=10,5")
                                << QStringLiteral("El valor \"10,5\" de TamanoMaximoMB");
}

void TestMailAccount::unusableValuesKeepTheirDefaults()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, problem);
    const QString ini = m_dir.filePath(QStringLiteral("malo.ini"));
    QVERIFY(writeFile(ini, "[Correo]\r\n" + line + "\r\n"));
    const Warned<SmtpSettings> read = mailaccount::smtpSettings(stored(), ini, QString());
    const SmtpSettings &s = *read;
    // The warning names the file by its bare name, not by its full path.
    QCOMPARE(read.warningText(),
             problem
                 + QStringLiteral(" en la sección [Correo] de malo.ini no es válido; "
                                  "se usa el valor de fábrica."));
    // Every value read from the file is compared with a default-constructed SmtpSettings, so a
    // single bad key leaves all of them at their defaults.
    const SmtpSettings defaults;
    QCOMPARE(s.tlsPort, defaults.tlsPort);
    QCOMPARE(s.allowPlainLogin, defaults.allowPlainLogin);
    QCOMPARE(s.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    QCOMPARE(s.responseTimeoutSeconds, defaults.responseTimeoutSeconds);
    QCOMPARE(s.maxMessageBytes, defaults.maxMessageBytes);
}

void TestMailAccount::unreadableSettingsFile()
{
    const QString ini = m_dir.filePath(QStringLiteral("carpeta.ini"));
    // A folder with an .ini name exists but cannot be read as a file; this differs from the
    // missing file of the first test, which gives no warning.
    QVERIFY(QDir().mkpath(ini));
    const Warned<SmtpSettings> read = mailaccount::smtpSettings(stored(), ini, QStringLiteral("Oficina"));
    const SmtpSettings &s = *read;
    // One line, however many keys were looked for.
    QCOMPARE(read.warningText(), QStringLiteral("No se pudo leer el archivo %1.").arg(ini));
    // Here the warning carries the full path, and the stored values and the fallback name still
    // apply.
    QCOMPARE(s.tlsPort, 587);
    QCOMPARE(s.senderName, QStringLiteral("Oficina"));
    QCOMPARE(s.host, QStringLiteral("mail.oficina.com.ar"));
}

void TestMailAccount::officeNameFromAdmin()
{
    // The data module tests' office with a second row in Admin.DB.
    QFile fixture(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/data/fixtures/office.txt"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QString description = QString::fromUtf8(fixture.readAll());
    const QString adminRow = QStringLiteral("| Administración Irvalta | Av. Siempre Viva 742 | 1 |\n");
    QVERIFY(description.contains(adminRow));
    // The office row is rewritten with a quoted, padded name and a second office row is added. The
    // name must therefore come back trimmed, and it is not taken from the row the cursor stands
    // on.
    description.replace(adminRow,
                        QStringLiteral("| \"  Administración Irvalta  \" | Av. Siempre Viva 742 | 1 |\n"
                                       "| Otra Administración | Calle 2 | 0 |\n"));
    const QString tables = m_dir.filePath(QStringLiteral("tablas"));
    const Status built = makedb::buildFromText(description, tables);
    // If the tables cannot be built, the build error text is shown.
    QVERIFY2(built, qPrintable(built.error()));
    data::TDM1 dm({m_dir.path(), {}, tables});
    // DataModuleCreate opens the tables built above; DatabaseOK must hold before officeName is
    // read.
    dm.DataModuleCreate();
    QVERIFY(dm.DatabaseOK());
    // The cursor moves to the second, last row, yet the first row's name is still expected.
    dm.Admin.last();
    QCOMPARE(mailaccount::officeName(dm), QStringLiteral("Administración Irvalta"));

    // Closed tables give no name.
    dm.CloseTables();
    // Once the tables are closed, officeName gives an empty name.
    QCOMPARE(mailaccount::officeName(dm), QString());
}

IRVALTA_TEST(TestMailAccount)

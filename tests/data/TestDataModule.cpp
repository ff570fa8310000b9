/*
 * Tests the TDM1 data module against a sample office built from a makedb fixture. The tests cover
 * opening the tables, how missing or damaged tables and absent folders are reported in a single
 * message, and how the table folder is found: command line, Irvalta.ini, or Tablas beside the
 * program. They also cover lookups, computed fields, a second independent cursor, rereading files
 * that changed on disk, and edits to IrvaMailer. office() builds a new copy of the fixture each
 * time it is called, so a test may delete or damage files. openOn gives a module whose messages
 * land in a list that the test compares exactly.
 */
#include "TestDataModule.h"

#include "MakeDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/DataModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace irvalta::data;

namespace {

const QString kFixture = QStringLiteral(IRVALTA_SOURCE_DIR "/tests/data/fixtures/office.txt");

struct Opened {
    std::unique_ptr<TDM1> dm;
    QStringList messages;
};

// A data module on `dir` (as the command line names it).
std::unique_ptr<TDM1> openOn(const QString &dir, QStringList *messages)
{
    TDM1::Options options;
    options.databaseDir = dir;
    // The message list is captured by pointer, so it must outlive anything the module reports
    // while alive.
    auto dm = std::make_unique<TDM1>(options, [messages](const QString &m) { messages->append(m); });
    // Called here so every caller gets a module that has already tried to open its tables.
    dm->DataModuleCreate();
    return dm;
}

// Hashes each readable file's name and contents in name order, so any change, rename, addition or
// removal among readable files changes the digest; subfolders are not included.
QByteArray digestOf(const QString &dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

// The heading that opens every table-opening failure message; each listed line after it ends in
// "\r".
QString failureMessage(const QString &lines)
{
    return QStringLiteral("Los siguientes archivos no pudieron ser abiertos:\r\r") + lines;
}

} // namespace

void TestDataModule::init()
{
    // QtTest calls init before each test function; m_dir is the one temporary folder they all
    // build under.
    QVERIFY(m_dir.isValid());
}

QString TestDataModule::office() const
{
    // Static, so numbering continues across tests: each call builds into a new office1, office2,
    // and so on.
    static int n = 0;
    const QString dir = m_dir.filePath(QStringLiteral("office%1").arg(++n));
    // A helper that returns a value cannot use QVERIFY, so a failed build aborts the test program
    // with qFatal.
    const irvalta::Status built = irvalta::makedb::buildFromFile(kFixture, dir);
    if (!built)
        qFatal("%s", qPrintable(built.error()));
    return dir;
}

void TestDataModule::opensEveryTable()
{
    const QString dir = office();
    QStringList messages;
    auto dm = openOn(dir, &messages);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(dm->DatabaseOK());
    QCOMPARE(dm->DatabaseDir(), dir);
    for (Table *t : dm->startupTables())
        QVERIFY2(t->isOpen(), qPrintable(t->name()));
    // Twenty-one tables open at startup; Liquidacion2 and Contratos are outside that set and stay
    // closed.
    QCOMPARE(dm->startupTables().size(), 21);
    QVERIFY(!dm->Liquidacion2.isOpen());
    QVERIFY(!dm->Contratos.isOpen());
    // Sueldos starts filtered with an empty filter: every row shows.
    QVERIFY(dm->Sueldos.filtered());
    QCOMPARE(dm->Sueldos.recordCount(), 2);
    QCOMPARE(dm->Admin.asText(QStringLiteral("NOMBRE")), QStringLiteral("Administración Irvalta"));
}

void TestDataModule::missingTableIsListedWithItsPath()
{
    const QString dir = office();
    QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("Juicios.db"))));
    QStringList messages;
    auto dm = openOn(dir, &messages);
    QVERIFY(!dm->DatabaseOK());
    // A missing table's line uses the path as joined with '/', whereas damaged tables below are
    // named with native separators.
    QCOMPARE(messages,
             QStringList({failureMessage(QStringLiteral("No se encuentró el archivo ") + dir
                                         + QStringLiteral("/Juicios.db\r"))}));
    // The others opened: the failure is listed, not fatal to the rest.
    QVERIFY(dm->Saldos.isOpen());
    QVERIFY(!dm->Juicios.isOpen());
}

void TestDataModule::damagedTablesNameTheirPathAndFault_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("fault");
    QTest::newRow("not a Paradox file") << "Saldos.db"
                                        << "text"
                                        << "no es una tabla Paradox (39 bytes, menos que un encabezado de tabla)";
    QTest::newRow("empty file") << "CtaCte.DB"
                                << "empty"
                                << "no es una tabla Paradox (0 bytes, menos que un encabezado de tabla)";
    QTest::newRow("truncated") << "Liquidacion.DB"
                               << "half"
                               << "archivo cortado: el encabezado indica 1 bloques y el archivo tiene 0";
    QTest::newRow("header garbled") << "Edificio.DB"
                                    << "header"
                                    << "no es una tabla Paradox";
    // Juicios.db is rewritten through makedb with only CODIGO and CONSORCIO, so the UNIDAD field
    // the module expects is absent.
    QTest::newRow("declared field missing") << "Juicios.db"
                                            << "field"
                                            << "le falta el campo \"UNIDAD\"";
}

void TestDataModule::damagedTablesNameTheirPathAndFault()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, fault);
    const QString dir = office();
    const QString path = QDir(dir).filePath(file);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    if (damage == QLatin1String("text")) {
        bytes = "PROPIETARI;CUENTA;SALDO_E\r\n1001;0;100\r\n";
    } else if (damage == QLatin1String("empty")) {
        bytes.clear();
    } else if (damage == QLatin1String("half")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("header")) {
        // Overwrites the first 0x58 bytes, or all of a shorter file, with a pattern that changes
        // with each byte's position.
        for (int i = 0; i < 0x58 && i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ i);
    } else if (damage == QLatin1String("field")) {
        const irvalta::Status built = irvalta::makedb::buildFromText(
            QStringLiteral("table Juicios.db\nkey 1\nfield CODIGO +\nfield CONSORCIO I\n"), dir);
        QVERIFY2(built, qPrintable(built.error()));
    }
    // The "field" case already wrote its file through makedb; the other cases write their altered
    // bytes here.
    if (damage != QLatin1String("field"))
        QVERIFY(writeFile(path, bytes));
    // Taken after the damage and before opening, so an equal digest later shows that opening wrote
    // nothing.
    const QByteArray before = digestOf(dir);
    QStringList messages;
    auto dm = openOn(dir, &messages);
    QVERIFY(!dm->DatabaseOK());
    QCOMPARE(messages,
             QStringList(
                 {failureMessage(QDir::toNativeSeparators(path) + QStringLiteral(": ") + fault + QLatin1Char('\r'))}));
    // Tables are closed before the second digest, so it reflects the folder after the module has
    // let go of its files.
    dm->CloseTables();
    // Reading modified no table file.
    QCOMPARE(digestOf(dir), before);
}

void TestDataModule::failuresAreListedInTableOrder()
{
    const QString dir = office();
    QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("IrvaMailer.db"))));
    QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("Juicios.db"))));
    QVERIFY(writeFile(QDir(dir).filePath(QStringLiteral("Propieta.DB")), "no"));
    QStringList messages;
    auto dm = openOn(dir, &messages);
    // The lines follow the module's table order, not the order the files were damaged: Propieta,
    // then Juicios, then IrvaMailer.
    QCOMPARE(messages,
             QStringList({failureMessage(
                 dir
                 + QStringLiteral("/Propieta.DB: no es una tabla Paradox (2 bytes, menos que un "
                                  "encabezado de tabla)\r")
                 + QStringLiteral("No se encuentró el archivo ") + dir + QStringLiteral("/Juicios.db\r")
                 + QStringLiteral("No se encuentró el archivo ") + dir + QStringLiteral("/IrvaMailer.db\r"))}));
}

void TestDataModule::tablasBesideTheProgram()
{
    const QString program = m_dir.filePath(QStringLiteral("programa"));
    const QString tables = program + QStringLiteral("/Tablas");
    QVERIFY2(irvalta::makedb::buildFromFile(kFixture, tables), "build");
    const QString working = m_dir.filePath(QStringLiteral("trabajo-sin-ini"));
    QVERIFY(QDir().mkpath(working));
    QStringList messages;
    // The options given are the working folder, the program folder and no command-line folder;
    // with no Irvalta.ini in the working folder, the program's Tablas is used.
    TDM1 dm({working, program, {}}, [&](const QString &m) { messages.append(m); });
    dm.DataModuleCreate();
    QCOMPARE(dm.DatabaseDir(), tables);
    QVERIFY(dm.DatabaseOK());
    QVERIFY(messages.isEmpty());

    // Without the folder: one message that names it, not one per table.
    TDM1 empty({working, m_dir.filePath(QStringLiteral("otro")), {}}, [&](const QString &m) { messages.append(m); });
    empty.DataModuleCreate();
    QVERIFY(!empty.DatabaseOK());
    QCOMPARE(messages,
             QStringList({QStringLiteral("No se encontró la carpeta de las tablas de la base de datos:\r\r")
                          + m_dir.filePath(QStringLiteral("otro/Tablas"))}));
    QVERIFY(!empty.Admin.isOpen());
}

void TestDataModule::folderWithoutAnyTable()
{
    const QString folder = m_dir.filePath(QStringLiteral("carpeta-equivocada"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/Notas.txt"), "otra cosa"));
    QStringList messages;
    auto dm = openOn(folder, &messages);
    QVERIFY(!dm->DatabaseOK());
    QCOMPARE(messages,
             QStringList({QStringLiteral("La carpeta ") + folder
                          + QStringLiteral(" no tiene las tablas de la base de datos.")}));
}

void TestDataModule::openingAnotherFolder()
{
    // The tables of a chosen folder replace what was open before.
    QStringList messages;
    // The missing folder gives the first of the messages counted below.
    auto dm = openOn(m_dir.filePath(QStringLiteral("no-esta")), &messages);
    QVERIFY(!dm->DatabaseOK());
    const QString dir = office();
    dm->OpenDatabaseDir(dir);
    QVERIFY(dm->DatabaseOK());
    QCOMPARE(dm->DatabaseDir(), dir);
    QCOMPARE(dm->Admin.asText(QStringLiteral("NOMBRE")), QStringLiteral("Administración Irvalta"));
    // Still one message: opening the good folder added none.
    QCOMPARE(messages.size(), 1);

    QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("Juicios.db"))));
    // Reopening the same folder checks its tables again, so the removed Juicios.db is now
    // reported.
    dm->OpenDatabaseDir(dir);
    QVERIFY(!dm->DatabaseOK());
    QCOMPARE(messages.size(), 2);
}

void TestDataModule::irvaFromTheSettingsFile()
{
    // A folder with an accented name, named relatively in a Windows-1252 file.
    const QString working = m_dir.filePath(QStringLiteral("trabajo"));
    const QString tables = working + QStringLiteral("/Administración/tablas");
    QVERIFY2(irvalta::makedb::buildFromFile(kFixture, tables), "build");
    // The first Irva key sits in another section and is ignored. Section and key match regardless
    // of case, the value is trimmed, and a relative value resolves against the ini's folder:
    // "Administración/tablas" becomes working/Administración/tablas.
    QVERIFY(writeFile(working + QStringLiteral("/Irvalta.ini"),
                      "; base de datos de la administraci\xf3n\r\n[Otra]\r\nIrva=/no/aqui\r\n\r\n[basededatos]\r\n"
                      "  irva = Administraci\xf3n/tablas  \r\n"));
    QCOMPARE(readIrvaLocation(working + QStringLiteral("/Irvalta.ini")).value(), tables);
    QStringList messages;
    // The program folder has no tables, so opening successfully proves the ini location was used.
    TDM1 dm({working, m_dir.filePath(QStringLiteral("sin-tablas")), {}}, [&](const QString &m) { messages.append(m); });
    dm.DataModuleCreate();
    QCOMPARE(dm.DatabaseDir(), tables);
    QVERIFY(dm.DatabaseOK());

    // The same saved as UTF-8 by an editor here.
    QVERIFY(writeFile(working + QStringLiteral("/Irvalta.ini"),
                      QStringLiteral("[BaseDeDatos]\nIrva=Administración/tablas\n").toUtf8()));
    QCOMPARE(readIrvaLocation(working + QStringLiteral("/Irvalta.ini")).value(), tables);

    // A blank value is no location: the program's Tablas.
    QVERIFY(writeFile(working + QStringLiteral("/Irvalta.ini"), "[BaseDeDatos]\r\nIrva=\r\n"));
    // Both a blank Irva value and a missing ini give an empty location rather than an error.
    QCOMPARE(readIrvaLocation(working + QStringLiteral("/Irvalta.ini")).value(), QString());
    QCOMPARE(readIrvaLocation(working + QStringLiteral("/ninguno.ini")).value(), QString());
}

void TestDataModule::commandLineFolderComesFirst()
{
    const QString dir = office();
    const QString working = m_dir.filePath(QStringLiteral("trabajo-con-irva"));
    QVERIFY(QDir().mkpath(working));
    // The ini points nowhere, yet the folder given on the command line is the one opened.
    QVERIFY(writeFile(working + QStringLiteral("/Irvalta.ini"), "[BaseDeDatos]\r\nIrva=/no/existe\r\n"));
    QStringList messages;
    TDM1 dm({working, {}, dir}, [&](const QString &m) { messages.append(m); });
    dm.DataModuleCreate();
    QCOMPARE(dm.DatabaseDir(), dir);
    QVERIFY(dm.DatabaseOK());
}

void TestDataModule::unreadableSettingsAreAnEngineFailure()
{
    const QString working = m_dir.filePath(QStringLiteral("trabajo-roto"));
    // A folder named Irvalta.ini cannot be read as a file. Even with a real office as the program
    // folder, the engine message appears and nothing opens.
    QVERIFY(QDir().mkpath(working + QStringLiteral("/Irvalta.ini"))); // a folder where the file should be
    QStringList messages;
    TDM1 dm({working, office(), {}}, [&](const QString &m) { messages.append(m); });
    dm.DataModuleCreate();
    QCOMPARE(messages,
             QStringList({QStringLiteral("Hay un problema con el motor de base de datos.\r"
                                         "Póngase en contacto con el proveedor del programa.")}));
    QVERIFY(!dm.DatabaseOK());
    QVERIFY(!dm.Admin.isOpen());
}

void TestDataModule::fileNamesDifferingInCase()
{
    const QString dir = office();
    // Names differing only in case from those the module asks for; on a case-sensitive file system
    // they must still be found.
    QVERIFY(QFile::rename(QDir(dir).filePath(QStringLiteral("Edificio.DB")),
                          QDir(dir).filePath(QStringLiteral("EDIFICIO.DB"))));
    QVERIFY(QFile::rename(QDir(dir).filePath(QStringLiteral("Juicios.db")),
                          QDir(dir).filePath(QStringLiteral("juicios.DB"))));
    QStringList messages;
    auto dm = openOn(dir, &messages);
    QVERIFY2(dm->DatabaseOK(), qPrintable(messages.join(QLatin1Char('\n'))));
    // The table reports the name found on disk, not the name it asked for.
    QCOMPARE(dm->Edificios.path(), QDir(dir).filePath(QStringLiteral("EDIFICIO.DB")));
}

void TestDataModule::closeTables()
{
    QStringList messages;
    auto dm = openOn(office(), &messages);
    // Opened outside the startup set, to show that CloseTables closes it too.
    dm->Liquidacion2.open();
    dm->CloseTables();
    QVERIFY(!dm->DatabaseOK());
    for (Table *t : dm->startupTables())
        QVERIFY(!t->isOpen());
    QVERIFY(!dm->Liquidacion2.isOpen());
    // Opening again works.
    dm->OpenTables();
    QVERIFY(dm->DatabaseOK());
}

void TestDataModule::lookupFields()
{
    QStringList messages;
    auto dm = openOn(office(), &messages);
    // findKey takes values in key-field order; IrvaMailer has a one-field key.
    QVERIFY(dm->IrvaMailer.findKey({1}));
    QCOMPARE(dm->IrvaMailer.asText(QStringLiteral("Nombre")), QStringLiteral("Torre Norte"));
    QVERIFY(dm->IrvaMailer.findKey({5}));
    QCOMPARE(dm->IrvaMailer.asText(QStringLiteral("NOMBRE")), QStringLiteral("Peñón"));

    dm->Liquidacion.setFilter(QStringLiteral("(Edificio = 1) and (TIPOCUENTA = 0) and (NUMERO = 11)"));
    dm->Liquidacion.setFiltered(true);
    QStringList names;
    for (dm->Liquidacion.first(); !dm->Liquidacion.eof(); dm->Liquidacion.next())
        names.append(dm->Liquidacion.asText(QStringLiteral("PropitarioName")));
    QCOMPARE(names, QStringList({QStringLiteral("Pérez, Ana"), QStringLiteral("O'Brien, Juan"), QString()}));

    QStringList resumen;
    for (dm->Resumen.first(); !dm->Resumen.eof(); dm->Resumen.next())
        resumen.append(dm->Resumen.asText(QStringLiteral("CuentaNombre")) + QLatin1Char('/')
                       + dm->Resumen.asText(QStringLiteral("SubCuentaNombre")));
    // The last row finds neither account, so both lookups are empty and only the separator is
    // left.
    QCOMPARE(resumen,
             QStringList({QStringLiteral("Caja chica/Limpieza"), QStringLiteral("Banco Nación cta. cte./Cobranzas"),
                          QStringLiteral("/")}));
}

void TestDataModule::saldosTotal()
{
    QStringList messages;
    auto dm = openOn(office(), &messages);
    QVERIFY(dm->Saldos.findKey({1001, 0}));
    // SaldosTotal is computed per row; for 1002/0 every part is empty and the total is 0, while
    // 1002/1 has no row at all.
    QCOMPARE(dm->Saldos.asFloat(QStringLiteral("SaldosTotal")), 0.6);
    QVERIFY(dm->Saldos.findKey({1001, 1}));
    QCOMPARE(dm->Saldos.asFloat(QStringLiteral("SaldosTotal")), 2600.05);
    QVERIFY(dm->Saldos.findKey({1002, 0}));
    QCOMPARE(dm->Saldos.asFloat(QStringLiteral("SaldosTotal")), 0.0); // all empty
    QVERIFY(!dm->Saldos.findKey({1002, 1}));
}

void TestDataModule::sueldosDetail()
{
    QStringList messages;
    auto dm = openOn(office(), &messages);
    // Walks SueldosD, the detail rows of whichever Sueldos row is current.
    const auto lines = [&] {
        QStringList out;
        for (dm->SueldosD.first(); !dm->SueldosD.eof(); dm->SueldosD.next())
            out.append(dm->SueldosD.asText(QStringLiteral("CONCEPTO")));
        return out.join(QLatin1Char('|'));
    };
    QCOMPARE(dm->Sueldos.asInteger(QStringLiteral("ID")), 1);
    QCOMPARE(lines(), QStringLiteral("Básico|Antigüedad"));
    // Sueldos was opened already filtered, so changing its filter moves the master row, and the
    // detail follows it; a filter with no match leaves no detail rows.
    dm->Sueldos.setFilter(QStringLiteral("(EDIFICIO = 1) and (PERIODO = 'Febrero 2024')"));
    QCOMPARE(lines(), QStringLiteral("Básico|Antigüedad|Jubilación"));
    dm->Sueldos.setFilter(QStringLiteral("(EDIFICIO = 1) and (ENCARGADO = 9)"));
    QVERIFY(dm->SueldosD.isEmpty());
}

void TestDataModule::secondSettlementCursorIsIndependent()
{
    QStringList messages;
    auto dm = openOn(office(), &messages);
    Table &liquidacion = dm->Liquidacion;
    liquidacion.setFilter(QStringLiteral("(Edificio = 1) and (NUMERO = 11)"));
    liquidacion.setFiltered(true);
    // Moves from the first filtered row to the second, owner 1002.
    liquidacion.next();
    QCOMPARE(liquidacion.asInteger(QStringLiteral("PROPIETARI")), 1002);

    Table &second = dm->Liquidacion2;
    second.open();
    // The second cursor reads no file itself; it works on the rows the first one already read.
    QCOMPARE(second.readCount(), 0); // the rows already read are shared
    QCOMPARE(second.recordCount(), 4);
    second.setFilter(QStringLiteral("(PROPIETARI = 1001) and (NUMERO = 10)"));
    second.setFiltered(true);
    QCOMPARE(second.asFloat(QStringLiteral("SUBTOTAL")), 90.0);
    QCOMPARE(second.asText(QStringLiteral("PropitarioName")), QStringLiteral("Pérez, Ana"));
    // Moving the second cursor must not move the first; the checks below confirm it kept its
    // filter, count and row.
    second.last();

    QCOMPARE(liquidacion.filter(), QStringLiteral("(Edificio = 1) and (NUMERO = 11)"));
    QCOMPARE(liquidacion.recordCount(), 3);
    QCOMPARE(liquidacion.asInteger(QStringLiteral("PROPIETARI")), 1002);
    liquidacion.next();
    QCOMPARE(liquidacion.asInteger(QStringLiteral("PROPIETARI")), 1003);
    // Closing the second cursor leaves the first open and on its row.
    second.close();
    QVERIFY(liquidacion.isOpen());
    QCOMPARE(liquidacion.asInteger(QStringLiteral("PROPIETARI")), 1003);
}

void TestDataModule::changedFileIsReadAgain()
{
    const QString dir = office();
    QStringList messages;
    auto dm = openOn(dir, &messages);
    Table &cta = dm->CtaEdificio;
    // The read count after opening; each later reread is counted from this baseline.
    const int reads = cta.readCount();
    cta.setFilter(QStringLiteral("(Edificio = 1) and (CUENTA = 0)"));
    cta.setFiltered(true);
    cta.last();
    QCOMPARE(cta.asText(QStringLiteral("DESCRIPCIO")), QStringLiteral("Febrero 2024"));
    QCOMPARE(cta.readCount(), reads); // unchanged file: not read again
    const Bookmark febrero = cta.bookmark();

    // The administration program settles March.
    QString description;
    {
        QFile f(kFixture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        description = QString::fromUtf8(f.readAll());
    }
    // Cuts the CtaEdificio section out of the fixture text, from its table line to the next
    // table's line, and adds a March row; rebuilding rewrites only that table in the folder.
    const int start = int(description.indexOf(QStringLiteral("table CtaEdificio.DB")));
    const int end = int(description.indexOf(QStringLiteral("table Liquidacion.DB")));
    QString cta3 = description.mid(start, end - start);
    cta3 += QStringLiteral("| 1 | 12 | 0 | Marzo 2024 | 10/04/2024 | 20/04/2024 | |\n");
    QVERIFY2(irvalta::makedb::buildFromText(cta3, dir), "rebuild");

    // A walk already under way keeps its rows until it starts again.
    cta.prior();
    QCOMPARE(cta.asText(QStringLiteral("DESCRIPCIO")), QStringLiteral("Enero 2024"));
    cta.last();
    // last() starts a new walk, so the changed file is read once more and March appears as the
    // third row.
    QCOMPARE(cta.readCount(), reads + 1);
    QCOMPARE(cta.filter(), QStringLiteral("(Edificio = 1) and (CUENTA = 0)"));
    QCOMPARE(cta.asText(QStringLiteral("DESCRIPCIO")), QStringLiteral("Marzo 2024"));
    QCOMPARE(cta.recordCount(), 3);
    // The bookmark of the old rows finds its row by key.
    QVERIFY(cta.gotoBookmark(febrero));
    QCOMPARE(cta.asText(QStringLiteral("DESCRIPCIO")), QStringLiteral("Febrero 2024"));
    // A filter change also reads a changed file again.
    QVERIFY2(irvalta::makedb::buildFromText(description.mid(start, end - start), dir), "rebuild");
    cta.setFilter(QStringLiteral("(Edificio = 1) and (CUENTA = 0)"));
    // Setting a filter, even the same text, rereads the changed file: two reads, back to two rows.
    QCOMPARE(cta.readCount(), reads + 2);
    QCOMPARE(cta.recordCount(), 2);
    // So does key positioning.
    QVERIFY2(irvalta::makedb::buildFromText(cta3, dir), "rebuild");
    // findKey on a changed file also rereads it, making three reads in all.
    QVERIFY(cta.findKey({1, 12, 0}));
    QCOMPARE(cta.readCount(), reads + 3);

    // A file that disappears is an error of the next walk, not a crash.
    QVERIFY(QFile::remove(cta.path()));
    // The table file is gone, so the next walk throws DataError.
    QVERIFY_THROWS_EXCEPTION(DataError, cta.first());
}

void TestDataModule::irvaMailerPostSurvivesAFreshOpen()
{
    const QString dir = office();
    QStringList messages;
    {
        // Closing the tables calls the handler too: the count outlives them.
        int changes = 0;
        auto dm = openOn(dir, &messages);
        Table &mailer = dm->IrvaMailer;
        // Counts state changes: edit and post make two, as checked while the module is alive.
        mailer.setStateChangeHandler([&] { ++changes; });
        QVERIFY(mailer.findKey({5}));
        mailer.edit();
        QCOMPARE(mailer.state(), Table::State::Edit);
        // A value with a non-ASCII letter, which must survive writing and a fresh open.
        mailer.setValue(QStringLiteral("BOLETA"), QStringLiteral("/boletas/peñón.QR2"));
        mailer.post();
        QCOMPARE(mailer.state(), Table::State::Browse);
        QCOMPARE(changes, 2);
        QCOMPARE(mailer.asInteger(QStringLiteral("CONSORCIO")), 5);
        QCOMPARE(mailer.asText(QStringLiteral("BOLETA")), QStringLiteral("/boletas/peñón.QR2"));
    }
    // Nothing but the table and its index is left in the folder.
    const QStringList files = QDir(dir).entryList({QStringLiteral("IrvaMailer*")}, QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({QStringLiteral("IrvaMailer.db"), QStringLiteral("IrvaMailer.px")}));
    QVERIFY(QDir(dir).entryList({QStringLiteral("*.tmp"), QStringLiteral("*~")}, QDir::Files).isEmpty());

    auto fresh = openOn(dir, &messages);
    QVERIFY(fresh->DatabaseOK());
    QVERIFY(fresh->IrvaMailer.findKey({5}));
    QCOMPARE(fresh->IrvaMailer.asText(QStringLiteral("BOLETA")), QStringLiteral("/boletas/peñón.QR2"));
    QVERIFY(fresh->IrvaMailer.findKey({1}));
    QCOMPARE(fresh->IrvaMailer.asText(QStringLiteral("BOLETA")), QStringLiteral("/boletas/torre.QR2"));
    // The reader (pxlib underneath) reads the written file, key order kept.
    const auto table = readParadoxTable(fresh->IrvaMailer.path());
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(table->keyFieldCount, 1);
    QCOMPARE(table->rows.size(), 2);
}

void TestDataModule::irvaMailerInsertKeepsKeyOrder()
{
    const QString dir = office();
    QStringList messages;
    auto dm = openOn(dir, &messages);
    Table &mailer = dm->IrvaMailer;
    // Part of the slip-template dialog's completion: buildings 2 and 0 (unlisted) get rows.
    for (int code : {3, 2}) {
        mailer.insert();
        mailer.setValue(QStringLiteral("CONSORCIO"), code);
        mailer.setValue(QStringLiteral("BOLETA"), QString());
        mailer.post();
        QCOMPARE(mailer.asInteger(QStringLiteral("CONSORCIO")), code);
    }
    // A duplicate key is refused and nothing is written.
    const QByteArray before = digestOf(dir);
    mailer.insert();
    mailer.setValue(QStringLiteral("CONSORCIO"), 2);
    QVERIFY_THROWS_EXCEPTION(DataError, mailer.post());
    // Leaves insert state, so the module is back in browse.
    mailer.cancel();
    QCOMPARE(digestOf(dir), before);

    auto fresh = openOn(dir, &messages);
    QStringList codes;
    for (fresh->IrvaMailer.first(); !fresh->IrvaMailer.eof(); fresh->IrvaMailer.next())
        codes.append(fresh->IrvaMailer.asText(QStringLiteral("CONSORCIO")) + QLatin1Char('=')
                     + fresh->IrvaMailer.asText(QStringLiteral("Nombre")));
    // A fresh open walks in key order 1, 2, 3, 5, whatever order the rows were inserted in.
    QCOMPARE(codes,
             QStringList({QStringLiteral("1=Torre Norte"), QStringLiteral("2=  Torre"), QStringLiteral("3=@Oculto"),
                          QStringLiteral("5=Peñón")}));
}

void TestDataModule::irvaMailerRemove()
{
    const QString dir = office();
    QStringList messages;
    auto dm = openOn(dir, &messages);
    Table &mailer = dm->IrvaMailer;
    QVERIFY(mailer.findKey({1}));
    // Removing key 1 leaves the cursor on the next row, key 5.
    mailer.remove();
    // The cursor stands on the row that followed.
    QCOMPARE(mailer.asInteger(QStringLiteral("CONSORCIO")), 5);
    QCOMPARE(mailer.recordCount(), 1);
    // Removing from Edificios throws DataError.
    QVERIFY_THROWS_EXCEPTION(DataError, dm->Edificios.remove());

    auto fresh = openOn(dir, &messages);
    QVERIFY(fresh->DatabaseOK());
    QCOMPARE(fresh->IrvaMailer.recordCount(), 1);
    QVERIFY(!fresh->IrvaMailer.findKey({1}));
    // Removes the last row; a further remove on the empty table throws DataError.
    fresh->IrvaMailer.remove();
    QVERIFY(fresh->IrvaMailer.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DataError, fresh->IrvaMailer.remove());
}

IRVALTA_TEST(TestDataModule)

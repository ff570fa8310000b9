/*
 * Tests the irvalta-cli program from outside: it runs the command through runCli, or as a separate
 * QProcess where the environment or working folder matters, and checks the exit code (0 done, 1
 * failed, 2 wrong usage), standard output, standard error and the PDFs written. initTestCase
 * builds the fixture tables into m_dir before any test that passes tables(). runTables builds a
 * second office from runOfficeText on first use and reuses it afterwards. Some tests build their
 * own offices in subfolders of m_dir or in a fresh QTemporaryDir, so their settings and templates
 * stay apart from the shared tables.
 */
#include "MakeDb.h"
#include "RunCli.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "util/Version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    // Every test that passes tables() depends on this build; QVERIFY2 prints the builder's own
    // error text when the Status is false.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const irvalta::Status built = irvalta::makedb::buildFromFile(
            QStringLiteral(IRVALTA_SOURCE_DIR "/tests/data/fixtures/office.txt"), tables());
        QVERIFY2(built, qPrintable(built.error()));
    }

    // Each expected line is tab-separated: building number, name, latest ordinary settlement and
    // its date, or "No hay datos" when there is none.
    void buildingsWithTheirLatestSettlement()
    {
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("buildings")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // "@Oculto", the blank name and COD 0 are not listed; building 2 has
        // only a non-ordinary account.
        QCOMPARE(r.out,
                 QStringLiteral("1\tTorre Norte\tFebrero 2024\t10/03/2024\n"
                                "2\t  Torre\tNo hay datos\n"
                                "5\tPeñón\tMarzo O'Higgins\t05/04/2024\n"));
        // The joined "--db=FOLDER" spelling must give exactly the same listing as "--db FOLDER".
        QCOMPARE(runCli({QStringLiteral("--db=") + tables(), QStringLiteral("buildings")}).out, r.out);
    }

    // "nada" is never created under m_dir, so the folder really is absent and the message must
    // quote the path as it was given.
    void databaseNotOpened()
    {
        const QString missing = m_dir.filePath(QStringLiteral("nada"));
        const CliResult r = runCli({QStringLiteral("--db"), missing, QStringLiteral("buildings")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err,
                 QStringLiteral("No se encontró la carpeta de las tablas de la base de datos:\n\n") + missing
                     + QStringLiteral("\nEl programa se cerrará.\n"));
    }

    // The program as the office runs it: standard error holds the program's
    // own messages and nothing of Qt's (a machine without a desktop session
    // has no XDG_RUNTIME_DIR, as under cron).
    void processPrintsOnlyItsOwnMessages_data()
    {
        // err is the exact standard error expected; an empty string means nothing at all may be
        // printed there.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        // "tablas" is the folder built in initTestCase, so this row lists buildings successfully.
        QTest::newRow("buildings listed") << QStringLiteral("tablas") << 0 << QString();
        // The "%1" in this message stands for the database path and is filled in by the test,
        // since the path is only known at run time.
        QTest::newRow("database not opened") << QStringLiteral("nada") << 1
                                             << QStringLiteral("No se encontró la carpeta de las tablas de la base de "
                                                               "datos:\n\n%1\nEl programa se cerrará.\n");
    }

    void processPrintsOnlyItsOwnMessages()
    {
        QFETCH(QString, folder);
        QFETCH(int, code);
        QFETCH(QString, err);
        const QString db = m_dir.filePath(folder);
        QProcess cli;
        // The child starts from the real environment with the runtime folder and display variables
        // removed, so any warning Qt prints about a missing session would reach standard error and
        // break the exact comparison.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
        cli.setProcessEnvironment(environment);
        cli.setWorkingDirectory(m_dir.path());
        cli.start(QStringLiteral(IRVALTA_CLI), {QStringLiteral("--db"), db, QStringLiteral("buildings")});
        // A timeout of -1 waits for as long as the command takes.
        QVERIFY(cli.waitForFinished(-1));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), code);
        // Only a message containing '%' gets the path substituted; for the success row the empty
        // string is compared unchanged.
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), err.contains(u'%') ? err.arg(db) : err);
        // Only the successful run is checked on standard output, and only for its first building,
        // whose full line buildingsWithTheirLatestSettlement already compares.
        if (code == 0)
            QVERIFY(QString::fromUtf8(cli.readAllStandardOutput()).startsWith(QStringLiteral("1\tTorre Norte\t")));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // Every usage mistake must exit with 2, apart from the two help rows, which exit with 0.
        QTest::newRow("no command") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList({QStringLiteral("listar")}) << 2;
        QTest::newRow("unknown option") << QStringList({QStringLiteral("-x"), QStringLiteral("buildings")}) << 2;
        QTest::newRow("--db without folder") << QStringList({QStringLiteral("--db")}) << 2;
        QTest::newRow("extra argument") << QStringList({QStringLiteral("buildings"), QStringLiteral("1")}) << 2;
        QTest::newRow("--office without folder")
            << QStringList({QStringLiteral("--office"), QStringLiteral("buildings")}) << 2;
        QTest::newRow("--office= empty") << QStringList({QStringLiteral("--office="), QStringLiteral("buildings")})
                                         << 2;
        QTest::newRow("help") << QStringList({QStringLiteral("--help")}) << 0;
        // "-h" still prints help and exits 0 after another option has been given, even though no
        // command is named.
        QTest::newRow("-h after an option") << QStringList({QStringLiteral("--office=x"), QStringLiteral("-h")}) << 0;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        // The help text must go to standard output with nothing on standard error, while a usage
        // error goes to standard error with nothing on standard output; the branch checks
        // whichever pair applies.
        const CliResult r = runCli(arguments);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QVERIFY(r.out.startsWith(QStringLiteral("uso: irvalta-cli")));
            QVERIFY(r.out.contains(QStringLiteral("buildings")));
            QVERIFY(r.out.contains(QStringLiteral("--office CARPETA")));
            // It names the installed documentation, not the sources.
            QVERIFY(r.out.contains(QStringLiteral("guia/index.html")));
            QVERIFY(!r.out.contains(QStringLiteral("docs/settings.md")));
            QVERIFY(r.out.contains(QStringLiteral("estado de salida: 0 hecho, 1 falló (el mensaje dice por qué), 2 uso "
                                                  "incorrecto.")));
            QCOMPARE(r.err, QString());
        } else {
            QVERIFY(!r.err.isEmpty());
            QCOMPARE(r.out, QString());
        }
    }

    // The version is the project's, on the standard output, as the about box
    // shows it (irvalta::buildVersion): four numbers.
    void version()
    {
        QProcess cli;
        // The built binary is started directly so that its raw output can be checked byte for
        // byte.
        cli.start(QStringLiteral(IRVALTA_CLI), {QStringLiteral("--version")});
        QVERIFY(cli.waitForFinished(-1));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
                 QStringLiteral("irvalta-cli ") + irvalta::programVersion(QStringLiteral(IRVALTA_VERSION))
                     + QLatin1Char('\n'));
        // Ties the in-process buildVersion to the version string the program was configured with,
        // so the about box and the command line agree.
        QCOMPARE(irvalta::buildVersion(), irvalta::programVersion(QStringLiteral(IRVALTA_VERSION)));
        QCOMPARE(cli.readAllStandardError(), QByteArray());
    }

    // --office: the settings files read there and the PDFs made there.
    void officeFolderHoldsSettingsAndDocuments()
    {
        // Lives under m_dir, so it is removed together with the rest of the test's files.
        const QString office = m_dir.filePath(QStringLiteral("oficina"));
        QVERIFY(QDir().mkpath(office));
        // The office's own Irvalta.ini names the tables, relative to itself.
        QFile ini(office + QStringLiteral("/Irvalta.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The key is written with CRLF line endings and holds a path relative to the office, e.g.
        // "../run" when runTables() is m_dir/run, which checks that "Irva" is resolved against the
        // office folder.
        ini.write("[BaseDeDatos]\r\nIrva=" + QDir(office).relativeFilePath(runTables()).toUtf8() + "\r\n");
        ini.close();

        // Running the command must leave the test process's current folder as it was, even though
        // the command works from the office folder.
        const QString before = QDir::currentPath();
        const CliResult r = runCli(
            {QStringLiteral("--office"), office, QStringLiteral("generate"), QStringLiteral("27")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // Documents go to OFFICE/BUILDING/PERIOD/, here office + "/27/ABRIL 2024/".
        const QString folder = office + QStringLiteral("/27/ABRIL 2024/");
        QVERIFY(r.out.endsWith(QStringLiteral("2 PDF en ") + folder + u'\n'));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
        QCOMPARE(QDir::currentPath(), before);

        // A relative --out is taken from the office folder, which is the
        // command's working folder.
        const CliResult relative = runCli({QStringLiteral("--office"), office, QStringLiteral("generate"),
                                           QStringLiteral("27"), QStringLiteral("--out"), QStringLiteral("salida")});
        QCOMPARE(relative.code, 0);
        QCOMPARE(QDir(office + QStringLiteral("/salida/27/ABRIL 2024")).entryList({QStringLiteral("*.pdf")}).size(), 2);
        QCOMPARE(QDir::currentPath(), before);

        // Without "Irva" the tables are the office's folder Tablas.
        const QString bare = m_dir.filePath(QStringLiteral("vacia"));
        const CliResult missing = runCli({QStringLiteral("--office=") + bare, QStringLiteral("buildings")});
        QCOMPARE(missing.code, 1);
        QVERIFY(
            missing.err.startsWith(QStringLiteral("No se encontró la carpeta de las tablas de la base de datos:\n\n")
                                   + bare + QStringLiteral("/Tablas\n")));
    }

    // generate: the document run on the run tests' office.
    void generateMakesOnePdfPerOwner()
    {
        const QString out = m_dir.filePath(QStringLiteral("salida"));
        const CliResult r = runCli({QStringLiteral("--db"), runTables(), QStringLiteral("generate"),
                                    QStringLiteral("27"), QStringLiteral("--out"), out});
        QCOMPARE(r.code, 0);
        const QString folder = out + QStringLiteral("/27/ABRIL 2024/");
        // Six non-empty lines are expected: the start line, one line per owner (two here), the end
        // line, the output folder and the count of PDFs.
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        // Only the endings of the start and end lines are compared, because what comes before them
        // is not fixed.
        QVERIFY(lines[0].endsWith(QStringLiteral(": Creando informes...")));
        QCOMPARE(lines.mid(1, 2),
                 QStringList({QStringLiteral("Propietario: 27001"), QStringLiteral("Propietario: 27002")}));
        QVERIFY(lines[3].endsWith(QStringLiteral(": Informes terminados.")));
        QCOMPARE(lines[4], QStringLiteral("Carpeta de los PDF: ") + folder);
        QCOMPARE(lines[5], QStringLiteral("2 PDF en ") + folder);
        // PDF names follow "Expensas <period>-<owner>.pdf", one per owner, sorted by name.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("Expensas ABRIL 2024-27001.pdf"),
                              QStringLiteral("Expensas ABRIL 2024-27002.pdf")}));
    }

    void generateTestMode()
    {
        const QString out = m_dir.filePath(QStringLiteral("prueba"));
        // The options come after the command in a mixed order, both in the "=" spelling, so the
        // parser must not rely on their position.
        const CliResult r = runCli({QStringLiteral("--db=") + runTables(), QStringLiteral("generate"),
                                    QStringLiteral("--test"), QStringLiteral("--out=") + out, QStringLiteral("27")});
        QCOMPARE(r.code, 0);
        // Test mode makes just one document, the first owner's, and prints its path after "PDF: ".
        const QString pdf = out + QStringLiteral("/27/ABRIL 2024/Expensas ABRIL 2024-27001.pdf");
        QVERIFY(r.out.contains(QStringLiteral("\nPDF: ") + pdf + QLatin1Char('\n')));
        QCOMPARE(QDir(out + QStringLiteral("/27/ABRIL 2024")).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(),
                 1);
    }

    void generateWithoutDocuments_data()
    {
        QTest::addColumn<QString>("building");
        QTest::addColumn<QString>("message");
        // An empty message means the failure is reported at the end of standard output instead of
        // on standard error.
        QTest::newRow("no owners' rows") << QStringLiteral("30") << QString();
        QTest::newRow("not listed") << QStringLiteral("99")
                                    << QStringLiteral("El consorcio 99 no está en la lista de consorcios.\n");
    }

    void generateWithoutDocuments()
    {
        QFETCH(QString, building);
        QFETCH(QString, message);
        const QString out = m_dir.filePath(QStringLiteral("nada"));
        const CliResult r = runCli(
            {QStringLiteral("--db"), runTables(), QStringLiteral("generate"), building, QStringLiteral("--out"), out});
        // Both cases exit with 1; only where the failure is reported differs.
        QCOMPARE(r.code, 1);
        if (message.isEmpty())
            QVERIFY(r.out.endsWith(QStringLiteral(": Error al crear PDF (No se encontraron liquidaciones)\n"
                                                  "Carpeta de los PDF: ")
                                   + out + QStringLiteral("/30/ABRIL 2024/\n")));
        else
            QCOMPARE(r.err, message);
    }

    void generateWithAMissingTemplate()
    {
        // Building 1 of the data office names /boletas/torre.QR2.
        const CliResult r = runCli({QStringLiteral("--db"), tables(), QStringLiteral("generate"), QStringLiteral("1"),
                                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("sin"))});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("No se encuentró el archivo /boletas/torre.QR2\n"));
    }

    void generateUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no building") << QStringList({QStringLiteral("generate")});
        QTest::newRow("--out without folder")
            << QStringList({QStringLiteral("generate"), QStringLiteral("27"), QStringLiteral("--out")});
        QTest::newRow("two buildings") << QStringList(
            {QStringLiteral("generate"), QStringLiteral("27"), QStringLiteral("12")});
        QTest::newRow("unknown option") << QStringList(
            {QStringLiteral("generate"), QStringLiteral("27"), QStringLiteral("--todo")});
    }

    void generateUsage()
    {
        QFETCH(QStringList, arguments);
        // The valid "--db" prefix makes sure the only fault is in the generate arguments, so exit
        // code 2 comes from them.
        const CliResult r = runCli(QStringList({QStringLiteral("--db"), runTables()}) + arguments);
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(r.out, QString());
    }

    // The office's relative paths (the slip template of IrvaMailer.db, --out)
    // are taken from the office folder whatever folder irvalta-cli is started
    // from: with --office, and as an installed program without it, whose
    // office is the per-user folder (a scheduler starts it from $HOME).
    void relativePathsAreTheOfficesFromAnyFolder_data()
    {
        QTest::addColumn<bool>("installed");
        // Rows with installed true run a copy of the program laid out as an installed one, with no
        // --office given.
        QTest::addColumn<QString>("out"); // --out; empty: not given
        QTest::newRow("--office") << false << QStringLiteral("salida");
        QTest::newRow("installed, without --office") << true << QString();
        QTest::newRow("installed, --out relative") << true << QStringLiteral("salida");
    }

    void relativePathsAreTheOfficesFromAnyFolder()
    {
        QFETCH(bool, installed);
        QFETCH(QString, out);
        // A fresh root for each row, so offices, the copied program and the settings from one row
        // never meet another.
        const QTemporaryDir root;
        QVERIFY(root.isValid());
        // In the installed case the office is "datos/Irvalta", the Irvalta folder inside the data
        // home that the child's XDG_DATA_HOME points to.
        const QString office = root.filePath(installed ? QStringLiteral("datos/Irvalta") : QStringLiteral("oficina"));
        // The demo office, building 12 assigned Boletas/Torre.QR2.
        const irvalta::Status built = irvalta::makedb::buildFromText(
            demoOfficeText(QStringLiteral("Boletas/Torre.QR2")), office + QStringLiteral("/Tablas"));
        QVERIFY2(built, qPrintable(built.error()));
        // The real template goes into the office's Boletas folder, where the relative name stored
        // in the tables should resolve.
        QVERIFY(QDir().mkpath(office + QStringLiteral("/Boletas")));
        QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"),
                            office + QStringLiteral("/Boletas/Torre.QR2")));
        // The folder it is started from holds a template of that name too,
        // which must not be taken.
        const QString elsewhere = root.filePath(QStringLiteral("casa"));
        // The decoy template in the starting folder is plain text; if it were taken, the slip text
        // checked at the end would not be found.
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/Boletas")));
        QVERIFY(writeFile(elsewhere + QStringLiteral("/Boletas/Torre.QR2"), "no es una boleta"));

        QString program = QStringLiteral(IRVALTA_CLI);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QStringList arguments{QStringLiteral("generate"), QStringLiteral("12")};
        if (installed) {
            // Laid out as the package installs it, the desktop entry beside.
            program = root.filePath(QStringLiteral("usr/bin/irvalta-cli"));
            // The copied binary sits in usr/bin with usr/share/applications and the desktop entry
            // beside it.
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/applications"))));
            QVERIFY(writeFile(root.filePath(QStringLiteral("usr/share/applications/ar.irvalta.Irvalta.desktop")), ""));
            QVERIFY(QFile::copy(QStringLiteral(IRVALTA_CLI), program));
            // Both XDG homes point into the temporary root, so the child finds its per-user office
            // there and not in the tester's real home.
            environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("datos")));
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        } else {
            // Prepended in reverse order so that the arguments begin "--office OFFICE generate
            // 12".
            arguments.prepend(office);
            arguments.prepend(QStringLiteral("--office"));
        }
        if (!out.isEmpty())
            arguments << QStringLiteral("--out") << out;

        QProcess cli;
        cli.setProcessEnvironment(environment);
        // The child starts from the decoy folder, so any path resolved against the working folder
        // would land there.
        cli.setWorkingDirectory(elsewhere);
        cli.start(program, arguments);
        // Waits up to five minutes, since ten documents are laid out.
        QVERIFY(cli.waitForFinished(300000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(err, QString());
        QCOMPARE(cli.exitCode(), 0);
        // The expected folder is, for example, OFFICE/12/ABRIL 2024/ with no --out and
        // OFFICE/salida/12/ABRIL 2024/ with "--out salida", which shows a relative --out is taken
        // from the office.
        const QString folder = office + (out.isEmpty() ? QString() : u'/' + out) + QStringLiteral("/12/ABRIL 2024/");
        const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 10);
        // The starting folder must still hold only the decoy's Boletas folder: nothing was written
        // there.
        QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("Boletas")});
        // The office's template made the slip.
        QProcess pdftotext;
        // pdftotext is run as an outside tool to extract the first document's text to standard
        // output ("-").
        pdftotext.start(QStringLiteral("pdftotext"), {folder + pdfs.first(), QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("TALÓN PARA EL BANCO")));
    }

    // A missing template is named by the full path looked at, so that the
    // office knows where to put it.
    void missingTemplateNamesItsFullPath()
    {
        const QString office = m_dir.filePath(QStringLiteral("sin-boleta"));
        // The template is named relative to the office and is never created, so the lookup has to
        // fail.
        const irvalta::Status built = irvalta::makedb::buildFromText(
            runOfficeText(QStringLiteral("Mayo 2024"), QStringLiteral("Boletas/Falta.QR2")),
            office + QStringLiteral("/Tablas"));
        QVERIFY2(built, qPrintable(built.error()));
        const CliResult r = runCli(
            {QStringLiteral("--office"), office, QStringLiteral("generate"), QStringLiteral("27")});
        QCOMPARE(r.code, 1);
        // The message joins the office folder with the relative name, giving the full path the
        // program looked at.
        QCOMPARE(r.err,
                 QStringLiteral("No se encuentró el archivo ") + office + QStringLiteral("/Boletas/Falta.QR2\n"));
    }

    // A Bancos.DB without SUCURSAL leaves every owner without the payment
    // methods page: the run log says so once, not once per owner.
    void paymentMethodsLeftOutSaidOnce()
    {
        // The template is given as an absolute path into the sources, so these tables need no
        // office folder of their own.
        QString text = demoOfficeText(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"));
        const QString bankFields = QStringLiteral("field NUMERO A30\nfield SUCURSAL A10\n");
        // Confirms the bank table's field lines are present as written, so the replace below
        // really removes SUCURSAL and the test cannot pass without doing anything.
        QVERIFY(text.contains(bankFields));
        text.replace(bankFields, QStringLiteral("field NUMERO A30\nfield FILIAL A10\n"));
        const QString folder = m_dir.filePath(QStringLiteral("sin-sucursal"));
        const irvalta::Status built = irvalta::makedb::buildFromText(text, folder);
        QVERIFY2(built, qPrintable(built.error()));
        const CliResult r = runCli({QStringLiteral("--db"), folder, QStringLiteral("generate"), QStringLiteral("12"),
                                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("sin-sucursal-pdf"))});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const QString line = QStringLiteral("Formas de pago: la tabla Bancos.DB no tiene el campo SUCURSAL; los "
                                            "informes se hacen sin la página de formas de pago.\n");
        // Exactly one occurrence, while the next check requires more than one owner, so a message
        // printed once per owner would fail.
        QCOMPARE(r.out.count(line), 1);
        QVERIFY(r.out.count(QStringLiteral("Propietario: ")) > 1);
    }

private:
    // Built once in initTestCase from the fixture file.
    QString tables() const { return m_dir.filePath(QStringLiteral("tablas")); }
    // The document run tests' office, without slip templates.
    QString runTables()
    {
        // Built on the first call and reused by every later test in this class.
        const QString folder = m_dir.filePath(QStringLiteral("run"));
        if (!QFileInfo::exists(folder)) {
            const QString text = runOfficeText();
            // An empty office text returns an empty path, so the calling test fails on the
            // command's own error.
            if (text.isEmpty())
                return {};
            const irvalta::Status built = irvalta::makedb::buildFromText(text, folder);
            // A failed build only logs a warning; the folder is still returned, so the test that
            // uses it fails later on the command's result.
            if (!built)
                qWarning("%s", qPrintable(built.error()));
        }
        return folder;
    }
    // Removed with everything under it when the test object is destroyed.
    QTemporaryDir m_dir;
};

// generate lays documents out with the fonts' metrics: a GUI application.
IRVALTA_TEST(TestCli)
#include "TestCli.moc"

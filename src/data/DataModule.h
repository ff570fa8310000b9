#pragma once

#include "data/Table.h"
#include "util/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

namespace irvalta::data {

// The settings file that names the database location "Irva", looked for in
// the working folder (docs/database.md):
//
//   [BaseDeDatos]
//   Irva=/srv/administracion/tablas
//
// Section and key are matched without regard to case; a relative folder is
// taken from the settings file's folder.
inline constexpr const char *kDatabaseSettingsFile = "Irvalta.ini";

// Reads "Irva" from the settings file at `iniPath`: the folder, empty when
// the file, the section or the key is absent or the value blank. Fails when
// the file exists but cannot be read.
Result<QString> readIrvaLocation(const QString &iniPath);

// The data module: one cursor per table of the administration database (two
// on Liquidacion.DB), opened at start-up and kept open. Nothing here shows a
// window: start-up failures go to the report callback as the texts to show.
class TDM1 {
public:
    struct Options {
        QString workingDir;  // where Irvalta.ini is read; empty: the current folder
        QString programDir;  // the program's folder; empty: the running program's
        QString databaseDir; // when not empty, used instead of "Irva" (command line)
    };
    // Receives each message to show, exactly as the user must read it.
    using Report = std::function<void(const QString &message)>;

    explicit TDM1(Options options = {}, Report report = {});
    ~TDM1();
    TDM1(const TDM1 &) = delete;
    TDM1 &operator=(const TDM1 &) = delete;

    // Reads the location settings, sets DatabaseDir() and runs OpenTables().
    void DataModuleCreate();
    // Opens the tables from `folder` instead (a folder the user chose).
    void OpenDatabaseDir(const QString &folder);
    // Opens every start-up table in order; DatabaseOK() tells whether all did.
    // A missing folder, or one without any of the tables, is reported as such
    // in one message; otherwise each table that failed has its line.
    void OpenTables();
    // Checks the table's file and opens it. The failure is its line of the
    // start-up message, ending in a carriage return: a missing file named by
    // its path, a damaged one by its path and what is wrong with it.
    Status OpenTable(Table &table);
    // Closes every table; DatabaseOK() becomes false.
    void CloseTables();
    void DataModuleDestroy() { CloseTables(); }

    const QString &DatabaseDir() const { return m_databaseDir; }
    // The Irvalta.ini that names the location "Irva": in the working folder.
    QString settingsFilePath() const;
    bool DatabaseOK() const { return m_databaseOK; }

    // SaldosTotal of the Saldos row the cursor stands on:
    // SALDO_E + SALDO_I + SALDO_G added as money.
    static double SaldosCalcFields(const Table &saldos);

    // Filter clauses over the salary rubros: the rows of Rubros.DB whose
    // DESCRIPCION holds "SUELDOS" or "APORTES" (case-sensitive), in table
    // order. Exclusion: " and (RUBRO <> c)" per rubro; inclusion:
    // "(RUBRO = c)" joined by " or ". Empty when there is none. The codes
    // are written as numbers, so no database text reaches the filter.
    // The Rubros cursor is left where it stood.
    QString SalaryRubroExclusionFilter();
    QString SalaryRubroInclusionFilter();

    // The path a table file has in DatabaseDir(). Table files made on Windows
    // may differ in case from the names the program uses; an existing file
    // whose name differs only in case is found.
    QString tablePath(const QString &fileName) const;

    // Start-up messages.
    static QString engineFailureMessage();
    static QString openFailureMessage(const QString &lines);
    static QString missingFolderMessage(const QString &folder);
    static QString folderWithoutTablesMessage(const QString &folder);

    Table Admin{QStringLiteral("Admin.DB")};
    Table Edificios{QStringLiteral("Edificio.DB")};
    Table Propietarios{QStringLiteral("Propieta.DB")};
    Table CtaEdificio{QStringLiteral("CtaEdificio.DB")};
    Table Liquidacion{QStringLiteral("Liquidacion.DB")};
    Table Planillas{QStringLiteral("Planillas.DB")};
    Table CtaCte{QStringLiteral("CtaCte.DB")};
    Table Encargados{QStringLiteral("Encargados.DB")};
    Table Tareas{QStringLiteral("Tareas.DB")};
    Table Sueldos{QStringLiteral("Sueldos.DB")};
    Table SueldosD{QStringLiteral("SueldosD.DB")};
    Table Caja_Ed{QStringLiteral("Caja_Ed.DB")};
    Table Juicios{QStringLiteral("Juicios.db")};
    Table Consejo{QStringLiteral("Consejo.db")};
    Table Accounts{QStringLiteral("Accounts.DB")};
    Table Resumen{QStringLiteral("Resumen.DB")};
    Table Rubros{QStringLiteral("Rubros.DB")};
    Table Bancos{QStringLiteral("Bancos.DB")};
    Table Periodos{QStringLiteral("PERIODOS.DB")};
    Table Saldos{QStringLiteral("Saldos.db")};
    Table IrvaMailer{QStringLiteral("IrvaMailer.db")};
    // Opened and closed by the apportionment pages, independent of Liquidacion.
    Table Liquidacion2{QStringLiteral("Liquidacion.DB")};
    // Never read.
    Table Contratos{QStringLiteral("Contratos.db")};

    // The decoded files the module's cursors share; a cursor opened elsewhere
    // on one of the database's files (a slip template's own dataset) shares
    // its rows and indexes through it instead of reading the file again.
    TableCache &cache() { return m_cache; }

    // The tables opened at start-up, in opening order.
    QList<Table *> startupTables();

    // The stamps of every table file the module reads, by path, to notice a
    // table written or replaced while a run reads them.
    using TableStamps = QHash<QString, FileStamp>;
    TableStamps tableStamps();
    // The file name of a table whose file is no longer as `before` found it,
    // or nothing.
    static QString changedTable(const TableStamps &before);
    // The fields a declared table must have; empty for the others.
    static QStringList declaredFields(const QString &fileName);

private:
    QList<int> salaryRubroCodes();
    void report(const QString &message) const;
    static QString damagedTableLine(const QString &path, const std::exception &error);

    Options m_options;
    Report m_report;
    TableCache m_cache;
    QString m_databaseDir;
    bool m_databaseOK = false;
};

} // namespace irvalta::data

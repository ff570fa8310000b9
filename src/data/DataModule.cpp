/*
 * Opens and checks the administration tables and answers questions about them. The constructor
 * first links the tables to each other: a shared cache, lookup fields, a calculated field and a
 * master link. DataModuleCreate then picks the database folder: the command-line option first,
 * then "Irva" in Irvalta.ini, then the program folder's "Tablas". It hands that folder to
 * OpenTables. OpenTables checks the folder once, tries every start-up table, and sends the
 * collected failure lines to the report callback as one message. Later, file stamps show whether a
 * table changed during a run, and the salary-rubro filters are built by scanning the Rubros
 * cursor.
 */
#include "DataModule.h"

#include "data/ProgramSettings.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace irvalta::data {

// A failure to read the file passes through unchanged. A missing or blank value gives the empty
// string, which DataModuleCreate takes as "use the default folder". A relative value is resolved
// from the settings file's own folder: with /home/a/Irvalta.ini and Irva=tablas the result is
// /home/a/tablas. An absolute value stays as it is; cleanPath only removes "." and ".." steps.
Result<QString> readIrvaLocation(const QString &iniPath)
{
    const Result<std::optional<QString>> value = checkedProgramSetting(iniPath, QStringLiteral("BaseDeDatos"),
                                                                       QStringLiteral("Irva"));
    if (!value)
        return Failure{value.error()};
    if (!*value || (*value)->isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(iniPath).absoluteDir().absoluteFilePath(**value));
}

// The constructor body runs after every member exists, so the pointers to m_cache and to the other
// tables are valid here. All of this linking happens before any table is opened.
TDM1::TDM1(Options options, Report report) : m_options(std::move(options)), m_report(std::move(report))
{
    for (Table *t : startupTables())
        t->setCache(&m_cache);
    Liquidacion2.setCache(&m_cache);
    Contratos.setCache(&m_cache);

    IrvaMailer.setWritable(true);
    IrvaMailer.addLookupField(QStringLiteral("Nombre"), {QStringLiteral("CONSORCIO")}, &Edificios,
                              {QStringLiteral("COD")}, QStringLiteral("NOMBRE"), 100);
    // Both cursors on Liquidacion.DB get the same lookup, so rows read through Liquidacion2 also
    // carry PropitarioName.
    for (Table *liquidacion : {&Liquidacion, &Liquidacion2})
        liquidacion->addLookupField(QStringLiteral("PropitarioName"), {QStringLiteral("PROPIETARI")}, &Propietarios,
                                    {QStringLiteral("COD")}, QStringLiteral("NOMBRE"), 50);
    // This lookup has a two-field key. Edificio is matched with EDIFICIO and Cuenta with NUMERO,
    // pair by pair in list order.
    Resumen.addLookupField(QStringLiteral("CuentaNombre"), {QStringLiteral("Edificio"), QStringLiteral("Cuenta")},
                           &Accounts, {QStringLiteral("EDIFICIO"), QStringLiteral("NUMERO")}, QStringLiteral("NOMBRE"),
                           50);
    Resumen.addLookupField(QStringLiteral("SubCuentaNombre"), {QStringLiteral("Subcuenta")}, &Rubros,
                           {QStringLiteral("CODIGO")}, QStringLiteral("DESCRIPCION"), 50);
    // The calculated field is computed for the current row by SaldosCalcFields each time it is
    // read.
    Saldos.addCalculatedField(QStringLiteral("SaldosTotal"),
                              [](const Table &saldos) { return QVariant(SaldosCalcFields(saldos)); });
    // This links SueldosD to Sueldos through the fields ID and SUELDO_ID.
    SueldosD.setMaster(&Sueldos, QStringLiteral("ID"), QStringLiteral("SUELDO_ID"));
    Sueldos.setFiltered(true);
}

// The destructor closes Liquidacion2 and Contratos as well, because it goes through CloseTables.
TDM1::~TDM1()
{
    CloseTables();
}

// Only start-up tables with a non-empty path are stamped. Liquidacion2 and Contratos are never
// part of the map.
TDM1::TableStamps TDM1::tableStamps()
{
    TableStamps stamps;
    for (const Table *t : startupTables())
        if (!t->path().isEmpty())
            stamps.insert(t->path(), stampOf(t->path()));
    return stamps;
}

// Each file is stamped again now and compared with the stored stamp. Only the bare file name of
// the first difference is returned. Hash order decides which table is named when several have
// changed.
QString TDM1::changedTable(const TableStamps &before)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!(stampOf(it.key()) == it.value()))
            return QFileInfo(it.key()).fileName();
    return {};
}

// OpenTables opens the tables in this order, so failure lines appear in the same order.
QList<Table *> TDM1::startupTables()
{
    return {&Admin,      &Edificios, &Propietarios, &CtaEdificio, &Liquidacion, &Planillas, &CtaCte,
            &Encargados, &Tareas,    &Sueldos,      &SueldosD,    &Caja_Ed,     &Juicios,   &Consejo,
            &Accounts,   &Resumen,   &Rubros,       &Bancos,      &Periodos,    &Saldos,    &IrvaMailer};
}

// The result is empty while Rubros is closed. The scan moves the shared Rubros cursor to eof, so
// the bookmark is taken first and restored afterwards for anyone else reading Rubros.
QList<int> TDM1::salaryRubroCodes()
{
    QList<int> codes;
    if (!Rubros.isOpen())
        return codes;
    const Bookmark where = Rubros.bookmark();
    for (Rubros.first(); !Rubros.eof(); Rubros.next()) {
        const QString description = Rubros.asText(QStringLiteral("DESCRIPCION"));
        if (description.contains(QLatin1String("SUELDOS")) || description.contains(QLatin1String("APORTES")))
            codes.append(Rubros.asInteger(QStringLiteral("CODIGO")));
    }
    Rubros.gotoBookmark(where);
    return codes;
}

// Example: with codes 3 and 7 this gives " and (RUBRO <> 3) and (RUBRO <> 7)". The leading " and "
// lets the caller append it straight to an existing filter.
QString TDM1::SalaryRubroExclusionFilter()
{
    QString clause;
    for (int code : salaryRubroCodes())
        clause += QStringLiteral(" and (RUBRO <> ") + QString::number(code) + QLatin1Char(')');
    return clause;
}

// Example: with codes 3 and 7 this gives "(RUBRO = 3) or (RUBRO = 7)". The filter parser binds
// "and" tighter than "or", so this clause needs parentheses when it is combined with an "and".
QString TDM1::SalaryRubroInclusionFilter()
{
    QStringList clauses;
    for (int code : salaryRubroCodes())
        clauses.append(QStringLiteral("(RUBRO = ") + QString::number(code) + QLatin1Char(')'));
    return clauses.join(QLatin1String(" or "));
}

// These messages use \r for their line breaks, as the other start-up messages do.
QString TDM1::engineFailureMessage()
{
    return QStringLiteral(
        "Hay un problema con el motor de base de datos.\rPóngase en contacto con el proveedor del programa.");
}

QString TDM1::openFailureMessage(const QString &lines)
{
    return QStringLiteral("Los siguientes archivos no pudieron ser abiertos:\r\r") + lines;
}

QString TDM1::missingFolderMessage(const QString &folder)
{
    return QStringLiteral("No se encontró la carpeta de las tablas de la base de datos:\r\r")
        + QDir::toNativeSeparators(folder);
}

QString TDM1::folderWithoutTablesMessage(const QString &folder)
{
    return QStringLiteral("La carpeta %1 no tiene las tablas de la base de datos.")
        .arg(QDir::toNativeSeparators(folder));
}

// An empty working folder falls back to the current folder, just as DataModuleCreate does.
QString TDM1::settingsFilePath() const
{
    const QString workingDir = m_options.workingDir.isEmpty() ? QDir::currentPath() : m_options.workingDir;
    return QDir(workingDir).filePath(QLatin1String(kDatabaseSettingsFile));
}

void TDM1::DataModuleCreate()
{
    // The flag is cleared first, so every early return below leaves DatabaseOK() false.
    m_databaseOK = false;
    // A command-line folder is resolved from the working folder: working folder /w with ../t
    // becomes /t.
    if (!m_options.databaseDir.isEmpty()) {
        m_databaseDir = QDir::cleanPath(
            QDir(m_options.workingDir.isEmpty() ? QDir::currentPath() : m_options.workingDir)
                .absoluteFilePath(m_options.databaseDir));
    } else {
        // The location settings are this program's database engine
        // configuration: a file that is there but cannot be read is an
        // engine failure, and nothing is opened.
        const Result<QString> configured = readIrvaLocation(settingsFilePath());
        // On this path the function returns before OpenTables, so no table is opened.
        if (!configured) {
            report(engineFailureMessage());
            return;
        }
        QString location = configured.value();
        // Fallback folder: the programDir option, otherwise the application folder when a
        // QCoreApplication exists, otherwise the current folder, with "Tablas" added.
        if (location.isEmpty()) {
            QString programDir = m_options.programDir;
            if (programDir.isEmpty())
                programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath();
            location = QDir(programDir).filePath(QStringLiteral("Tablas"));
        }
        m_databaseDir = location;
    }
    OpenTables();
}

// A relative folder is resolved from the current folder.
void TDM1::OpenDatabaseDir(const QString &folder)
{
    m_databaseDir = QDir::cleanPath(QDir(folder).absolutePath());
    OpenTables();
}

void TDM1::OpenTables()
{
    // Everything is closed first, so no table stays open on the previous folder. Liquidacion2 and
    // Contratos get their new paths even when the checks below fail, so a later open of either one
    // looks in the new folder.
    CloseTables();
    Liquidacion2.setPath(tablePath(Liquidacion2.name()));
    Contratos.setPath(tablePath(Contratos.name()));
    // A folder that is not there, or holds none of the tables, is one fault
    // (a moved or mistyped location), not a list of every table.
    if (!QFileInfo(m_databaseDir).isDir()) {
        report(missingFolderMessage(m_databaseDir));
        return;
    }
    // A folder that may not be read would otherwise look empty.
    if (const QFileInfo folder(m_databaseDir); !folder.isReadable() || !folder.isExecutable()) {
        report(QStringLiteral("No se pueden leer las tablas de la carpeta %1: sin permiso para abrir la carpeta.")
                   .arg(QDir::toNativeSeparators(m_databaseDir)));
        return;
    }
    const QList<Table *> tables = startupTables();
    // The existence test goes through tablePath, so a file whose name differs only in case still
    // counts.
    if (std::none_of(tables.begin(), tables.end(),
                     [&](Table *t) { return QFileInfo(tablePath(t->name())).isFile(); })) {
        report(folderWithoutTablesMessage(m_databaseDir));
        return;
    }
    // Every table is tried even after a failure, so the single message lists them all. Each line
    // ends in its own \r.
    QString lines;
    for (Table *table : tables) {
        if (const Status opened = OpenTable(*table); !opened)
            lines += opened.error();
    }
    m_databaseOK = lines.isEmpty();
    if (!lines.isEmpty())
        report(openFailureMessage(lines));
}

// With no callback the message is simply dropped.
void TDM1::report(const QString &message) const
{
    if (m_report)
        m_report(message);
}

// The exact name is tried first, which is the cheap case. The listing then looks for a name equal
// to fileName apart from case, including hidden and system files. When nothing is found the exact
// path is returned, so the missing-file message shows the name the program uses.
QString TDM1::tablePath(const QString &fileName) const
{
    const QDir dir(m_databaseDir);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList matches = dir.entryList({fileName}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : matches)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return exact;
}

Status TDM1::OpenTable(Table &table)
{
    // Closing first means a failed reopen never leaves the old file open. A missing file returns
    // before setPath, so the table keeps its previous path.
    table.close();
    const QString path = tablePath(table.name());
    if (!QFileInfo(path).isFile())
        return Failure{messages::fileNotFound(path) + QLatin1Char('\r')};
    table.setPath(path);
    // Any std::exception thrown by open or by the field check closes the table again and becomes
    // one line of the message.
    try {
        table.open();
        // A declared field list is what the program was built against: a
        // table without one of its fields is not the table it expects.
        for (const QString &field : declaredFields(table.name()))
            if (!table.hasField(field))
                throw DataError(QStringLiteral("le falta el campo \"%1\"").arg(field));
    } catch (const std::exception &error) {
        table.close();
        return Failure{damagedTableLine(path, error) + QLatin1Char('\r')};
    }
    return {};
}

QString TDM1::damagedTableLine(const QString &path, const std::exception &error)
{
    // An Error's message() is used in preference to what(). Example: the reason "le falta el campo
    // \"SALDO_E\"" becomes "C:\t\Saldos.db: le falta el campo \"SALDO_E\"". A reason that already
    // starts with the native path is kept as it is.
    const auto *shown = dynamic_cast<const Error *>(&error);
    const QString reason = shown ? shown->message() : QString::fromUtf8(error.what());
    // The file reader's errors already start with the path.
    const QString nativePath = QDir::toNativeSeparators(path);
    return reason.startsWith(nativePath) ? reason : nativePath + QStringLiteral(": ") + reason;
}

void TDM1::CloseTables()
{
    for (Table *table : startupTables())
        table->close();
    Liquidacion2.close();
    Contratos.close();
    m_databaseOK = false;
}

// The three amounts are summed as Money and converted to double only once, after the sum.
double TDM1::SaldosCalcFields(const Table &saldos)
{
    const Money total = saldos.asMoney(QStringLiteral("SALDO_E")) + saldos.asMoney(QStringLiteral("SALDO_I"))
        + saldos.asMoney(QStringLiteral("SALDO_G"));
    return total.toDouble();
}

// The upper-cased name makes "Saldos.db" and "SALDOS.DB" match the same list. numbered("COEF", 1,
// 6) expands to COEF1 through COEF6.
QStringList TDM1::declaredFields(const QString &fileName)
{
    const auto numbered = [](const char *prefix, int from, int to) {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names.append(QLatin1String(prefix) + QString::number(i));
        return names;
    };
    const auto list = [](std::initializer_list<const char *> names) {
        QStringList result;
        for (const char *n : names)
            result.append(QLatin1String(n));
        return result;
    };
    const QString name = fileName.toUpper();
    if (name == QLatin1String("LIQUIDACION.DB"))
        return list({"EDIFICIO", "NUMERO", "TIPOCUENTA", "PROPIETARI", "CUOTA", "FECHA", "NOMBREPRO", "UNIDAD",
                     "LEGALES", "TEXTO_LEGA"})
            + numbered("TOTAL_COL", 1, 6) + numbered("COEF", 1, 6)
            + list({"TOTAL_EXPE", "SALDO_ANTE", "INTERESES", "GASTOS_EXT", "SUBTOTAL", "VENCE", "TEXTOEXTRA",
                    "IMPORTE_EX", "IMPORTE_T", "PAGOS", "REDONDEO"})
            + numbered("TOTAL_COL", 7, 10) + numbered("COEF", 7, 10)
            + list({"DESCRIPCION_ANTERIOR", "CAPITAL_ANTERIOR", "INTERES_ANTERIOR", "GASTOS_ANTERIOR", "TOTAL_ANTERIOR",
                    "RECIBONRO", "REDONDEO_ANTERIOR", "INTERES_PERIODO"});
    if (name == QLatin1String("SALDOS.DB"))
        return list({"PROPIETARI", "CUENTA", "EDIFICIO", "DESCRIPCIO", "SALDO_E", "SALDO_I", "SALDO_G", "FECHA",
                     "LEGALES", "TEXTO_LEGA", "NOTA_LEGAL", "BOLETA", "DESCRIPCION_ANTERIOR", "CAPITAL_ANTERIOR",
                     "INTERES_ANTERIOR", "GASTOS_ANTERIOR", "TOTAL_ANTERIOR", "REDONDEO_ANTERIOR"});
    if (name == QLatin1String("CTACTE.DB"))
        return list({"NROOP", "PROPIETARI", "CUENTA", "FECHA", "CONCEPTO", "EXPENSA_D", "EXPENSA_H", "EXPENSA_S",
                     "INTERES_AC", "INTERES_PA", "GASTOS_DES", "GASTOS_D", "GASTOS_H", "GASTOS_S", "TOTAL", "REF",
                     "RUBRO", "PAGADO"});
    if (name == QLatin1String("CAJA_ED.DB"))
        return list({"EDIFICIO",   "PERIODO",  "SALDO_IN",   "FECHA_SALD", "EXPENSA_IN", "INTERES_IN", "GASTOS_OUT",
                     "SALDO",      "FECHA",    "EXTRAORD1",  "EXTRAORD2",  "EXTRAORD3",  "TEXTO_EX1",  "TEXTO_EX2",
                     "TEXTO_EX3",  "GASTOS_2", "GAST_TEXT2", "INGRESOS1",  "INGRESOS2",  "TEXTO_IN1",  "TEXTO_IN2",
                     "GAST_TEXT1", "GASTOS_1", "EXTRAORD4",  "EXTRAORD5",  "TEXTO_EX4",  "TEXTO_EX5"})
            + numbered("CTAACOBRARDESC", 1, 5) + numbered("EXPENSAACOBRAR", 1, 5) + numbered("PUNITORIOACOBRAR", 1, 5)
            + list({"CHEQUESACOBRAR", "REINTEGROSACOBRAR", "CHEQUESAPAGAR", "FACTURASAPAGAR", "TEXTO_IN3", "TEXTO_IN4",
                    "INGRESOS3", "INGRESOS4", "GAST_TEXT3", "GAST_TEXT4", "GASTOS_3", "GASTOS_4", "OTROSACTIVOS",
                    "OTROSACTIVOS_DESC", "OTROSPASIVOS", "OTROSPASIVOS_DESC"});
    if (name == QLatin1String("RESUMEN.DB"))
        return list({"Edificio", "Periodo", "Cuenta", "Subcuenta", "Fecha", "Detalle", "Debe", "Haber", "Total"});
    if (name == QLatin1String("RUBROS.DB"))
        return list({"CODIGO", "DESCRIPCION"});
    if (name == QLatin1String("SUELDOS.DB"))
        return list({"ID", "EDIFICIO", "ENCARGADO", "TAREA", "PERIODO", "TOTAL_CON_RET", "TOTAL_EXENTAS",
                     "TOTAL_DESCUENTOS", "TOTAL_NETO"});
    if (name == QLatin1String("ENCARGADOS.DB"))
        return list({"EDIFICIO", "CODIGO", "HORARIO", "NOMBRE", "TAREA", "CUIL"});
    if (name == QLatin1String("TAREAS.DB"))
        return list({"CODIGO", "DESCRIPCION"});
    if (name == QLatin1String("JUICIOS.DB"))
        return list(
            {"CODIGO", "CONSORCIO", "UNIDAD", "CARATULA", "OBJETO", "ESTADO", "EXPEDIENTE", "JUZGADO", "MONTO"});
    if (name == QLatin1String("IRVAMAILER.DB"))
        return list({"BOLETA", "CONSORCIO"});
    // Any other table gets no field check in OpenTable.
    return {};
}

} // namespace irvalta::data

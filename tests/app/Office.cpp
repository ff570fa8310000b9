/*
 * Builds a throwaway office for tests. The constructor moves the process into a QTemporaryDir and
 * writes one makedb text declaring Edificio.DB, CtaEdificio.DB and IrvaMailer.db with the given
 * rows, plus every other startup table of the data module, left empty. It builds them all into a
 * "Tablas" subfolder and keeps any failure in m_error. The destructor moves the process back.
 * rewriteBuildings rebuilds only the buildings table, and openDataModule opens a TDM1 on the same
 * folders.
 */
#include "Office.h"

#include "MakeDb.h"

#include <QDir>

using irvalta::data::TDM1;

namespace {

// Emits a "table" line, then a "key N" line only when keyFields is positive, then one "field" line
// per field and the rows verbatim; tableText("T", {"A I"}, 1, {"| 1 |"}) gives "table T\nkey
// 1\nfield A I\n| 1 |\n".
QString tableText(const QString &name, const QStringList &fields, int keyFields, const QStringList &rows)
{
    QString text = QStringLiteral("table ") + name + u'\n';
    if (keyFields > 0)
        text += QStringLiteral("key %1\n").arg(keyFields);
    for (const QString &field : fields)
        text += QStringLiteral("field ") + field + u'\n';
    for (const QString &row : rows)
        text += row + u'\n';
    return text;
}

// Every table the data module opens; declared tables get their declared
// fields (as texts, enough for opening), the others one field.
QString otherTables()
{
    // Compared in upper case, because build writes these three itself under mixed-case names such
    // as "IrvaMailer.db"; skipping them keeps them from being declared twice.
    const QStringList own{QStringLiteral("EDIFICIO.DB"), QStringLiteral("CTAEDIFICIO.DB"),
                          QStringLiteral("IRVAMAILER.DB")};
    // Used here only for its startupTables list.
    TDM1 names;
    QString text;
    for (irvalta::data::Table *table : names.startupTables()) {
        const QString name = table->name();
        if (own.contains(name.toUpper()))
            continue;
        QStringList fields;
        for (const QString &field : TDM1::declaredFields(name))
            fields.append(field == QLatin1String("ID") ? field + QStringLiteral(" +") : field + QStringLiteral(" A20"));
        // SueldosD.DB's declared fields are replaced outright by these two.
        if (name.compare(QLatin1String("SueldosD.DB"), Qt::CaseInsensitive) == 0)
            fields = {QStringLiteral("SUELDO_ID I"), QStringLiteral("CONCEPTO A40")};
        // A table with no declared fields still needs one field, so it gets CODIGO I.
        if (fields.isEmpty())
            fields = {QStringLiteral("CODIGO I")};
        text += tableText(name, fields, 0, {});
    }
    return text;
}

} // namespace

Office::Office(const QStringList &buildings, const QStringList &settlements, const QStringList &slipRows)
    : m_previousFolder(QDir::currentPath()), m_settlements(settlements), m_slipRows(slipRows)
{
    // On failure nothing is built and the current folder is left as it was, so the destructor's
    // restore changes nothing.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The current folder moves before the build.
    QDir::setCurrent(m_dir.path());
    m_error = build(buildings).error();
}

Office::~Office()
{
    // Runs even when construction failed, restoring the folder saved in the initializer list.
    QDir::setCurrent(m_previousFolder);
}

QString Office::tablesFolder() const
{
    // The one path that build, rewriteBuildings and openDataModule all use.
    return QDir(m_dir.path()).filePath(QStringLiteral("Tablas"));
}

irvalta::Status Office::build(const QStringList &buildings)
{
    // The key count covers the leading fields: COD here, EDIFICIO PLANILLA CUENTA for settlements
    // and CONSORCIO for slip rows.
    QString text = tableText(QStringLiteral("Edificio.DB"),
                             {QStringLiteral("COD I"), QStringLiteral("NOMBRE A40"), QStringLiteral("COL1 A20"),
                              QStringLiteral("COL2 A20"), QStringLiteral("COL3 A20"), QStringLiteral("COL4 A20"),
                              QStringLiteral("COL5 A20")},
                             1, buildings);
    text += tableText(QStringLiteral("CtaEdificio.DB"),
                      {QStringLiteral("EDIFICIO I"), QStringLiteral("PLANILLA I"), QStringLiteral("CUENTA I"),
                       QStringLiteral("DESCRIPCIO A40"), QStringLiteral("VENCE D"), QStringLiteral("VENCE2 D")},
                      3, m_settlements);
    text += tableText(QStringLiteral("IrvaMailer.db"), {QStringLiteral("CONSORCIO S"), QStringLiteral("BOLETA A100")},
                      1, m_slipRows);
    text += otherTables();
    return irvalta::makedb::buildFromText(text, tablesFolder(), QStringLiteral("office"));
}

irvalta::Status Office::rewriteBuildings(const QStringList &buildings)
{
    // This schema and key repeat those in build; a change to one belongs in both.
    const QString edificio = tableText(
        QStringLiteral("Edificio.DB"),
        {QStringLiteral("COD I"), QStringLiteral("NOMBRE A40"), QStringLiteral("COL1 A20"), QStringLiteral("COL2 A20"),
         QStringLiteral("COL3 A20"), QStringLiteral("COL4 A20"), QStringLiteral("COL5 A20")},
        1, buildings);
    return irvalta::makedb::buildFromText(edificio, tablesFolder(), QStringLiteral("buildings"));
}

std::unique_ptr<TDM1> Office::openDataModule(QStringList *reported) const
{
    TDM1::Options options;
    options.workingDir = m_dir.path();
    options.databaseDir = tablesFolder();
    // The lambda keeps the raw pointer, so a given list must outlive the module; with null,
    // messages are dropped.
    auto dm = std::make_unique<TDM1>(options, [reported](const QString &message) {
        if (reported)
            reported->append(message);
    });
    // Called before returning, so callers get the module already created and opened.
    dm->DataModuleCreate();
    return dm;
}

// Includes blank and quoted names, an "@" name, code 0 and a negative code.
QStringList Office::sampleBuildings()
{
    // COD NOMBRE COL1..COL5, in no particular order: the table is keyed.
    return {
        QStringLiteral("| 7 | Solo Cuentas | | | | | |"),
        QStringLiteral("| 1 | \"  Torre\" | Ordinarias | | \"   \" | | |"),
        QStringLiteral("| 2 | Peñón | | | | | Fondo |"),
        QStringLiteral("| 3 | @Baja | A | | | | |"),
        QStringLiteral("| 0 | Cero | | | | | |"),
        QStringLiteral("| -4 | Negativo | | | | | |"),
        QStringLiteral("| 5 | \"   \" | | | | | |"),
        QStringLiteral("| 6 | Sin Columnas | | | | | |"),
    };
}

// Building 1 has two planillas, one with a second account; building 7 has only nonzero accounts;
// VENCE2 may be empty.
QStringList Office::sampleSettlements()
{
    // EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2
    return {
        QStringLiteral("| 1 | 10 | 0 | enero 2024 | 10/02/2024 | 20/02/2024 |"),
        QStringLiteral("| 1 | 11 | 0 | febrero 2024 | 11/03/2024 | 21/03/2024 |"),
        QStringLiteral("| 1 | 11 | 2 | fondo febrero | 11/03/2024 | |"),
        QStringLiteral("| 2 | 5 | 0 | ñandú y pingüino | 15/03/2024 | 25/03/2024 |"),
        QStringLiteral("| 6 | 1 | 0 | marzo | 05/04/2024 | 15/04/2024 |"),
        QStringLiteral("| 7 | 3 | 1 | otra cuenta | 05/04/2024 | |"),
        QStringLiteral("| 7 | 3 | 2 | otra más | 05/04/2024 | |"),
    };
}

// Only building 1 starts with a template path.
QStringList Office::sampleSlipRows()
{
    // CONSORCIO BOLETA
    return {QStringLiteral("| 1 | /plantillas/torre.QR2 |")};
}

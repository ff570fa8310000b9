/*
 * Builds a throwaway administration database for the slip tests. A test's makedb rows get each
 * table's full field list from layouts(), and the tables the test leaves out are added with no
 * rows. makedb writes them into a temporary folder, and TDM1 opens them from there. OfficeRows
 * writes default rows for one building, one settlement and one owner, plus rows of building 27 and
 * of the next owner that must not leak in. Its open() builds a SlipOffice and calls select() to
 * stand the data module on that owner's settlement. FilledSlip turns a SlipTemplate into a section
 * and fills it through SlipFilling, keeping the log lines.
 */
#include "SlipOffice.h"

#include "MakeDb.h"

#include <QHash>
#include <QRegularExpression>

using namespace irvalta;

namespace {

// Makedb field lines for the prefix plus each number, with both ends included: ("COL", 1, 3,
// "A20") gives "field COL1 A20", "field COL2 A20" and "field COL3 A20", and from greater than to
// gives nothing.
QString numberedFields(const char *prefix, int from, int to, const char *type)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("field %1%2 %3\n").arg(QLatin1String(prefix)).arg(i).arg(QLatin1String(type));
    return text;
}

// Maps a table's file name to its makedb field lines, with a "key" line first where a table has
// one; the caller writes the "table" line. The order of the lines is the field order, which is why
// Liquidacion.DB splits its numbered columns after 6 and puts TOTAL_COL7..10 and COEF7..10 at the
// end. Names are matched exactly, so "Saldos.db" keeps its lower-case extension.
const QHash<QString, QString> &layouts()
{
    // A function-local static: built on the first call and shared by every SlipOffice after it.
    static const QHash<QString, QString> tables{
        {QStringLiteral("Edificio.DB"),
         QStringLiteral("key 1\nfield COD I\nfield NOMBRE A40\n") + numberedFields("COL", 1, 10, "A20")
             + numberedFields("COL_DESC", 1, 10, "A40")
             + QStringLiteral("field REDONDEO L\nfield REDONDEOTIPO S\nfield REDONDEOMINIMO S\nfield INTXEXP N\n"
                              "field COLUMNADEP L\nfield BANCO A10\n")},
        {QStringLiteral("Propieta.DB"),
         QStringLiteral("key 1\nfield COD I\nfield Edificio I\nfield NOMBRE A50\nfield MAIL A100\nfield UNIDAD A10\n")
             + numberedFields("GASTO", 1, 4, "A30") + numberedFields("MONTOFIJO", 1, 4, "$")},
        {QStringLiteral("CtaEdificio.DB"),
         QStringLiteral("key 3\nfield EDIFICIO I\nfield PLANILLA I\nfield CUENTA I\nfield DESCRIPCIO A40\n"
                        "field VENCE D\nfield VENCE2 D\nfield NOMBRE A40\nfield PRORRATEAR1 $\n"
                        "field PRORRATEAR2 $\nfield LIQUIDADA L\n")},
        {QStringLiteral("Liquidacion.DB"),
         QStringLiteral("key 4\nfield EDIFICIO S\nfield NUMERO N\nfield TIPOCUENTA N\nfield PROPIETARI N\n"
                        "field CUOTA S\nfield FECHA D\nfield NOMBREPRO A30\nfield UNIDAD A15\nfield LEGALES L\n"
                        "field TEXTO_LEGA A30\n")
             + numberedFields("TOTAL_COL", 1, 6, "N") + numberedFields("COEF", 1, 6, "N")
             + QStringLiteral("field TOTAL_EXPE N\nfield SALDO_ANTE N\nfield INTERESES N\nfield GASTOS_EXT N\n"
                              "field SUBTOTAL N\nfield VENCE D\nfield TEXTOEXTRA A200\nfield IMPORTE_EX N\n"
                              "field IMPORTE_T N\nfield PAGOS N\nfield REDONDEO N\n")
             + numberedFields("TOTAL_COL", 7, 10, "N") + numberedFields("COEF", 7, 10, "N")
             + QStringLiteral("field DESCRIPCION_ANTERIOR A50\nfield CAPITAL_ANTERIOR N\nfield INTERES_ANTERIOR N\n"
                              "field GASTOS_ANTERIOR N\nfield TOTAL_ANTERIOR N\nfield RECIBONRO N\n"
                              "field REDONDEO_ANTERIOR N\nfield INTERES_PERIODO N\n")},
        {QStringLiteral("CtaCte.DB"),
         QStringLiteral("key 1\nfield NROOP N\nfield PROPIETARI N\nfield CUENTA N\nfield FECHA D\n"
                        "field CONCEPTO A100\nfield EXPENSA_D N\nfield EXPENSA_H N\nfield EXPENSA_S N\n"
                        "field INTERES_AC N\nfield INTERES_PA N\nfield GASTOS_DES A100\nfield GASTOS_D N\n"
                        "field GASTOS_H N\nfield GASTOS_S N\nfield TOTAL N\nfield REF N\nfield RUBRO S\n"
                        "field PAGADO L\n")},
        {QStringLiteral("Bancos.DB"),
         QStringLiteral("key 1\nfield CODIGO A10\nfield EDIFICIO I\nfield NOMBRE A40\nfield SUCURSAL A10\n"
                        "field TITULAR A50\nfield CONVENIO I\n")},
        {QStringLiteral("Admin.DB"),
         QStringLiteral("field NOMBRE A50\nfield DIRECCION A50\nfield TELEFONO A50\nfield COMENTARIO A50\n"
                        "field LOCALIDAD A50\nfield CUIT A20\nfield MATRICULA A20\n")},
        {QStringLiteral("Saldos.db"),
         QStringLiteral("key 2\nfield PROPIETARI N\nfield CUENTA N\nfield EDIFICIO S\nfield DESCRIPCIO A50\n"
                        "field SALDO_E N\nfield SALDO_I N\nfield SALDO_G N\nfield FECHA D\nfield LEGALES L\n"
                        "field TEXTO_LEGA A30\nfield NOTA_LEGAL A200\nfield BOLETA L\n"
                        "field DESCRIPCION_ANTERIOR A50\nfield CAPITAL_ANTERIOR N\nfield INTERES_ANTERIOR N\n"
                        "field GASTOS_ANTERIOR N\nfield TOTAL_ANTERIOR N\nfield REDONDEO_ANTERIOR N\n")},
    };
    return tables;
}

} // namespace

QString tableFields(const QString &table)
{
    // A name outside layouts() gives an empty string, so such a table gets no field lines
    // inserted.
    return layouts().value(table);
}

SlipOffice::SlipOffice(const QString &rows)
{
    // Returning here, or after a makedb error below, leaves m_dm null, so dm() and select() may
    // only be used when error() is empty.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QString description;
    QStringList named;
    // Matches a whole "table <name>" line, with blanks allowed around it, and captures the name;
    // it is static so it is compiled once.
    static const QRegularExpression tableLine(QStringLiteral("^\\s*table\\s+(\\S+)\\s*$"));
    // Each line of the test's text is kept as it is; right after a "table" line that table's field
    // lines are inserted, so they come before the test's own "columns" line and rows.
    for (const QString &line : rows.split(QLatin1Char('\n'))) {
        description += line + QLatin1Char('\n');
        const QRegularExpressionMatch m = tableLine.match(line);
        if (m.hasMatch()) {
            named.append(m.captured(1));
            description += tableFields(m.captured(1));
        }
    }
    // Any table the text never named is appended with its fields and no rows, so it exists and
    // opens empty; OfficeRows::text() names all eight, so for it this adds nothing.
    for (auto it = layouts().cbegin(); it != layouts().cend(); ++it)
        if (!named.contains(it.key()))
            description += QStringLiteral("table ") + it.key() + QLatin1Char('\n') + it.value();

    // The description goes to makedb in one piece; an empty error text is taken as success.
    m_error = makedb::buildFromText(description, m_dir.path(), QStringLiteral("slip office")).error();
    if (!m_error.isEmpty())
        return;
    data::TDM1::Options options;
    options.databaseDir = m_dir.path();
    // The filling needs only the tables built here; the module's message
    // about the others does not matter.
    m_dm = std::make_unique<data::TDM1>(options, [](const QString &) {});
    // Each of the seven tables that did not open adds its name to m_error, so several failures are
    // listed together; Admin.DB is not checked.
    m_dm->DataModuleCreate();
    for (data::Table *t : {&m_dm->Edificios, &m_dm->Propietarios, &m_dm->CtaEdificio, &m_dm->Liquidacion, &m_dm->CtaCte,
                           &m_dm->Bancos, &m_dm->Saldos})
        if (!t->isOpen())
            m_error += t->name() + QStringLiteral(" did not open. ");
}

bool SlipOffice::select(int building, int sheet, int account, int owner)
{
    data::TDM1 &dm = *m_dm;
    // CtaEdificio is searched by its three key values in order: building, sheet, account. On a
    // miss nothing else is touched, neither Liquidacion's filter nor the document context.
    if (!dm.CtaEdificio.findKey({building, sheet, account}))
        return false;
    // Narrows Liquidacion to one owner's row of this settlement; with the OfficeRows defaults that
    // is (12, 45, 0, 12007), which leaves out owner 12008's row of the same settlement.
    dm.Liquidacion.setFilter(QStringLiteral("(EDIFICIO = %1) and (NUMERO = %2) and (TIPOCUENTA = %3) and "
                                            "(PROPIETARI = %4)")
                                 .arg(building)
                                 .arg(sheet)
                                 .arg(account)
                                 .arg(owner));
    dm.Liquidacion.setFiltered(true);
    // Building, sheet and both due dates come from the CtaEdificio row that findKey() stood on;
    // they are set even when the filtered Liquidacion turns out empty and false is returned.
    m_document.settlement.building = building;
    m_document.settlement.sheet = sheet;
    m_document.settlement.dueDate = dm.CtaEdificio.asDate(QStringLiteral("VENCE"));
    m_document.settlement.secondDueDate = dm.CtaEdificio.asDate(QStringLiteral("VENCE2"));
    return !dm.Liquidacion.isEmpty();
}

templates::SlipTemplate slipWith(const QStringList &labels, const QStringList &memos)
{
    using namespace irvalta::templates;
    SlipTemplate t;
    // A single detail band; the 200 is replaced by the height computed below.
    Band band{BandKind::Detail, 200, QColor(), {}};
    double top = 0;
    // Labels first, then memos, in the order given, each 150 wide and 4 high with tops 3 apart;
    // two labels and one memo sit at 0, 3 and 6 and leave top at 9.
    for (const QString &name : labels) {
        band.components.push_back({name, {0, top, 150, 4}, Label{designed(name), {}}});
        top += 3;
    }
    for (const QString &name : memos) {
        band.components.push_back({name, {0, top, 150, 4}, Memo{{}, {}}});
        top += 3;
    }
    // The band is never lower than 10: for three components top is 9 and the height 10, and for
    // five it is 15.
    band.height = std::max(top, 10.0);
    t.bands = {band};
    return t;
}

QString designed(const QString &name)
{
    // "LabelUF" gives "[LabelUF]".
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString pesos(const QString &digits)
{
    // A leading minus turns into brackets: "-4,56" gives "($ 4,56)" and "0,44" gives "$ 0,44",
    // with U+00A0 after the sign. The digits must already be formatted.
    if (digits.startsWith(QLatin1Char('-')))
        return QStringLiteral("($\u00a0") + digits.mid(1) + QLatin1Char(')');
    return QStringLiteral("$\u00a0") + digits;
}

namespace {

QString row(const QStringList &values)
{
    // One makedb row: {"12", "", "Torre"} gives "| 12 |  | Torre |", and an empty value leaves a
    // blank cell.
    return QStringLiteral("| ") + values.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

} // namespace

QString OfficeRows::text() const
{
    // The test's building code is the key shared by the owner's Edificio, Bancos, CtaEdificio,
    // Liquidacion and Propieta rows.
    const QString code = QString::number(building);
    QString t;
    // Each table gets a "table" line and a "columns" line naming only the fields it fills; the
    // SlipOffice constructor inserts the full field list between the two.
    t += QStringLiteral("table Edificio.DB\n"
                        "columns COD NOMBRE COL1 COL2 COL3 COL_DESC1 COL_DESC2 COL_DESC3 REDONDEO REDONDEOTIPO "
                        "REDONDEOMINIMO INTXEXP COLUMNADEP BANCO\n");
    // Without buildingRow only building 27 is left, so a search for the test's building misses.
    if (buildingRow)
        t += row({code, QStringLiteral("Torre"), col[0], col[1], col[2], colDesc[0], colDesc[1], colDesc[2], redondeo,
                  redondeoTipo, redondeoMinimo, intxexp, columnadep, banco});
    // Another building, so that a search that misses is seen.
    t += row({QStringLiteral("27"), QStringLiteral("Otro"), QStringLiteral("Otra"), QString(), QString(),
              QStringLiteral("Otra"), QString(), QString(), QStringLiteral("true"), QStringLiteral("1"),
              QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("true"), QStringLiteral("OTRO")});
    // Bank GAL belongs to the test's building and matches the default banco; bank OTRO belongs to
    // building 27.
    t += QStringLiteral("table Bancos.DB\ncolumns CODIGO EDIFICIO NOMBRE SUCURSAL TITULAR CONVENIO\n");
    t += row({QStringLiteral("GAL"), code, QStringLiteral("Banco de Galicia"), sucursal, titular, convenio});
    t += row({QStringLiteral("OTRO"), QStringLiteral("27"), QStringLiteral("Otro banco"), QStringLiteral("0999"),
              QStringLiteral("111"), QStringLiteral("999")});
    t += QStringLiteral("table CtaEdificio.DB\ncolumns EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2 NOMBRE "
                        "PRORRATEAR1 PRORRATEAR2 LIQUIDADA\n");
    // The only settlement there is, always sheet 45, which open() selects.
    t += row({code, QStringLiteral("45"), QString::number(account), descripcio, vence, vence2, nombre, prorratear1,
              prorratear2, liquidada});
    t += QStringLiteral("table Liquidacion.DB\ncolumns EDIFICIO NUMERO TIPOCUENTA PROPIETARI NOMBREPRO TOTAL_COL1 "
                        "TOTAL_COL2 TOTAL_COL3 COEF1 COEF2 TOTAL_EXPE SALDO_ANTE INTERESES GASTOS_EXT SUBTOTAL "
                        "RECIBONRO\n");
    // The owner's Liquidacion row, the one select() filters down to.
    t += row({code, QStringLiteral("45"), QString::number(account), QString::number(owner),
              QStringLiteral("Sánchez, Óscar"), totalCol[0], totalCol[1], totalCol[2], coef1, coef2, totalExpe,
              saldoAnte, intereses, gastosExt, subtotal, reciboNro});
    // The next owner, whose values must not leak into this one's slip.
    t += row({code, QStringLiteral("45"), QString::number(account), QString::number(owner + 1),
              QStringLiteral("Acuña, Nicolás"), QStringLiteral("999"), QString(), QString(), QStringLiteral("0.5"),
              QStringLiteral("0.5"), QStringLiteral("999"), QStringLiteral("999"), QStringLiteral("99"),
              QStringLiteral("99"), QStringLiteral("2196"), QStringLiteral("9999")});
    t += QStringLiteral("table Propieta.DB\ncolumns COD Edificio NOMBRE GASTO1 GASTO2 GASTO3 GASTO4 MONTOFIJO1 "
                        "MONTOFIJO2 MONTOFIJO3 MONTOFIJO4\n");
    // Without ownerRow, Propieta.DB holds only the row of owner + 1.
    if (ownerRow)
        t += row({QString::number(owner), code, QStringLiteral("Sánchez, Óscar"), gasto[0], gasto[1], gasto[2],
                  gasto[3], montoFijo[0], montoFijo[1], montoFijo[2], montoFijo[3]});
    t += row({QString::number(owner + 1), code, QStringLiteral("Acuña, Nicolás"), QStringLiteral("Otro"), QString(),
              QString(), QString(), QStringLiteral("77"), QString(), QString(), QString()});
    t += QStringLiteral("table Saldos.db\ncolumns PROPIETARI CUENTA EDIFICIO DESCRIPCIO SALDO_E SALDO_I SALDO_G "
                        "NOTA_LEGAL BOLETA\n");
    // The test's own Saldos and CtaCte rows come first, followed by rows of owner + 1 that must
    // stay off this owner's slip.
    t += saldos;
    t += saldo(owner + 1, 0, QStringLiteral("Otro"), QStringLiteral("999"), QStringLiteral("1"), QStringLiteral("1"),
               QStringLiteral("Nota de otro"));
    t += saldo(owner + 1, 1, QStringLiteral("Otro fondo"), QStringLiteral("999"));
    t += QStringLiteral("table CtaCte.DB\ncolumns NROOP PROPIETARI CUENTA CONCEPTO EXPENSA_D EXPENSA_H GASTOS_DES "
                        "GASTOS_D\n");
    t += movements;
    t += move(9000, owner + 1, 0, QStringLiteral("Expensas de otro"), QStringLiteral("999"));
    t += move(9001, owner + 1, 1, QStringLiteral("Fondo de otro"), QStringLiteral("999"));
    // The Admin.DB table line is written even when there is no row, so the table is created empty.
    t += QStringLiteral("table Admin.DB\ncolumns NOMBRE DIRECCION TELEFONO COMENTARIO LOCALIDAD CUIT MATRICULA\n");
    if (!admin.isEmpty())
        t += row(admin);
    return t;
}

std::unique_ptr<SlipOffice> OfficeRows::open() const
{
    // select() runs only after a successful build, and a failed select only warns. The office is
    // returned either way, so each test checks error() itself.
    auto office = std::make_unique<SlipOffice>(text());
    if (office->error().isEmpty() && !office->select(building, 45, account, owner))
        qWarning("the owner's settlement row was not found");
    return office;
}

QString saldo(int owner, int account, const QString &description, const QString &expenses, const QString &interest,
              const QString &particular, const QString &note, bool onSlip)
{
    // EDIFICIO is the owner number divided by 1000, so 12007 gives 12, the default building.
    // BOLETA is written as "true" or "false".
    return row({QString::number(owner), QString::number(account), QString::number(owner / 1000), description, expenses,
                interest, particular, note, onSlip ? QStringLiteral("true") : QStringLiteral("false")});
}

QString move(int number, int owner, int account, const QString &what, const QString &charge, const QString &payment,
             const QString &particularText, const QString &particular)
{
    // Arguments left at their defaults become blank cells.
    return row({QString::number(number), QString::number(owner), QString::number(account), what, charge, payment,
                particularText, particular});
}

// Members are built in declaration order: section, log, then filling. The section and the log
// therefore exist before the filling, which gets the office's data module and document context and
// appends each of its log lines to log.
FilledSlip::FilledSlip(SlipOffice &office, const templates::SlipTemplate &slipTemplate)
    : section(slipTemplate), filling(office.dm(), office.document(), [this](const QString &line) { log.append(line); })
{}

QString FilledSlip::caption(const QString &name)
{
    const report::Element *e = section.component(name);
    return e ? e->text : QStringLiteral("<none>");
}

QStringList FilledSlip::lines(const QString &name)
{
    const report::Element *e = section.component(name);
    return e ? e->lines : QStringList{QStringLiteral("<none>")};
}

#pragma once

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "slip/SlipFilling.h"
#include "slip/SlipSection.h"
#include "templates/SlipTemplate.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A small administration database for the slip filling tests, built by
// makedb from the rows a test gives.
//
// `rows` is makedb text naming only tables and their rows:
//
//   table Edificio.DB
//   columns COD NOMBRE INTXEXP
//   | 12 | Torre | 3 |
//
// Each "table" line gets the fields of that table as the administration
// program lays it out (the declared lists in full); the tables the filling
// reads and the text leaves out are made empty.
class SlipOffice {
public:
    explicit SlipOffice(const QString &rows);

    // Empty when the tables were built and opened, else why not.
    const QString &error() const { return m_error; }

    irvalta::data::TDM1 &dm() { return *m_dm; }
    irvalta::document::DocumentContext &document() { return m_document; }

    // Stands the data module where the document run leaves it for an owner:
    // CtaEdificio on the settlement (building, sheet, account), Liquidacion
    // filtered to the owner's row of it; the document context shows that settlement.
    // False when either row is missing.
    bool select(int building, int sheet, int account, int owner);

private:
    QTemporaryDir m_dir;
    QString m_error;
    std::unique_ptr<irvalta::data::TDM1> m_dm;
    irvalta::document::DocumentContext m_document;
};

// The makedb fields of a table the filling reads (after its "table" line).
QString tableFields(const QString &table);

// A template of one detail band holding labels (designed caption: the name
// in brackets, "[LabelUF]") and empty memos with the given names.
irvalta::templates::SlipTemplate slipWith(const QStringList &labels, const QStringList &memos);

// The designed caption slipWith() gives a label.
QString designed(const QString &name);

// "$ " and the digits as Argentine settings write a currency amount (the
// blank is a no-break space); negatives in brackets.
QString pesos(const QString &digits);

// The rows of one building (12 unless changed), its bank, one settlement
// (sheet 45) and one owner's row of it, as most slip tests need them; each
// test changes what it is about. Texts are makedb values ("" is empty).
struct OfficeRows {
    int building = 12;
    // Edificio.DB, when `buildingRow`
    bool buildingRow = true;
    QString col[3] = {QStringLiteral("Expensas A"), QString(), QString()};
    QString colDesc[3] = {QStringLiteral("Gastos generales"), QString(), QString()};
    QString redondeo = QStringLiteral("false");
    QString redondeoTipo;
    QString redondeoMinimo;
    QString intxexp = QStringLiteral("6");
    QString columnadep = QStringLiteral("false");
    QString banco = QStringLiteral("GAL");
    // Bancos.DB row GAL
    QString sucursal = QStringLiteral("0062");
    QString titular = QStringLiteral("98765");
    QString convenio = QStringLiteral("1234");
    // CtaEdificio.DB (building, 45, account)
    int account = 0;
    QString vence = QStringLiteral("10/03/2024");
    QString vence2 = QStringLiteral("20/03/2024");
    QString nombre = QStringLiteral("Expensas ordinarias");
    QString descripcio = QStringLiteral("Marzo 2024");
    QString prorratear1 = QStringLiteral("150000");
    QString prorratear2 = QStringLiteral("0");
    QString liquidada = QStringLiteral("false");
    // Liquidacion.DB: the owner's row
    int owner = 12007;
    QString totalCol[3] = {QStringLiteral("1500"), QString(), QString()};
    QString coef1 = QStringLiteral("0.0325");
    QString coef2 = QStringLiteral("0");
    QString totalExpe = QStringLiteral("1500");
    QString saldoAnte = QStringLiteral("0");
    QString intereses = QStringLiteral("0");
    QString gastosExt = QStringLiteral("0");
    QString subtotal = QStringLiteral("1500");
    QString reciboNro = QStringLiteral("3456");
    // Propieta.DB: the owner's row, when `ownerRow`
    bool ownerRow = true;
    QString gasto[4];
    QString montoFijo[4];
    // Saldos.db and CtaCte.DB rows, as saldo() and move() write them.
    QString saldos;
    QString movements;
    // Admin.DB's row (NOMBRE DIRECCION TELEFONO COMENTARIO LOCALIDAD CUIT
    // MATRICULA); none when empty.
    QStringList admin;

    QString text() const;
    // Builds the office and selects the owner's settlement row.
    std::unique_ptr<SlipOffice> open() const;
};

// A Saldos.db row: owner, account, description, SALDO_E, SALDO_I, SALDO_G,
// NOTA_LEGAL, BOLETA.
QString saldo(int owner, int account, const QString &description, const QString &expenses,
              const QString &interest = QStringLiteral("0"), const QString &particular = QStringLiteral("0"),
              const QString &note = QString(), bool onSlip = true);
// A CtaCte.DB row: number, owner, account, CONCEPTO, EXPENSA_D, EXPENSA_H,
// GASTOS_DES, GASTOS_D.
QString move(int number, int owner, int account, const QString &what, const QString &charge,
             const QString &payment = QString(), const QString &particularText = QString(),
             const QString &particular = QString());

// A template made into a section and filled for the office's selected owner;
// log lines are kept.
class FilledSlip {
public:
    FilledSlip(SlipOffice &office, const irvalta::templates::SlipTemplate &slipTemplate);

    void fill() { filling.fill(section); }
    // The caption of a component ("<none>" when the template lacks it).
    QString caption(const QString &name);
    QStringList lines(const QString &name);

    irvalta::slip::SlipSection section;
    QStringList log;
    irvalta::slip::SlipFilling filling;
};

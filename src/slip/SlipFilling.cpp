/*
 * Fills a slip template's components from the settlement, owner, building and bank rows each time
 * a band is about to print. Each fill call resets the run's values and the document context's
 * owner totals, reads due dates, owner, building and bank, then calls the detail blocks and the
 * label groups in a fixed order. The groups that come after the detail blocks read the totals the
 * run holds in SlipValues and in the document context, which start at zero in each run. A refused
 * payment code blanks its bar-code label and is logged through codeCaption, once per owner,
 * network and reason for the object's life.
 */
#include "slip/SlipFilling.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "paycode/ATexto.h"
#include "paycode/PagoFacil.h"
#include "report/Element.h"
#include "util/Formats.h"
#include "util/Utilidades.h"

namespace irvalta::slip {
namespace {

using data::Table;
using formats::slipCurrency;

// Field names are plain ASCII, so the Latin-1 view keeps them as written.
QString field(const char *name)
{
    return QLatin1String(name);
}

// A bar-code label gets the interleaved 2 of 5 font, no style, before its
// caption is set. The engine draws any text element in that font as bars,
// so the font's symbol character set needs no counterpart here.
void setUpBarcodeLabel(report::Element &label, double pointSize)
{
    label.font.family = report::barcodeFontFamily();
    label.font.pointSize = pointSize;
    // The template's own styling is dropped, so only the family and size set here apply to the
    // bars.
    label.font.bold = false;
    label.font.italic = false;
    label.font.underline = false;
}

// A name the run does not give as a label is skipped without a message, so a template may leave
// out any caption.
void setCaption(const SlipRun &run, QStringView name, const QString &caption)
{
    if (report::Element *label = run.label(name))
        label->text = caption;
}

} // namespace

// Worked example: "12345" is padded to "012345", its pairs 01, 23 and 45 become the characters
// 131, 153 and 175, and the result is "(" + those three + ")". An empty string gives only "()".
QString BarcodeText(const QString &digits)
{
    QString even = digits;
    if (even.size() % 2 != 0)
        even.prepend(QLatin1Char('0'));
    QString text(QLatin1Char('('));
    for (qsizetype i = 0; i < even.size(); i += 2) {
        const QChar high = even.at(i);
        const QChar low = even.at(i + 1);
        // QChar::isDigit also accepts digits of other scripts, whose codes all lie above '9'. The
        // code comparison keeps only ASCII 0-9.
        if (!high.isDigit() || !low.isDigit() || high.unicode() > '9' || low.unicode() > '9')
            return {};
        // The highest pair, 99, gives 229, so every character stays within Latin-1.
        text += QChar(char16_t(130 + (high.unicode() - '0') * 10 + (low.unicode() - '0')));
    }
    text += QLatin1Char(')');
    return text;
}

// The settlement's PLANILLA goes in as Numero and its CUENTA as TipoCuenta. Building 12, sheet 3,
// account 0 and owner 12007 give "(Edificio = 12) and (Numero = 3) and (TipoCuenta = 0) and
// (Propietari = 12007)".
QString templateSettlementFilter(const Table &ctaEdificio, const Table &liquidacion)
{
    return QStringLiteral("(Edificio = %1) and (Numero = %2) and (TipoCuenta = %3) and (Propietari = %4)")
        .arg(ctaEdificio.asInteger(field("EDIFICIO")))
        .arg(ctaEdificio.asInteger(field("PLANILLA")))
        .arg(ctaEdificio.asInteger(field("CUENTA")))
        .arg(liquidacion.asInteger(field("PROPIETARI")));
}

SlipFilling::SlipFilling(data::TDM1 &dm, document::DocumentContext &document, Log log)
    : m_dm(dm), m_document(document), m_log(std::move(log))
{}

void SlipFilling::ReportDesignerDialog1AfterReportLoaded(Table *dataset)
{
    // Only the first dataset is kept. Later loads are ignored until forgetTemplateDataset clears
    // it.
    if (!m_templateDataset)
        m_templateDataset = dataset;
    // The filter is rebuilt from the current CtaEdificio and Liquidacion rows on every call, also
    // for a dataset kept earlier.
    if (m_templateDataset) {
        m_templateDataset->setFilter(templateSettlementFilter(m_dm.CtaEdificio, m_dm.Liquidacion));
        m_templateDataset->setFiltered(true);
    }
}

void SlipFilling::ReportDesignerDialog1BandBeforePrint(SlipSection &section, report::Band &, report::BandPrint &)
{
    fill(section);
}

SlipSection::BandHook SlipFilling::bandHook()
{
    // The hook captures this, so the filling must outlive any section that holds it.
    return [this](SlipSection &section, report::Band &band, report::BandPrint &control) {
        ReportDesignerDialog1BandBeforePrint(section, band, control);
    };
}

document::SlipForm::BandHook SlipFilling::slipFormHook()
{
    return [this](document::SlipForm &form, report::Band &, report::BandPrint &) {
        // The finder refers to the form passed to this call and is used only while that fill runs.
        fill([&form](QStringView name) { return form.component(name); });
    };
}

void SlipFilling::fill(SlipSection &section)
{
    fill([&section](QStringView name) { return section.component(name); });
}

void SlipFilling::fill(const ComponentFinder &components)
{
    // Values from the previous owner or band are cleared first. The run below refers to m_values,
    // which the blocks then fill.
    m_values = SlipValues();
    SlipRun run{m_dm, m_document, components, m_values};
    SlipValues &v = m_values;
    const Table &settlement = m_dm.CtaEdificio;
    const Table &owner = m_dm.Liquidacion;

    // Since every band triggers a fill, the owner totals are rebuilt from zero and not accumulated
    // across bands.
    m_document.ownerTotal = Money();
    m_document.ownerTotalSecondDue = Money();
    v.DueDate1 = settlement.asDate(field("VENCE"));
    v.DueDate2 = settlement.asDate(field("VENCE2"));

    // A kept template dataset, filtered to the owner's row, takes precedence over Liquidacion as
    // the source of the owner code.
    const Table *ownerSource = m_templateDataset ? m_templateDataset : &owner;
    v.OwnerCode = ownerSource->asInteger(field("PROPIETARI"));
    // When found, Propietarios stays on the owner; codeCaption reads NOMBRE from that row.
    v.OwnerFound = m_dm.Propietarios.findKey({v.OwnerCode});

    v.BuildingFound = m_dm.Edificios.findKey({settlement.asInteger(field("EDIFICIO"))});
    // Without the building row, BankFound stays false, MonthlyRate keeps its default and the memo
    // details block is not filled.
    if (v.BuildingFound) {
        const QString bank = m_dm.Edificios.asText(field("BANCO"));
        // An empty BANCO is not looked up at all.
        if (!bank.isEmpty() && m_dm.Bancos.findKey({bank})) {
            v.BankFound = true;
            v.BankAgreement = m_dm.Bancos.asInteger(field("CONVENIO"));
        }
        v.MonthlyRate = static_cast<float>(m_dm.Edificios.asFloat(field("INTXEXP")));
        memoDetallesBlock(run);
    }

    // The owner code carries the building in its thousands. Owner 12007 of building 12 gives unit
    // 7.
    v.UnitNumber = owner.asInteger(field("PROPIETARI")) - owner.asInteger(field("EDIFICIO")) * 1000;
    v.ReceiptNumberText = PadLeftZeros(QString::number(m_document.settlement.building), 4) + QLatin1Char('-')
        + PadLeftZeros(owner.asText(field("RECIBONRO")), 8);

    // The detail blocks run before the groups, since the groups read totals the blocks are the
    // first to fill.
    memoDeudaDetalladaBlock(run);
    memoDetalle1Block(run);
    roelaGroup(run);
    memoDetalle2Copy(run);
    memoDetalleRVBlock(run);
    trvGroup(run);
    totalLabels(run);
    pfAndRpGroups(run);
    officeLabels(run);
}

void SlipFilling::officeLabels(SlipRun &run)
{
    // The office is the first row of Admin.DB, where the table stands.
    const Table &admin = m_dm.Admin;
    // A closed or empty Admin table, or a missing field, gives an empty text. An older Admin.DB
    // therefore gives blank labels instead of an error.
    const auto text = [&admin](const char *name) {
        return admin.isOpen() && !admin.isEmpty() && admin.hasField(field(name)) ? admin.asText(field(name)).trimmed()
                                                                                 : QString();
    };
    // Empty parts are dropped, so no separator dangles. An empty DIRECCION with LOCALIDAD
    // "Rosario" gives just "Rosario".
    const auto joined = [](const QStringList &parts, const QString &separator) {
        QStringList present;
        for (const QString &part : parts)
            if (!part.isEmpty())
                present.append(part);
        return present.join(separator);
    };
    // The prefix appears only when there is a value to follow it.
    const auto labelled = [](const QString &label, const QString &value) {
        return value.isEmpty() ? QString() : label + value;
    };
    setCaption(run, u"LabelAdmNombre", text("NOMBRE"));
    setCaption(run, u"LabelAdmDireccion", joined({text("DIRECCION"), text("LOCALIDAD")}, QStringLiteral(", ")));
    setCaption(
        run, u"LabelAdmTelefono",
        joined({labelled(QStringLiteral("Tel.: "), text("TELEFONO")), text("COMENTARIO")}, QStringLiteral(" - ")));
    setCaption(run, u"LabelAdmCuit",
               joined({labelled(QStringLiteral("CUIT: "), text("CUIT")),
                       labelled(QStringLiteral("Inscripción R.P.A.: "), text("MATRICULA"))},
                      QStringLiteral(" - ")));
}

QString SlipFilling::codeCaption(const QString &network, const QString &digits, const QString &error)
{
    if (error.isEmpty())
        return BarcodeText(digits);
    // The filling runs before every band: say it once per owner and reason.
    const QString key = QString::number(m_values.OwnerCode) + QLatin1Char('\n') + network + QLatin1Char('\n') + error;
    // Without a log nothing is recorded, so a log attached later would still get every reason
    // once.
    if (m_log && !m_logged.contains(key)) {
        m_logged.insert(key);
        QString owner = QStringLiteral("Propietario ") + QString::number(m_values.OwnerCode);
        // The name is added only when Propietarios was positioned on this owner during the run.
        if (m_values.OwnerFound) {
            const QString name = m_dm.Propietarios.asText(field("NOMBRE")).trimmed();
            if (!name.isEmpty())
                owner += QStringLiteral(" (") + name + QLatin1Char(')');
        }
        m_log(owner + QStringLiteral(": ") + error);
    }
    return {};
}

void SlipFilling::roelaGroup(SlipRun &run)
{
    report::Element *roela = run.label(u"BarCodeROELA");
    // Without the main ROELA label, the copy and the ROELA totals are left untouched too.
    if (!roela)
        return;
    const SlipValues &v = m_values;
    setUpBarcodeLabel(*roela, 17);
    QString caption;
    // A code is only attempted for a total strictly between 0 and 100000. Outside that range the
    // caption is empty and nothing is logged.
    if (v.ColumnDetailTotal > Money() && v.ColumnDetailTotal < Money::fromInteger(100000)) {
        const QString network = QStringLiteral("ROELA");
        if (v.BankFound) {
            const Table &bank = m_dm.Bancos;
            // CONVENIO is read again from the same Bancos row that gave BankAgreement.
            const paycode::PaymentCode code = paycode::BuildRoelaCode(
                bank.asInteger(field("CONVENIO")), m_dm.Liquidacion.asInteger(field("EDIFICIO")), m_values.UnitNumber,
                bank.asText(field("TITULAR")), v.ColumnDetailTotal.toDouble(), v.DueDate1,
                v.ColumnDetailTotalSecondDue.toDouble(), v.DueDate2);
            caption = codeCaption(network, code.code, code.error);
        } else {
            caption = codeCaption(network, QString(),
                                  QStringLiteral("No se puede generar el código ROELA: el edificio no tiene una "
                                                 "cuenta bancaria (BANCO) que figure en Bancos.DB."));
        }
    }
    roela->text = caption;
    if (report::Element *copy = run.label(u"BarCodeROELACopia")) {
        setUpBarcodeLabel(*copy, 17);
        copy->text = caption;
    }
    // The odd-numbered totals are filled only when RoelaTotal1 exists. A template with RoelaTotal3
    // but no RoelaTotal1 gets none of them.
    if (run.label(u"RoelaTotal1")) {
        const QString first = slipCurrency(v.ColumnDetailTotal);
        for (const QStringView name : {u"RoelaTotal1", u"RoelaTotal3", u"RoelaTotal5", u"RoelaTotal7"})
            setCaption(run, name, first);
    }
    if (run.label(u"RoelaTotal2")) {
        const QString second = slipCurrency(v.ColumnDetailTotalSecondDue);
        for (const QStringView name : {u"RoelaTotal2", u"RoelaTotal4", u"RoelaTotal6", u"RoelaTotal8"})
            setCaption(run, name, second);
    }
}

void SlipFilling::trvGroup(SlipRun &run)
{
    report::Element *trv = run.label(u"BarCodeTRV");
    if (!trv)
        return;
    setUpBarcodeLabel(*trv, 15);
    QString caption;
    // Only a positive owner total gets a code. Zero or a credit leaves the label empty without a
    // log line.
    if (m_document.ownerTotal > Money()) {
        const paycode::PaymentCode code = paycode::BuildTrvCode(
            m_values.BankAgreement, m_document.settlement.building, m_values.UnitNumber,
            m_document.ownerTotal.toDouble(), m_values.DueDate1, m_document.ownerTotalSecondDue.toDouble(),
            m_values.DueDate2);
        caption = codeCaption(QStringLiteral("TRV"), code.code, code.error);
    }
    trv->text = caption;
    // The caption joins the branch, the building and the unit, padded to widths of 4, 3 and 3.
    if (report::Element *cpe = run.label(u"CPETRV")) {
        // Only the building's own bank row gives the branch.
        // An older Bancos.DB without SUCURSAL gives the code without a branch.
        const bool hasBranch = m_values.BankFound && m_dm.Bancos.hasField(field("SUCURSAL"));
        const QString branch = hasBranch ? m_dm.Bancos.asText(field("SUCURSAL")) : QString();
        cpe->text = PadLeftZeros(branch, 4) + PadLeftZeros(QString::number(m_document.settlement.building), 3)
            + PadLeftZeros(QString::number(m_values.UnitNumber), 3);
    }
}

void SlipFilling::totalLabels(SlipRun &run)
{
    const Money total = m_document.ownerTotal;
    const Money secondTotal = m_document.ownerTotalSecondDue;
    const SlipValues &v = m_values;
    // A total of exactly zero counts as owing here, unlike the strict test in pfAndRpGroups.
    const bool owes = total >= Money();

    const QString unit = QStringLiteral("U.F.") + QString::number(v.UnitNumber);
    for (const QStringView name : {u"LabelUF", u"LabelUF2", u"LabelUF3"})
        setCaption(run, name, unit);

    // A credit is shown as a positive amount: a total of -150 shows 150 here, and ReportSaldo1
    // stays empty.
    setCaption(run, u"ReportSaldoAFavor", owes ? QString() : slipCurrency(-total));
    setCaption(run, u"ReportSaldo1", owes ? slipCurrency(total) : QString());
    QString secondDue;
    // Equal due dates mean there is no second due, so asterisks stand in its place.
    if (owes)
        secondDue = v.DueDate1 == v.DueDate2 ? QStringLiteral("*****") : slipCurrency(secondTotal);
    for (const QStringView name : {u"ReportSaldo2", u"ReportSaldo4", u"ReportSaldo6"})
        setCaption(run, name, secondDue);
    // These two always show the total, even when it is a credit.
    for (const QStringView name : {u"ReportSaldo3", u"ReportSaldo5"})
        setCaption(run, name, slipCurrency(total));
    if (owes) {
        for (const QStringView name : {u"LabelTotal1", u"LabelTotal3"})
            setCaption(run, name, slipCurrency(total));
        // A zero or negative second total shows six asterisks instead of an amount.
        const QString second = secondTotal > Money() ? slipCurrency(secondTotal) : QStringLiteral("******");
        for (const QStringView name : {u"LabelTotal2", u"LabelTotal4"})
            setCaption(run, name, second);
    }
    for (const QStringView name : {u"LabelRedondeo", u"LabelRedondeo2"})
        setCaption(run, name, slipCurrency(double(v.SlipRounding)));

    // The words state the amount to pay, never a credit: an owner in credit
    // pays nothing, and the words of nothing are empty, as for a nil total.
    const Money toPay = owes ? total : Money();
    if (report::Element *words = run.label(u"LabelMontoEnLetras"))
        words->text = upperCaseAscii(paycode::EnLetras(toPay, QStringLiteral("Pesos"), QStringLiteral("ctvs.")));

    for (const QStringView name : {u"ReciboNro", u"ReciboNro2"})
        setCaption(run, name, QStringLiteral("Nº ") + v.ReceiptNumberText);
    for (const QStringView name : {u"LabelReciboNro", u"LabelReciboNro2"})
        setCaption(run, name, v.ReceiptNumberText);
}

void SlipFilling::pfAndRpGroups(SlipRun &run)
{
    const data::ShownSettlement &s = m_document.settlement;
    const Money total = m_document.ownerTotal;
    const Money secondTotal = m_document.ownerTotalSecondDue;
    const SlipValues &v = m_values;
    // Only a strictly positive total gets PF or RP codes. These use the context settlement's due
    // dates rather than the run's DueDate1 and DueDate2.
    const bool owes = total > Money();
    if (report::Element *pf = run.label(u"BarCodePF")) {
        setUpBarcodeLabel(*pf, 15);
        QString caption;
        if (owes) {
            const paycode::PaymentCode code = paycode::BuildPfCode(v.BankAgreement, s.building, v.UnitNumber,
                                                                   total.toDouble(), s.dueDate, secondTotal.toDouble(),
                                                                   s.secondDueDate);
            caption = codeCaption(QStringLiteral("PF"), code.code, code.error);
        }
        pf->text = caption;
        // The copies keep the font the template gives them.
        for (const QStringView name : {u"BarCodePF2", u"BarCodePF3"})
            setCaption(run, name, caption);
    }
    if (report::Element *rp = run.label(u"BarCodeRP")) {
        setUpBarcodeLabel(*rp, 15);
        QString caption;
        if (owes) {
            // RP also carries the owner row's NUMERO.
            const paycode::PaymentCode code = paycode::BuildRpCode(
                v.BankAgreement, s.building, v.UnitNumber, m_dm.Liquidacion.asInteger(field("NUMERO")),
                total.toDouble(), s.dueDate, secondTotal.toDouble(), s.secondDueDate);
            caption = codeCaption(QStringLiteral("RP"), code.code, code.error);
        }
        rp->text = caption;
    }
}

} // namespace irvalta::slip

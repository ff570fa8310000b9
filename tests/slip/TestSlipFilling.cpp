/*
 * Tests how the slip filling turns an office's rows into slip texts: label captions, memo lines,
 * bar-code text, fonts, the filling's values and the document's owner totals. Most tests open an
 * office from OfficeRows, change only the rows under test, and build a slip with slipWith from
 * chosen label and memo names. They then call fill and read back what it wrote. The two demo tests
 * instead build the demo office's tables. One of them prints the demo template to PDF and checks
 * the bar codes with pdftoppm and zbarimg, and the texts with pdftotext.
 */
#include "TestSlipFilling.h"

#include "MakeDb.h"
#include "SlipOffice.h"
#include "TestRegistry.h"
#include "paycode/PagoFacil.h"
#include "report/Barcode.h"
#include "report/CompositeReport.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "templates/SlipContract.h"
#include "templates/SlipTemplateFile.h"
#include "util/Date.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace irvalta;
using irvalta::slip::BarcodeText;

namespace {

// The owner the default rows stand on; receiptNumber rebuilds it as building * 1000 + 7, so
// building 12 gives 12007 again, and refusal log lines name it.
constexpr int kOwner = 12007;

// Reads the literal as UTF-8, so accented names such as "Sánchez, Óscar" and "Nº" compare equal to
// what the filling writes.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

Money money(const char *amount)
{
    return Money::fromDouble(QString::fromLatin1(amount).toDouble());
}

// The demo office's tables, built and opened.
struct DemoOffice {
    // Builds the tables from the demo's text description into a temporary folder, then opens them.
    // On any failure it stops and leaves a message in error, with dm possibly null, so callers
    // must check error before using dm.
    DemoOffice()
    {
        const QString tables = dir.filePath(s("Tablas"));
        // buildFromFile returns a status whose error text is empty on success; a build error
        // returns before any data module is created.
        error = makedb::buildFromFile(s(IRVALTA_SOURCE_DIR "/demo/office.txt"), tables).error();
        if (!error.isEmpty())
            return;
        data::TDM1::Options options;
        options.databaseDir = tables;
        dm = std::make_unique<data::TDM1>(options);
        // DataModuleCreate opens the tables; DatabaseOK then tells whether they opened.
        dm->DataModuleCreate();
        if (!dm->DatabaseOK())
            error = s("the demo office's tables did not open");
    }

    // Declared before dm, so dm is destroyed first and its tables are closed before the temporary
    // folder and its files are removed.
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<data::TDM1> dm;
};

// The seven bar-code labels, in the order the tests loop over them.
QStringList codeLabels()
{
    return {s("BarCodeROELA"), s("BarCodeROELACopia"), s("BarCodeTRV"), s("BarCodePF"),
            s("BarCodePF2"),   s("BarCodePF3"),        s("BarCodeRP")};
}

// Every label of the contract that is not a bar code.
QStringList totalLabels()
{
    return {
        s("RoelaTotal1"),        s("RoelaTotal2"),  s("RoelaTotal3"),       s("RoelaTotal4"),    s("RoelaTotal5"),
        s("RoelaTotal6"),        s("RoelaTotal7"),  s("RoelaTotal8"),       s("CPETRV"),         s("LabelUF"),
        s("LabelUF2"),           s("LabelUF3"),     s("ReportSaldoAFavor"), s("ReportSaldo1"),   s("ReportSaldo2"),
        s("ReportSaldo3"),       s("ReportSaldo4"), s("ReportSaldo5"),      s("ReportSaldo6"),   s("LabelTotal1"),
        s("LabelTotal2"),        s("LabelTotal3"),  s("LabelTotal4"),       s("LabelRedondeo"),  s("LabelRedondeo2"),
        s("LabelMontoEnLetras"), s("ReciboNro"),    s("ReciboNro2"),        s("LabelReciboNro"), s("LabelReciboNro2")};
}

QStringList allLabels()
{
    return codeLabels() + totalLabels();
}

// The memo pair names of one detail block. The roela test shows this block sets ColumnDetailTotal
// and leaves OwnerTotal as it is.
QStringList blockC()
{
    return {s("MemoDetalle1"), s("MemoMontos1"), s("MemoDetalle2"), s("MemoMontos2")};
}
// The other block's memo pairs. Its presence sets OwnerTotal and OwnerTotalSecondDue, and when it
// follows another block it decides them.
QStringList blockD()
{
    return {s("MemoDetalleRV"), s("MemoMontosRV"), s("MemoDetalleRV2"), s("MemoMontosRV2")};
}
// Every memo name used here: the three detail memos, both debt-detail pairs, and blocks C and D.
QStringList allMemos()
{
    return QStringList{s("MemoDetalles"),         s("MemoDebitos"),          s("MemoCreditos"),
                       s("MemoDeudaDetallada"),   s("MontosDeudaDetallada"), s("MemoDeudaDetallada2"),
                       s("MontosDeudaDetallada2")}
    + blockC() + blockD();
}

// The payment codes of one owner: agreement 1234, building
// 12, unit 7, 1500.00 due 10/03/2024 and 1530.00 due 20/03/2024, sheet 45,
// holder 98765.
const QString kPf = s("305123400120007001500002407000153000240808");
const QString kRp = s("1234000120007000000000450015000024070003000100");
const QString kRoela = s("01234001200072403100150000100153000000000000000009876588");
const QString kTrv = s("00000123401200724031000150000240320001530008");

// Reads a caption back as bar-code digits. A caption that does not decode becomes a marker text,
// so a failed comparison shows the reason instead of an empty string.
QString digitsOf(FilledSlip &slip, const QString &label)
{
    return report::barcodeDigits(slip.caption(label)).value_or(s("<not a bar code>"));
}

} // namespace

void TestSlipFilling::initTestCase()
{
    // Money is then formatted with a dot for thousands and a comma for decimals, so 1500 is
    // expected as "1.500,00".
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestSlipFilling::barcodeText_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("text");

    // An odd count of digits decodes back with a 0 in front, as the round trip in barcodeText
    // checks.
    QTest::newRow("odd: a 0 in front") << s("123") << s("(") + QChar(131) + QChar(153) + s(")");
    QTest::newRow("even") << s("0099") << s("(") + QChar(130) + QChar(229) + s(")");
    // Empty digits still give the two bracket characters. Letters or a sign give an empty text,
    // meaning no bar code.
    QTest::newRow("empty") << QString() << s("()");
    QTest::newRow("not digits") << s("12a4") << QString();
    QTest::newRow("a minus sign") << s("-123") << QString();
}

void TestSlipFilling::barcodeText()
{
    QFETCH(QString, digits);
    QFETCH(QString, text);
    QCOMPARE(BarcodeText(digits), text);
    // The round trip applies only when a bar code was produced. For "123", BarcodeText decodes
    // back to "0123".
    if (!text.isEmpty() && !digits.isEmpty())
        QCOMPARE(report::barcodeDigits(text).value_or(QString()), digits.size() % 2 ? u'0' + digits : digits);
}

void TestSlipFilling::templateWithoutDetailMemos()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // A total left over from an earlier owner must be cleared by fill, or the next slip would show
    // it.
    office->document().ownerTotal = money("99"); // left by an earlier owner
    FilledSlip slip(*office, slipWith(allLabels(), {}));
    slip.fill();
    // Without any detail memo there is nothing to total: both owner totals are zero, every bar
    // code is blank, and the second-due totals show stars.
    QCOMPARE(office->document().ownerTotal, Money());
    QCOMPARE(office->document().ownerTotalSecondDue, Money());
    for (const QString &code : codeLabels())
        QCOMPARE(slip.caption(code), QString());
    QCOMPARE(slip.caption(s("ReportSaldo1")), pesos(s("0,00")));
    QCOMPARE(slip.caption(s("ReportSaldo2")), pesos(s("0,00")));
    QCOMPARE(slip.caption(s("ReportSaldoAFavor")), QString());
    QCOMPARE(slip.caption(s("LabelTotal1")), pesos(s("0,00")));
    // The empty slip shows six stars in LabelTotal2 and LabelTotal4, while equalDueDates expects
    // five in the ReportSaldo labels.
    QCOMPARE(slip.caption(s("LabelTotal2")), s("******"));
    QCOMPARE(slip.caption(s("LabelTotal4")), s("******"));
    QCOMPARE(slip.caption(s("LabelMontoEnLetras")), QString());
    QCOMPARE(slip.caption(s("RoelaTotal1")), pesos(s("0,00")));
    QCOMPARE(slip.caption(s("RoelaTotal8")), pesos(s("0,00")));
    QCOMPARE(slip.caption(s("LabelRedondeo")), pesos(s("0,00")));
    QVERIFY(slip.log.isEmpty());
}

void TestSlipFilling::lastBlockDecidesTheTotals()
{
    OfficeRows rows;
    // Block B alone totals the saldo rows, giving 5000. Adding block D after it replaces that with
    // the default rows' 1500 and 1530.
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("5000"));
    rows.movements = move(1, kOwner, 0, s("Marzo"), s("5000"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    const QStringList blockB{s("MemoDeudaDetallada"), s("MontosDeudaDetallada")};

    FilledSlip onlyB(*office, slipWith({s("ReportSaldo1")}, blockB));
    onlyB.fill();
    QCOMPARE(office->document().ownerTotal, money("5000"));
    QCOMPARE(onlyB.caption(s("ReportSaldo1")), pesos(s("5.000,00")));

    FilledSlip both(*office, slipWith({s("ReportSaldo1"), s("LabelMontoEnLetras")}, blockB + blockD()));
    both.fill();
    QCOMPARE(office->document().ownerTotal, money("1500"));
    QCOMPARE(office->document().ownerTotalSecondDue, money("1530"));
    QCOMPARE(both.caption(s("ReportSaldo1")), pesos(s("1.500,00")));
    QCOMPARE(both.caption(s("LabelMontoEnLetras")), s("MIL QUINIENTOS PESOS"));
    // The debt-detail memo is still filled, with two lines, even though block D decides the
    // totals.
    QCOMPARE(both.lines(s("MemoDeudaDetallada")).size(), 2);
}

void TestSlipFilling::creditBalance()
{
    OfficeRows rows;
    // A negative previous balance with no expenses and no first column total leaves the owner in
    // credit by 1234.50.
    rows.saldoAnte = s("-1234.50");
    rows.totalExpe = s("0");
    rows.totalCol[0] = QString();
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(allLabels(), blockD()));
    slip.fill();
    QCOMPARE(office->document().ownerTotal, money("-1234.50"));
    QCOMPARE(slip.lines(s("MemoDetalleRV")), QStringList{s("Saldo a favor")});
    QCOMPARE(slip.lines(s("MemoMontosRV")), QStringList{s("-1.234,50")});
    // The credit is shown without its sign in the credit label, and with the sign in ReportSaldo3
    // and ReportSaldo5.
    QCOMPARE(slip.caption(s("ReportSaldoAFavor")), pesos(s("1.234,50")));
    for (const char *empty : {"ReportSaldo1", "ReportSaldo2", "ReportSaldo4", "ReportSaldo6"})
        QCOMPARE(slip.caption(s(empty)), QString());
    QCOMPARE(slip.caption(s("ReportSaldo3")), pesos(s("-1.234,50")));
    QCOMPARE(slip.caption(s("ReportSaldo5")), pesos(s("-1.234,50")));
    // With nothing to pay, the total labels keep their designed captions instead of being
    // overwritten.
    for (const char *kept : {"LabelTotal1", "LabelTotal2", "LabelTotal3", "LabelTotal4"})
        QCOMPARE(slip.caption(s(kept)), designed(s(kept)));
    for (const char *code :
         {"BarCodeROELA", "BarCodeROELACopia", "BarCodeTRV", "BarCodePF", "BarCodePF2", "BarCodePF3", "BarCodeRP"})
        QCOMPARE(slip.caption(s(code)), QString());
    // Nothing to pay: the words must not state the credit as an amount.
    QCOMPARE(slip.caption(s("LabelMontoEnLetras")), QString());
    QVERIFY(slip.log.isEmpty());
}

void TestSlipFilling::officeLabels_data()
{
    // One string for each Admin.DB column, in the order of the comment. An empty list means no
    // office row at all.
    QTest::addColumn<QStringList>("admin");    // NOMBRE DIRECCION TELEFONO COMENTARIO LOCALIDAD CUIT MATRICULA
    QTest::addColumn<QStringList>("captions"); // LabelAdmNombre, LabelAdmDireccion, LabelAdmTelefono, LabelAdmCuit
    QTest::newRow("every field")
        << QStringList{s("Estudio Ferreyra"), s("Av. Cabildo 2040"), s("4781-2233"), s("Lunes a viernes"),
                       s("C.A.B.A."),         s("20-17654321-9"),    s("4512")}
        << QStringList{s("Estudio Ferreyra"), s("Av. Cabildo 2040, C.A.B.A."), s("Tel.: 4781-2233 - Lunes a viernes"),
                       s("CUIT: 20-17654321-9 - Inscripción R.P.A.: 4512")};
    // A blank locality drops the ", " after the address, and a blank phone drops "Tel.: " and the
    // " - ". A blank CUIT leaves only the registration part.
    QTest::newRow("blank fields leave no separators")
        << QStringList{s("Estudio Sur"), s("Perú 100"), QString(), s("Martes"), QString(), QString(), s("77")}
        << QStringList{s("Estudio Sur"), s("Perú 100"), s("Martes"), s("Inscripción R.P.A.: 77")};
    QTest::newRow("no office row") << QStringList() << QStringList{QString(), QString(), QString(), QString()};
}

// The standard templates carry the office's data as these labels: whatever
// they were designed with, they show the office of Admin.DB.
void TestSlipFilling::officeLabels()
{
    QFETCH(QStringList, admin);
    QFETCH(QStringList, captions);
    OfficeRows rows;
    rows.admin = admin;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    const QStringList names{s("LabelAdmNombre"), s("LabelAdmDireccion"), s("LabelAdmTelefono"), s("LabelAdmCuit")};
    FilledSlip slip(*office, slipWith(names, blockD()));
    slip.fill();
    QStringList filled;
    for (const QString &name : names)
        filled.append(slip.caption(name));
    QCOMPARE(filled, captions);
}

void TestSlipFilling::equalDueDates()
{
    OfficeRows rows;
    // With both due dates the same, the second-due amount equals the first (1500), and no
    // surcharge is added.
    rows.vence2 = rows.vence;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(allLabels(), blockD()));
    slip.fill();
    QCOMPARE(office->document().ownerTotalSecondDue, money("1500"));
    // The second-due saldo labels show five stars. LabelTotal2 and LabelTotal4 still carry the
    // amount.
    for (const char *stars : {"ReportSaldo2", "ReportSaldo4", "ReportSaldo6"})
        QCOMPARE(slip.caption(s(stars)), s("*****"));
    QCOMPARE(slip.caption(s("ReportSaldo1")), pesos(s("1.500,00")));
    QCOMPARE(slip.caption(s("LabelTotal2")), pesos(s("1.500,00")));
    QCOMPARE(slip.caption(s("LabelTotal4")), pesos(s("1.500,00")));
}

void TestSlipFilling::receiptNumber_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("text");

    // The building is padded to four digits and the receipt to eight, joined by a dash. Longer
    // numbers are kept whole, and an empty receipt becomes zeros.
    QTest::newRow("building 12, receipt 3456") << 12 << s("3456") << s("0012-00003456");
    QTest::newRow("a five-digit building") << 12345 << s("3456") << s("12345-00003456");
    QTest::newRow("a long receipt is not cut") << 12 << s("123456789") << s("0012-123456789");
    QTest::newRow("no receipt number") << 12 << QString() << s("0012-00000000");
}

void TestSlipFilling::receiptNumber()
{
    QFETCH(int, building);
    QFETCH(QString, receipt);
    QFETCH(QString, text);
    OfficeRows rows;
    rows.building = building;
    // Keeps the unit at 7 for any building, so LabelUF reads "U.F.7" in every row.
    rows.owner = building * 1000 + 7;
    rows.reciboNro = receipt;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(totalLabels(), {}));
    slip.fill();
    QCOMPARE(slip.filling.values().ReceiptNumberText, text);
    // The two "ReciboNro" labels get "Nº " in front. The two "LabelReciboNro" labels get the bare
    // text.
    QCOMPARE(slip.caption(s("ReciboNro")), s("Nº ") + text);
    QCOMPARE(slip.caption(s("ReciboNro2")), s("Nº ") + text);
    QCOMPARE(slip.caption(s("LabelReciboNro")), text);
    QCOMPARE(slip.caption(s("LabelReciboNro2")), text);
    QCOMPARE(slip.caption(s("LabelUF")), s("U.F.7"));
}

void TestSlipFilling::unitAndBankInTheState()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(totalLabels(), {}));
    slip.fill();
    QCOMPARE(slip.filling.values().UnitNumber, 7);
    QCOMPARE(slip.filling.values().BankAgreement, 1234);
    for (const char *unit : {"LabelUF", "LabelUF2", "LabelUF3"})
        QCOMPARE(slip.caption(s(unit)), s("U.F.7"));
    QCOMPARE(slip.filling.values().DueDate1, dates::fromQDate(QDate(2024, 3, 10)));
    QCOMPARE(slip.filling.values().DueDate2, dates::fromQDate(QDate(2024, 3, 20)));
    // Rate 6 with due dates ten days apart gives the 1500 to 1530 step seen in paymentCodes (a
    // factor of 1.02). The demo's 3 % gives 1.01.
    QCOMPARE(slip.filling.values().MonthlyRate, 6.0f);
    QVERIFY(slip.filling.values().OwnerFound);
}

void TestSlipFilling::withoutInterestRate()
{
    OfficeRows rows;
    // An empty rate reads as 0. The second due then equals the first, and unlike equalDueDates,
    // ReportSaldo2 shows the amount rather than stars.
    rows.intxexp = QString();
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(totalLabels(), blockD()));
    slip.fill();
    QCOMPARE(slip.filling.values().MonthlyRate, 0.0f);
    QCOMPARE(office->document().ownerTotalSecondDue, money("1500"));
    QCOMPARE(slip.caption(s("ReportSaldo2")), pesos(s("1.500,00")));
}

void TestSlipFilling::paymentCodes()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // Both blocks are present, so every code and total label is filled from OwnerTotal 1500 and
    // OwnerTotalSecondDue 1530.
    FilledSlip slip(*office, slipWith(allLabels(), blockC() + blockD()));
    slip.fill();
    QCOMPARE(office->document().ownerTotal, money("1500"));
    QCOMPARE(office->document().ownerTotalSecondDue, money("1530"));
    QCOMPARE(slip.caption(s("BarCodePF")), BarcodeText(kPf));
    // The PF copies carry the same digits as BarCodePF. The ROELA copy carries the same digits as
    // BarCodeROELA.
    QCOMPARE(digitsOf(slip, s("BarCodePF")), kPf);
    QCOMPARE(digitsOf(slip, s("BarCodePF2")), kPf);
    QCOMPARE(digitsOf(slip, s("BarCodePF3")), kPf);
    QCOMPARE(digitsOf(slip, s("BarCodeRP")), kRp);
    QCOMPARE(digitsOf(slip, s("BarCodeROELA")), kRoela);
    QCOMPARE(digitsOf(slip, s("BarCodeROELACopia")), kRoela);
    QCOMPARE(digitsOf(slip, s("BarCodeTRV")), kTrv);
    QCOMPARE(slip.caption(s("CPETRV")), s("0062012007"));
    // Odd-numbered ROELA totals carry the first-due amount, and even-numbered ones the second.
    for (const char *first : {"RoelaTotal1", "RoelaTotal3", "RoelaTotal5", "RoelaTotal7"})
        QCOMPARE(slip.caption(s(first)), pesos(s("1.500,00")));
    for (const char *second : {"RoelaTotal2", "RoelaTotal4", "RoelaTotal6", "RoelaTotal8"})
        QCOMPARE(slip.caption(s(second)), pesos(s("1.530,00")));
    QCOMPARE(slip.caption(s("LabelTotal1")), pesos(s("1.500,00")));
    QCOMPARE(slip.caption(s("LabelTotal2")), pesos(s("1.530,00")));
    QCOMPARE(slip.caption(s("ReportSaldo2")), pesos(s("1.530,00")));

    // The bar-code labels get the bar-code font; the PF copies keep theirs.
    const auto font = [&](const char *name) { return slip.section.component(s(name))->font; };
    for (const char *roela : {"BarCodeROELA", "BarCodeROELACopia"}) {
        QCOMPARE(font(roela).family, s("I25HRd"));
        QCOMPARE(font(roela).pointSize, 17.0);
    }
    for (const char *other : {"BarCodeTRV", "BarCodePF", "BarCodeRP"}) {
        QCOMPARE(font(other).family, s("I25HRd"));
        QCOMPARE(font(other).pointSize, 15.0);
        QVERIFY(!font(other).bold && !font(other).italic && !font(other).underline);
    }
    // A PF copy keeps its designed family. The test only checks Arial here.
    QCOMPARE(font("BarCodePF2").family, s("Arial"));
    QVERIFY(slip.log.isEmpty());
}

void TestSlipFilling::roelaAtItsLimit()
{
    OfficeRows rows;
    // A first column total of exactly 100000 blanks both ROELA codes, while the ROELA totals still
    // show 100000 and 102000. PF is still produced because it follows OwnerTotal.
    rows.totalCol[0] = s("100000");
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(allLabels(), blockC()));
    slip.fill();
    QCOMPARE(slip.filling.values().ColumnDetailTotal, money("100000"));
    QCOMPARE(slip.caption(s("BarCodeROELA")), QString());
    QCOMPARE(slip.caption(s("BarCodeROELACopia")), QString());
    QCOMPARE(slip.caption(s("RoelaTotal1")), pesos(s("100.000,00")));
    QCOMPARE(slip.caption(s("RoelaTotal2")), pesos(s("102.000,00")));
    // The other codes follow OwnerTotal, which this block leaves.
    QVERIFY(!slip.caption(s("BarCodePF")).isEmpty());
    QVERIFY(slip.log.isEmpty());

    OfficeRows below;
    // One cent lower still gives a ROELA code: 58 digits, starting with the agreement, building,
    // unit, first due date and both amounts, as the prefix below shows.
    below.totalCol[0] = s("99999.99");
    auto belowOffice = below.open();
    QVERIFY2(belowOffice->error().isEmpty(), qPrintable(belowOffice->error()));
    FilledSlip justBelow(*belowOffice, slipWith(allLabels(), blockC()));
    justBelow.fill();
    // The second amount (101999.99) takes 8 digits: 57, and a 0 in front.
    const QString code = digitsOf(justBelow, s("BarCodeROELA"));
    QCOMPARE(code.size(), 58);
    QVERIFY2(code.startsWith(s("0"
                               "01234"
                               "0012"
                               "0007"
                               "240310"
                               "9999999"
                               "10"
                               "10199999"
                               "000000000"
                               "0000098765")),
             qPrintable(code));
}

void TestSlipFilling::pfCopiesNeedPf()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // None of the base labels (BarCodePF, BarCodeROELA, RoelaTotal1/2, BarCodeTRV) is in this
    // template. Each label listed keeps its designed caption, even though OwnerTotal is still
    // computed.
    FilledSlip slip(*office,
                    slipWith({s("BarCodePF2"), s("BarCodePF3"), s("BarCodeROELACopia"), s("RoelaTotal3"),
                              s("RoelaTotal4"), s("CPETRV")},
                             blockC() + blockD()));
    slip.fill();
    QCOMPARE(office->document().ownerTotal, money("1500"));
    for (const char *kept : {"BarCodePF2", "BarCodePF3", "BarCodeROELACopia", "RoelaTotal3", "RoelaTotal4", "CPETRV"})
        QCOMPARE(slip.caption(s(kept)), designed(s(kept)));
}

void TestSlipFilling::refusedCodes_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("reason");

    // Each row breaks one input and names the codes that must come out blank, along with the text
    // the single log line must contain.
    QTest::newRow("a negative surcharge")
        << s("-6") << s("GAL") << s("98765") << QStringList{s("BarCodeRP")} << s("código RP");
    QTest::newRow("a holder that is not a number")
        << s("6") << s("GAL") << s("30-71234567-8") << QStringList{s("BarCodeROELA"), s("BarCodeROELACopia")}
        << s("código ROELA");
    // A bank name with no matching bank row leaves the ROELA codes blank, the same as a holder
    // that is not a number.
    QTest::newRow("no bank row") << s("6") << s("NADA") << s("98765")
                                 << QStringList{s("BarCodeROELA"), s("BarCodeROELACopia")} << s("código ROELA");
}

void TestSlipFilling::refusedCodes()
{
    QFETCH(QString, rate);
    QFETCH(QString, bank);
    QFETCH(QString, holder);
    QFETCH(QStringList, refused);
    QFETCH(QString, reason);
    OfficeRows rows;
    rows.intxexp = rate;
    rows.banco = bank;
    rows.titular = holder;
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(allLabels(), blockC() + blockD()));
    slip.fill();
    slip.fill(); // before the next band: the same refusal is not logged twice
    for (const QString &code : codeLabels()) {
        if (refused.contains(code))
            QCOMPARE(slip.caption(code), QString());
        else
            QVERIFY2(report::barcodeDigits(slip.caption(code)).has_value(), qPrintable(code));
    }
    // Two fills give one log line: a repeated refusal for the same owner is logged once.
    QCOMPARE(slip.log.size(), 1);
    QVERIFY2(slip.log.first().startsWith(s("Propietario 12007 (Sánchez, Óscar): No se puede generar el ")),
             qPrintable(slip.log.first()));
    QVERIFY2(slip.log.first().contains(reason), qPrintable(slip.log.first()));
    // A refused code does not change the totals; the other codes are still built from 1500.
    QCOMPARE(office->document().ownerTotal, money("1500"));
}

void TestSlipFilling::ownerFromTheTemplateDataset()
{
    OfficeRows rows;
    rows.gastosExt = s("500");
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    data::TDM1 &dm = office->dm();
    data::Table dataset(s("Liquidacion.DB"));
    dataset.setPath(dm.tablePath(s("Liquidacion.DB")));
    dataset.open();
    // Never given a path or opened; it only shows that a second load does not replace the kept
    // dataset.
    data::Table other(s("Liquidacion.DB"));
    FilledSlip slip(*office, slipWith({}, {s("MemoDetalles"), s("MemoDebitos"), s("MemoCreditos")}));

    // Loading the report filters the given dataset to the settlement's building, sheet, account
    // type 0 and owner, and keeps it as the template dataset.
    slip.filling.ReportDesignerDialog1AfterReportLoaded(&dataset);
    QCOMPARE(slip.filling.templateDataset(), &dataset);
    QCOMPARE(dataset.filter(), s("(Edificio = 12) and (Numero = 45) and (TipoCuenta = 0) and (Propietari = 12007)"));
    QVERIFY(dataset.filtered());
    QCOMPARE(dataset.recordCount(), 1);
    // A dataset kept already stays.
    slip.filling.ReportDesignerDialog1AfterReportLoaded(&other);
    QCOMPARE(slip.filling.templateDataset(), &dataset);

    // The owner code comes from the template's dataset: the owner row and
    // the legal note are those of the owner it stands on.
    dataset.setFilter(s("Propietari = 12008"));
    slip.fill();
    QCOMPARE(slip.filling.values().OwnerCode, 12008);
    QCOMPARE(slip.lines(s("MemoDetalles")).value(1), s("Gastos particulares Otro $\u00a077,00"));
    QCOMPARE(slip.lines(s("MemoDetalles")).value(2), s("Nota de otro"));
}

void TestSlipFilling::everyRunGivesTheSameTexts()
{
    OfficeRows rows;
    rows.saldos = saldo(kOwner, 0, s("Expensas ordinarias"), s("3000"), s("20"))
        + saldo(kOwner, 1, s("Fondo"), s("500"));
    rows.movements = move(1, kOwner, 0, s("Marzo"), s("1500")) + move(2, kOwner, 0, s("Abril"), s("1500"))
        + move(3, kOwner, 1, s("Fondo"), s("500"));
    auto office = rows.open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    FilledSlip slip(*office, slipWith(allLabels(), allMemos()));
    // Collects every caption and every memo's joined lines, so two fills can be compared as a
    // whole.
    const auto snapshot = [&] {
        QStringList texts;
        for (const QString &name : allLabels())
            texts << name + s("=") + slip.caption(name);
        for (const QString &name : allMemos())
            texts << name + s("=") + slip.lines(name).join(u'|');
        return texts;
    };
    slip.fill();
    const QStringList first = snapshot();
    const Money total = office->document().ownerTotal;
    // A second fill over the texts the first one wrote must give the same texts and total. Amounts
    // must not build on the previous run's captions.
    slip.fill();
    QCOMPARE(snapshot(), first);
    QCOMPARE(office->document().ownerTotal, total);
    QVERIFY(!slip.lines(s("MemoDeudaDetallada")).isEmpty());
}

void TestSlipFilling::componentsOfAnotherKindAreSkipped()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    // A memo named like a label and a label named like a memo.
    FilledSlip slip(*office, slipWith({s("MemoDetalleRV"), s("MemoMontosRV")}, {s("LabelUF")}));
    slip.fill();
    QCOMPARE(slip.caption(s("MemoDetalleRV")), designed(s("MemoDetalleRV")));
    QCOMPARE(slip.lines(s("LabelUF")), QStringList());
    QCOMPARE(slip.section.component(u"LabelUF")->text, QString());
    // With no real block D memo present, the owner total stays zero.
    QCOMPARE(office->document().ownerTotal, Money());
}

// The names the filling looks up are exactly those of the contract list the
// editor and the documentation show, and it fills every one of them.
void TestSlipFilling::followsTheContractList()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    QStringList labels;
    QStringList memos;
    QSet<QString> contract;
    for (const templates::ContractName &entry : templates::slipContract()) {
        (entry.kind == templates::ContractKind::Memo ? memos : labels) << entry.name;
        // Names are compared case-folded because the lookup callback may ask with any case.
        contract.insert(entry.name.toCaseFolded());
    }
    FilledSlip slip(*office, slipWith(labels, memos));
    for (const QString &memo : memos)
        slip.section.component(memo)->lines = QStringList{s("diseño")};

    QSet<QString> asked;
    // fill takes a lookup callback instead of a section, so every name the filling asks for can be
    // recorded before it is answered.
    slip.filling.fill([&](QStringView name) {
        asked.insert(name.toString().toCaseFolded());
        return slip.section.component(name);
    });
    QCOMPARE(asked, contract);
    QVERIFY(office->document().ownerTotal > Money());
    for (const templates::ContractName &entry : templates::slipContract()) {
        const report::Element *e = slip.section.component(entry.name);
        if (entry.kind == templates::ContractKind::Memo)
            QVERIFY2(e->lines != QStringList{s("diseño")}, qPrintable(entry.name));
        else
            QVERIFY2(e->text != designed(entry.name), qPrintable(entry.name));
        // Contract entries with a bar-code point size must end with the bar-code family at that
        // size.
        if (entry.barcodePointSize > 0) {
            QCOMPARE(e->font.family, s("I25HRd"));
            QCOMPARE(e->font.pointSize, entry.barcodePointSize);
        }
    }
}

void TestSlipFilling::fillsBeforeEveryBand()
{
    auto office = OfficeRows().open();
    QVERIFY2(office->error().isEmpty(), qPrintable(office->error()));
    using namespace irvalta::slip;
    using namespace irvalta::templates;
    SlipTemplate t;
    Band title{BandKind::Title, 10, QColor(), {}};
    title.components.push_back({s("LabelUF"), {0, 0, 40, 5}, Label{s("U.F."), {}}});
    Band detail{BandKind::Detail, 20, QColor(), {}};
    detail.components.push_back({s("MemoDetalleRV"), {0, 0, 80, 15}, Memo{{}, {}}});
    detail.components.push_back({s("MemoMontosRV"), {90, 0, 40, 15}, Memo{{}, {}}});
    Band summary{BandKind::Summary, 30, QColor(), {}};
    summary.components.push_back({s("ReciboNro"), {0, 0, 60, 5}, Label{QString(), {}}});
    Label pf{QString(), {}};
    // Setting the bar-code family on the design is what makes the PF caption print as a bar-code
    // run rather than text.
    pf.style.font.family = s("I25HRd");
    summary.components.push_back({s("BarCodePF"), {0, 10, 150, 10}, pf});
    t.bands = {title, detail, summary};

    SlipSection section(t);
    SlipFilling filling(office->dm(), office->document());
    int runs = 0;
    // The hook runs once for each of the three bands and fills before that band prints. It must
    // leave the band printing.
    section.setBandHook([&](SlipSection &s, report::Band &band, report::BandPrint &control) {
        ++runs;
        filling.ReportDesignerDialog1BandBeforePrint(s, band, control);
        QVERIFY(control.print);
    });
    report::CompositeReport composite;
    composite.setPageSetup(SlipSection::pageSetup(t.page));
    composite.addSection(&section);
    const report::Document document = composite.layout();
    QCOMPARE(runs, 3);
    QStringList texts;
    QStringList codes;
    for (const report::Page &page : document.pages) {
        texts += page.texts();
        for (const report::PageItem &item : page.items)
            if (const auto *bars = std::get_if<report::BarcodeRun>(&item.primitive))
                codes << bars->digits;
    }
    QVERIFY2(texts.contains(s("U.F.7")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(s("Expensas A")));
    QVERIFY(texts.contains(s("1.500,00")));
    QVERIFY(texts.contains(s("Nº 0012-00003456")));
    // Exactly one bar-code run is printed, and its digits are the PF code.
    QCOMPARE(codes, QStringList{kPf});
}

void TestSlipFilling::demoSlipBarcodesDecode()
{
    const QString pdftoppm = QStandardPaths::findExecutable(s("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(s("zbarimg"));
    // The test needs external tools, so it is skipped when they are missing rather than failed.
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QSKIP("pdftoppm and zbarimg (poppler-utils, zbar-tools) are needed");

    DemoOffice office;
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    data::TDM1 &dm = *office.dm;

    // Owner 12001 of the April settlement of building 12: expenses 76950
    // and the fondo de obra 13500 on the slip; the building rounds up to tens
    // with the unit number in the cents, 3 % a month, 10 days to the second
    // due date.
    QVERIFY(dm.CtaEdificio.findKey({12, 204, 0}));
    // Filters the settlement to the one owner whose slip is printed. The count check proves the
    // row exists.
    dm.Liquidacion.setFilter(s("(EDIFICIO = 12) and (NUMERO = 204) and (TIPOCUENTA = 0) and (PROPIETARI = 12001)"));
    dm.Liquidacion.setFiltered(true);
    QCOMPARE(dm.Liquidacion.recordCount(), 1);
    document::DocumentContext document;
    data::ShownSettlement &settlement = document.settlement;
    settlement.building = 12;
    settlement.sheet = 204;
    settlement.dueDate = dates::fromQDate(QDate(2024, 5, 10));
    settlement.secondDueDate = dates::fromQDate(QDate(2024, 5, 20));

    // As the document run does it: the template's own dataset filtered to
    // the owner, the filling as the form's band hook.
    auto loaded = slip::SlipPrintForm::load(s(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), dm);
    QVERIFY2(loaded, qPrintable(loaded.error()));
    std::unique_ptr<slip::SlipPrintForm> form = std::move(loaded).value();
    QVERIFY(form->dataset());
    // As in ownerFromTheTemplateDataset, the template's own dataset supplies the owner the filling
    // works on.
    form->dataset()->setFilter(s("(Edificio = 12) and (Numero = 204) and (TipoCuenta = 0) and (Propietari = 12001)"));
    form->dataset()->setFiltered(true);
    QStringList log;
    slip::SlipFilling filling(dm, document, [&](const QString &line) { log << line; });
    // Installs the filling as the form's band hook, so prepare and layout fill before each band.
    form->setBandHook(filling.slipFormHook());
    form->prepare();
    report::CompositeReport composite;
    composite.setPageSetup(slip::SlipSection::pageSetup(form->slipTemplate().page));
    composite.addSection(&form->section());
    const QString pdf = office.dir.filePath(s("boleta.pdf"));
    const Status exported = composite.exportPdf(pdf);
    QVERIFY2(exported, qPrintable(exported.error()));
    form->cleanUp();
    QVERIFY2(log.isEmpty(), qPrintable(log.join(u'\n')));

    // 90450 + 0.01, and 90450 * 1.01 = 91354.50 up to tens + 0.01.
    QCOMPARE(document.ownerTotal, money("90450.01"));
    QCOMPARE(document.ownerTotalSecondDue, money("91360.01"));
    // The column totals are the unrounded tens (90450 and 91360). The owner totals add the unit
    // number as cents.
    QCOMPARE(filling.values().ColumnDetailTotal, money("90450"));
    QCOMPARE(filling.values().ColumnDetailTotalSecondDue, money("91360"));
    const double may10 = dates::fromQDate(QDate(2024, 5, 10));
    const double may20 = dates::fromQDate(QDate(2024, 5, 20));
    // The ROELA code takes the column totals, while the other three codes take the owner totals
    // with the cent.
    const std::set<QString> expected{
        paycode::BuildPfCode(4521, 12, 1, 90450.01, may10, 91360.01, may20).code,
        paycode::BuildRpCode(4521, 12, 1, 204, 90450.01, may10, 91360.01, may20).code,
        paycode::BuildTrvCode(4521, 12, 1, 90450.01, may10, 91360.01, may20).code,
        paycode::BuildRoelaCode(4521, 12, 1, s("30712345678"), 90450, may10, 91360, may20).code,
    };
    // Four distinct, non-empty codes. Since decoded is also a set, the PF and ROELA copies on the
    // page collapse into these four.
    QCOMPARE(expected.size(), size_t(4));
    QVERIFY(!expected.contains(QString()));

    QProcess render;
    // Renders every page at 300 dpi to PNG files named from "page", for the decoder below.
    render.start(pdftoppm, {s("-r"), s("300"), s("-png"), pdf, office.dir.filePath(s("page"))});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    const QStringList pages = QDir(office.dir.path()).entryList({s("page*.png")}, QDir::Files, QDir::Name);
    QVERIFY(!pages.isEmpty());
    std::set<QString> decoded;
    for (const QString &page : pages) {
        QProcess zbar;
        // Only interleaved 2 of 5 is enabled, so other symbols on the page cannot add entries to
        // the decoded set.
        zbar.start(zbarimg, {s("-q"), s("--raw"), s("-Sdisable"), s("-Si25.enable"), office.dir.filePath(page)});
        QVERIFY(zbar.waitForFinished(120000));
        for (const QString &line : QString::fromLatin1(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            decoded.insert(line.trimmed());
    }
    // Equality means every expected code was found and nothing else decoded.
    QCOMPARE(decoded, expected);

    // The slip's texts: the owner from the template's dataset, the unit, the
    // receipt, the lines of the blocks, the totals and the amount in words.
    QProcess text;
    text.start(QStandardPaths::findExecutable(s("pdftotext")), {s("-layout"), pdf, s("-")});
    QVERIFY(text.waitForFinished(120000));
    // simplified collapses the layout's runs of spaces, so label and amount compare as "text
    // amount" with one space.
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString &expectedText :
         {s("Pérez, María José"), s("U.F.1"), s("Nº 0012-00005401"), s("Fondo obra de fachada 13.500,00"),
          s("Expensas A - gastos generales 70.200,00"), s("Redondeo 0,01"), s("$ 90.450,01"), s("$ 91.360,01"),
          s("NOVENTA MIL CUATROCIENTOS CINCUENTA PESOS CON UN CTVS.")})
        QVERIFY2(page.contains(expectedText), qPrintable(expectedText + s(" not in: ") + page));
}

// The demo's slips are the demo office's own: their fixed office texts are
// those of its Admin.DB, not another administration's.
void TestSlipFilling::demoSlipsNameTheDemoOffice()
{
    DemoOffice office;
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    data::TDM1 &dm = *office.dm;
    // Reads the office name and CUIT from the demo's Admin.DB, so the slips can be checked against
    // them.
    dm.Admin.first();
    const QString name = dm.Admin.asText(s("NOMBRE"));
    const QString cuit = dm.Admin.asText(s("CUIT"));
    QVERIFY(!name.isEmpty() && !cuit.isEmpty());

    for (const char *file : {"/demo/Boleta.QR2", "/demo/BoletaRV.QR2"}) {
        const auto slip = templates::loadTemplate(s(IRVALTA_SOURCE_DIR) + s(file));
        QVERIFY2(slip, qPrintable(slip.error()));
        // The templates, which the program installs as its standard ones,
        // carry no office of their own: every office's slips show its own.
        for (const char *component : {"LabelAdmNombre", "LabelAdmDireccion", "LabelAdmTelefono", "LabelAdmCuit"}) {
            const templates::Component *c = slip->find(s(component));
            const auto *label = c ? std::get_if<templates::Label>(&c->content) : nullptr;
            // The standard templates ship with blank office labels. A designed caption there would
            // show another office.
            QVERIFY2(label && label->caption.isEmpty(), component);
        }
        document::DocumentContext document;
        slip::SlipSection section(*slip);
        // An empty callback is passed as the log function. The document context is a fresh one
        // with no settlement set.
        slip::SlipFilling filling(dm, document, {});
        // Filling the section directly must still write the office name, and a CUIT label that
        // contains the CUIT.
        filling.fill(section);
        QCOMPARE(section.component(u"LabelAdmNombre")->text, name);
        QVERIFY2(section.component(u"LabelAdmCuit")->text.contains(cuit),
                 qPrintable(section.component(u"LabelAdmCuit")->text));
    }
}

IRVALTA_TEST(TestSlipFilling)

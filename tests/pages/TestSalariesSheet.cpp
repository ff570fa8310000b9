#include "TestSalariesSheet.h"

#include "PageOffice.h"
#include "TestRegistry.h"

#include "pages/ReportSueldosYAportes.h"

#include <QTest>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

QString paidExpensesOffice()
{
    return readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/pages/fixtures/paid-expenses-office.txt"));
}

// A contributions item whose amounts are all zero, after the sheet's other
// lines of building `building`.
QString zeroContribution(int building)
{
    return QStringLiteral("table Planillas.DB\n| %1 | 3 | 0 | 3 | Descuento | 0 | 0 |  |  |  |\n").arg(building);
}

} // namespace

void TestSalariesSheet::variantsListTheSalaryRubros_data()
{
    QTest::addColumn<int>("building");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("zeroItem");
    // The wider variants print a zero row total; the others leave it blank.
    QTest::newRow("1 column") << 51 << 1 << QStringLiteral("1 - Descuento");
    QTest::newRow("2 columns") << 52 << 2 << QStringLiteral("1 - Descuento");
    QTest::newRow("3 columns") << 53 << 3 << QStringLiteral("1 - Descuento");
    QTest::newRow("4 columns") << 54 << 4 << QStringLiteral("1 - Descuento 0,00");
    QTest::newRow("5 columns") << 55 << 5 << QStringLiteral("1 - Descuento 0,00");
}

void TestSalariesSheet::variantsListTheSalaryRubros()
{
    QFETCH(int, building);
    QFETCH(int, columns);
    QFETCH(QString, zeroItem);
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice() + zeroContribution(building)));
    QVERIFY(office.select(building));
    // The two salary rubros' lines and the zero item, none of the paid rubros'.
    const QString section = pageClassName({PageClass::SueldosYAportes, columns});
    QCOMPARE(int(bandsOf(office.layout(), section, BandKind::Detail).size()), 7);
    const PdfText pdf = office.pdf();
    QVERIFY(pdf.pages > 0);

    // Amount columns blank their zeros; the row total repeats the amount.
    const QString amounts = columns == 1 ? QString() : QStringLiteral(" %1");
    // The heading, the building's column captions and, over a row total, "TOTAL".
    QStringList heading = QStringList{QStringLiteral("REMUNERACIONES")}
        + QStringList{QStringLiteral("Expensas"), QStringLiteral("Cocheras"), QStringLiteral("Fondo"),
                      QStringLiteral("Obras"), QStringLiteral("Extra")}
              .mid(0, columns);
    if (columns > 1)
        heading.append(QStringLiteral("TOTAL"));
    QCOMPARE(linesWith(pdf, QStringLiteral("REMUNERACIONES")), QStringList{heading.join(QLatin1Char(' '))});
    QCOMPARE(linesWith(pdf, QStringLiteral("SUELDOS")), QStringList{QStringLiteral("SUELDOS Y CARGAS SOCIALES")});
    QCOMPARE(linesWith(pdf, QStringLiteral("encargado")),
             QStringList{QStringLiteral("1 - Sueldo encargado 1000,00") + amounts.arg(QStringLiteral("1000,00"))});
    QCOMPARE(linesWith(pdf, QStringLiteral("APORTES")), QStringList{QStringLiteral("APORTES Y CONTRIBUCIONES")});
    QCOMPARE(linesWith(pdf, QStringLiteral("SUTERH")),
             QStringList{QStringLiteral("1 - SUTERH 30,00") + amounts.arg(QStringLiteral("30,00"))});
    // Every item is numbered, the zero one too.
    QCOMPARE(linesWith(pdf, QStringLiteral("Descuento")), QStringList{zeroItem});

    // Both salary rubros close as rubro 1, with their share of TOTAL; the
    // paid rubros follow from 2.
    const QStringList rubros = linesWith(pdf, QStringLiteral("RUBRO"));
    QCOMPARE(
        rubros.mid(0, 3),
        (QStringList{QStringLiteral("TOTAL RUBRO 1 (100,00%) 1000,00"), QStringLiteral("TOTAL RUBRO 1 (3,00%) 30,00"),
                     QStringLiteral("TOTAL RUBRO 2 (40,00%) 300,00")}));
}

// A sheet without salary lines leaves the page out: nothing of it prints.
void TestSalariesSheet::leftOutWithoutSalaryLines()
{
    SheetOffice office;
    QVERIFY(office.build(paidExpensesOffice()));
    QVERIFY(office.select(57));
    const Document document = office.layout();
    for (const BandKind kind : {BandKind::Title, BandKind::Detail, BandKind::Summary})
        QVERIFY(bandsOf(document, pageClassName({PageClass::SueldosYAportes, 5}), kind).empty());
    QVERIFY(!bandsOf(document, pageClassName({PageClass::GastosPagados, 5}), BandKind::Title).empty());
    const PdfText pdf = office.pdf();
    QVERIFY(pdf.pages > 0);
    QVERIFY(pdf.find(QStringLiteral("REMUNERACIONES")).isEmpty());
    // The paid expenses still number their one rubro 2.
    const QStringList rubros = linesWith(pdf, QStringLiteral("RUBRO"));
    QCOMPARE(rubros.size(), 1);
    QVERIFY2(rubros[0].startsWith(QStringLiteral("TOTAL RUBRO 2 ")), qPrintable(rubros[0]));
}

IRVALTA_TEST(TestSalariesSheet)

// makeslip: writes the demo office's slip templates, demo/Boleta.QR2 and
// demo/BoletaRV.QR2, through the program's own writer, so that the committed
// files are exactly what the program saves.
//
//   makeslip <folder>

#include "templates/SlipTemplate.h"
#include "templates/SlipTemplateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <array>

using namespace irvalta::templates;

namespace {

const QColor kTeal(0x40, 0x80, 0x80);
const QColor kBeige(0xEA, 0xE1, 0xD8);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Text sizes of the slip, in points.
constexpr double kBody = 7;
constexpr double kCaption = 6.5;

// Places components into one band; positions and sizes in mm.
class Place {
public:
    explicit Place(Band &band) : m_band(band) {}

    TextStyle &label(const QString &name, double x, double y, double w, double h, const QString &caption,
                     double size = kBody, bool bold = false, Alignment align = Alignment::Left)
    {
        Label l;
        l.caption = caption;
        l.style.font.pointSize = size;
        l.style.font.bold = bold;
        l.style.alignment = align;
        m_band.components.push_back({name, {x, y, w, h}, l});
        return std::get<Label>(m_band.components.back().content).style;
    }

    // A caption of the layout itself, not filled by the program.
    TextStyle &caption(const QString &name, double x, double y, double w, const QString &text,
                       Alignment align = Alignment::Left)
    {
        TextStyle &s = label(name, x, y, w, 3.5, text, kCaption, false, align);
        s.font.color = kGrey;
        return s;
    }

    // A teal heading over a block.
    void heading(const QString &name, double x, double y, double w, const QString &text)
    {
        label(name, x, y, w, 4, text, 7.5, true).font.color = kTeal;
    }

    // A label the filling gives an amount: right-aligned, bold.
    void amount(const QString &name, double x, double y, double w, const QString &designed = QStringLiteral("$ 0,00"))
    {
        label(name, x, y, w, 4, designed, kBody, true, Alignment::Right);
    }

    void memo(const QString &name, double x, double y, double w, double h, Alignment align = Alignment::Left,
              double size = kBody, bool grows = false)
    {
        Memo m;
        m.style.font.pointSize = size;
        m.style.alignment = align;
        m.style.autoSize = grows;
        m_band.components.push_back({name, {x, y, w, h}, m});
    }

    void field(const QString &name, double x, double y, double w, const QString &field, double size = kBody,
               bool bold = false, const QString &mask = QString())
    {
        DataField f;
        f.field = field;
        f.mask = mask;
        f.style.font.pointSize = size;
        f.style.font.bold = bold;
        m_band.components.push_back({name, {x, y, w, 4}, f});
    }

    // A bar-code label in the interleaved 2 of 5 font. The designed caption
    // is a symbol of zeros as long as the network's code, so that the layout
    // shows the room the real one takes until the slip is filled.
    void barcode(const QString &name, double x, double y, double w, double size, int digitPairs)
    {
        QString zeros(digitPairs, QChar(130));
        // 8 mm of bars in a 9 mm slot: the gap keeps stacked symbols apart.
        TextStyle &s = label(name, x, y, w, 8, u'(' + zeros + u')', size);
        s.font.family = QStringLiteral("I25HRd");
        s.font.charset = 2;
    }

    void rect(double x, double y, double w, double h, const QColor &fill, double pen = 0.3)
    {
        m_band.components.push_back({QString(), {x, y, w, h}, Rectangle{Pen{pen, kTeal}, fill}});
    }

    void hline(double x, double y, double w, const QColor &color = kGrey, double pen = 0.2)
    {
        m_band.components.push_back({QString(), {x, y, w, 0}, Line{Pen{pen, color}, LineDirection::Horizontal}});
    }

    void vline(double x, double y, double h)
    {
        m_band.components.push_back({QString(), {x, y, 0, h}, Line{Pen{0.2, kGrey}, LineDirection::Vertical}});
    }

    // The dashed line where a copy is torn off.
    void cut(const QString &name, double y, const QString &copy)
    {
        QString dashes;
        for (int i = 0; i < 38; ++i)
            dashes += QStringLiteral("- ");
        caption(name, 0, y, 190, dashes + QStringLiteral("  cortar aquí: ") + copy + QStringLiteral("  ") + dashes,
                Alignment::Center);
    }

private:
    Band &m_band;
};

// Interleaved 2 of 5 digit pairs of each network's code.
constexpr int kRoelaPairs = 28;
constexpr int kTrvPairs = 22;
constexpr int kPfPairs = 21;
constexpr int kRpPairs = 23;

Band header()
{
    Band band{BandKind::Title, 30, QColor(), {}};
    Place p(band);
    p.rect(0, 0, 190, 30, QColor());
    p.rect(0, 0, 190, 6.5, kTeal, 0);
    p.label(QStringLiteral("LabelTituloBoleta"), 0, 1, 190, 4.5, QStringLiteral("EXPENSAS COMUNES - BOLETA DE PAGO"),
            10, true, Alignment::Center)
        .font.color = kWhite;

    p.heading(QStringLiteral("LabelAdministracion"), 3, 8, 89, QStringLiteral("ADMINISTRACIÓN"));
    // The office's own data: the slip filling sets them from Admin.DB, so
    // that the templates serve any office as its standard templates.
    p.label(QStringLiteral("LabelAdmNombre"), 3, 12, 89, 4.5, QString(), 9, true);
    p.label(QStringLiteral("LabelAdmDireccion"), 3, 16.5, 89, 3.5, QString());
    p.label(QStringLiteral("LabelAdmTelefono"), 3, 20, 89, 3.5, QString());
    p.label(QStringLiteral("LabelAdmCuit"), 3, 23.5, 89, 3.5, QString());
    p.vline(95, 8, 20);

    p.heading(QStringLiteral("LabelConsorcio"), 98, 8, 89, QStringLiteral("CONSORCIO"));
    p.caption(QStringLiteral("LabelEdificioTit"), 98, 12.5, 20, QStringLiteral("Edificio Nº"));
    p.field(QStringLiteral("DataEdificio"), 118, 12, 25, QStringLiteral("EDIFICIO"), 9, true);
    p.caption(QStringLiteral("LabelPlanillaTit"), 145, 12.5, 20, QStringLiteral("Liquidación Nº"));
    p.field(QStringLiteral("DataPlanilla"), 165, 12, 22, QStringLiteral("NUMERO"), 9, true);
    p.caption(QStringLiteral("LabelVenceTit"), 98, 17, 20, QStringLiteral("Vencimiento"));
    p.field(QStringLiteral("DataVence"), 118, 16.5, 25, QStringLiteral("VENCE"), 9, true);
    p.caption(QStringLiteral("LabelReciboTit"), 145, 17, 13, QStringLiteral("Recibo"));
    p.label(QStringLiteral("ReciboNro"), 158, 16.5, 29, 4, QStringLiteral("Nº 0000-00000000"), kBody, true,
            Alignment::Right);
    p.caption(QStringLiteral("LabelCondicion"), 98, 23.5, 89,
              QStringLiteral("Pague antes del vencimiento para evitar intereses."));
    return band;
}

// The owner and his unit, in a strip `top` mm down the band.
void ownerStrip(Place &p, double top)
{
    p.rect(0, top, 190, 10, kBeige, 0);
    p.caption(QStringLiteral("LabelPropietarioTit"), 3, top + 1, 20, QStringLiteral("Propietario"));
    p.field(QStringLiteral("DataNombrePro"), 23, top + 0.75, 80, QStringLiteral("NOMBREPRO"), 8, true);
    p.caption(QStringLiteral("LabelCodigoTit"), 3, top + 5.5, 20, QStringLiteral("Código"));
    p.field(QStringLiteral("DataPropietario"), 23, top + 5.25, 30, QStringLiteral("PROPIETARI"));
    p.caption(QStringLiteral("LabelUnidadTit"), 108, top + 1, 16, QStringLiteral("Unidad"));
    p.field(QStringLiteral("DataUnidad"), 124, top + 0.75, 30, QStringLiteral("UNIDAD"), 8, true);
    p.label(QStringLiteral("LabelUF"), 157, top + 0.75, 30, 4, QStringLiteral("U.F."), 9, true, Alignment::Right);
    p.caption(QStringLiteral("LabelReciboNroTit"), 108, top + 5.5, 16, QStringLiteral("Recibo"));
    p.label(QStringLiteral("LabelReciboNro"), 124, top + 5.25, 40, 4, QStringLiteral("0000-00000000"));
}

// Memo text of the three-column blocks, in points.
constexpr double kColumns = 6.5;

// Three detail blocks side by side at the bottom of their band, each a
// list of concepts and its amounts. The memos lengthen with their lines and
// the band with them: nothing else of the band lies below them.
void threeBlocks(Place &p, double top, const std::array<QString, 6> &memos, bool headings)
{
    if (headings) {
        p.heading(QStringLiteral("LabelDeudaDetallada"), 3, top, 60, QStringLiteral("DEUDA DETALLADA"));
        p.heading(QStringLiteral("LabelDetalleRubros"), 66, top, 60, QStringLiteral("DETALLE POR RUBRO"));
        p.heading(QStringLiteral("LabelResumen"), 129, top, 58, QStringLiteral("RESUMEN"));
    } else {
        p.caption(QStringLiteral("LabelDeudaDetallada2"), 3, top, 60, QStringLiteral("Deuda detallada"));
        p.caption(QStringLiteral("LabelDetalleRubros2"), 66, top, 60, QStringLiteral("Detalle por rubro"));
        p.caption(QStringLiteral("LabelResumen2"), 129, top, 58, QStringLiteral("Resumen"));
    }
    p.hline(3, top + 4.25, 184);
    const double y = top + 5;
    p.memo(memos[0], 3, y, 42, 3.5, Alignment::Left, kColumns, true);
    p.memo(memos[1], 45, y, 18, 3.5, Alignment::Right, kColumns, true);
    p.memo(memos[2], 66, y, 42, 3.5, Alignment::Left, kColumns, true);
    p.memo(memos[3], 108, y, 18, 3.5, Alignment::Right, kColumns, true);
    p.memo(memos[4], 129, y, 40, 3.5, Alignment::Left, kColumns, true);
    p.memo(memos[5], 169, y, 18, 3.5, Alignment::Right, kColumns, true);
}

// One column of a statement: its caption over its growing memo.
struct StatementColumn {
    const char *captionName;
    const char *caption;
    const char *memo;
    double x;
    double width;
    Alignment alignment = Alignment::Left;
};

// The header and the owner, then a statement under its heading: the title
// band, whose memos at its foot lengthen it with their lines.
Band statementTitle(const QString &headingName, const QString &heading, std::initializer_list<StatementColumn> columns)
{
    Band band = header();
    band.height = 55;
    Place p(band);
    ownerStrip(p, 31);
    p.heading(headingName, 3, 42, 100, heading);
    for (const StatementColumn &c : columns)
        p.caption(QString::fromUtf8(c.captionName), c.x, 46, c.width, QString::fromUtf8(c.caption), c.alignment);
    p.hline(3, 49.75, 184);
    for (const StatementColumn &c : columns)
        p.memo(QString::fromUtf8(c.memo), c.x, 50.5, c.width, 3.5, c.alignment, kBody, true);
    return band;
}

// The full slip: the header, the owner and his statement of account (the
// title band, growing with the statement), the other detail blocks (the
// detail band, growing with the longest of them), then the totals and the
// two tear-off copies (the summary band, growing with the copied blocks at
// its foot). A band that no longer fits its page moves whole to the next,
// so a heavy debtor's slip takes a second page instead of losing lines.
Band fullTitle()
{
    return statementTitle(QStringLiteral("LabelEstadoCuenta"), QStringLiteral("ESTADO DE CUENTA"),
                          {{"LabelConceptoTit", "Concepto", "MemoDetalles", 3, 110},
                           {"LabelDebitosTit", "Débitos", "MemoDebitos", 115, 35, Alignment::Right},
                           {"LabelCreditosTit", "Créditos", "MemoCreditos", 152, 35, Alignment::Right}});
}

Band fullDetail()
{
    Band band{BandKind::Detail, 10, QColor(), {}};
    Place p(band);
    threeBlocks(p, 1,
                {QStringLiteral("MemoDeudaDetallada"), QStringLiteral("MontosDeudaDetallada"),
                 QStringLiteral("MemoDetalle1"), QStringLiteral("MemoMontos1"), QStringLiteral("MemoDetalleRV"),
                 QStringLiteral("MemoMontosRV")},
                true);
    return band;
}

// The totals of the owner's part, `y` mm down the band; gives the height used.
double totals(Place &p, double y)
{
    p.rect(0, y, 190, 18, kBeige, 0);
    p.caption(QStringLiteral("LabelSaldoAFavorTit"), 3, y + 1, 27, QStringLiteral("Saldo a favor"));
    p.amount(QStringLiteral("ReportSaldoAFavor"), 30, y + 0.75, 30, QString());
    p.caption(QStringLiteral("LabelRedondeoTit"), 64, y + 1, 20, QStringLiteral("Redondeo"));
    p.amount(QStringLiteral("LabelRedondeo"), 84, y + 0.75, 26);
    p.caption(QStringLiteral("LabelSaldo1Tit"), 114, y + 1, 44, QStringLiteral("Total al 1er. vencimiento"));
    p.amount(QStringLiteral("ReportSaldo1"), 158, y + 0.75, 29);
    p.caption(QStringLiteral("LabelTotal1Tit"), 3, y + 5.5, 27, QStringLiteral("A pagar 1er. vto."));
    p.amount(QStringLiteral("LabelTotal1"), 30, y + 5.25, 30);
    p.caption(QStringLiteral("LabelTotal2Tit"), 64, y + 5.5, 20, QStringLiteral("2do. vto."));
    p.amount(QStringLiteral("LabelTotal2"), 84, y + 5.25, 26);
    p.caption(QStringLiteral("LabelSaldo2Tit"), 114, y + 5.5, 44, QStringLiteral("Total al 2do. vencimiento"));
    p.amount(QStringLiteral("ReportSaldo2"), 158, y + 5.25, 29);
    p.caption(QStringLiteral("LabelSonPesosTit"), 3, y + 10.5, 20, QStringLiteral("Son pesos:"));
    p.label(QStringLiteral("LabelMontoEnLetras"), 23, y + 10.25, 164, 7, QString(), kBody, true).wordWrap = true;
    return 19;
}

// A copy's strip: the cut line and the teal bar with its title and unit.
void copyHead(Place &p, double top, const QString &cutName, const QString &cut, const QString &titleName,
              const QString &title, const QString &unitName)
{
    p.cut(cutName, top, cut);
    p.rect(0, top + 4, 190, 5.5, kTeal, 0);
    p.label(titleName, 3, top + 4.75, 120, 4, title, 8, true).font.color = kWhite;
    p.label(unitName, 150, top + 4.75, 37, 4, QStringLiteral("U.F."), 8, true, Alignment::Right).font.color = kWhite;
}

Band fullSummary()
{
    Band band{BandKind::Summary, 0, QColor(), {}};
    Place p(band);
    double y = totals(p, 0);
    p.caption(QStringLiteral("LabelRoelaTit"), 3, y, 100,
              QStringLiteral("Pago en bancos con código de barras (importe del detalle por rubro)"));
    p.caption(QStringLiteral("LabelRoelaVto1Tit"), 105, y, 14, QStringLiteral("1er. vto."));
    p.amount(QStringLiteral("RoelaTotal1"), 119, y - 0.25, 25);
    p.caption(QStringLiteral("LabelRoelaVto2Tit"), 148, y, 14, QStringLiteral("2do. vto."));
    p.amount(QStringLiteral("RoelaTotal2"), 162, y - 0.25, 25);
    p.barcode(QStringLiteral("BarCodeROELA"), 3, y + 4, 184, 17, kRoelaPairs);
    y += 12.5;
    p.barcode(QStringLiteral("BarCodePF3"), 3, y, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPF3Tit"), 130, y + 1.5, 57, QStringLiteral("Pago Fácil"), Alignment::Right);
    y += 9.5;

    // The bank's copy: what the teller needs, the codes of every network.
    copyHead(p, y, QStringLiteral("LabelCorte2"), QStringLiteral("talón para el banco"),
             QStringLiteral("LabelTalonBanco"), QStringLiteral("TALÓN PARA EL BANCO"), QStringLiteral("LabelUF3"));
    y += 10.25;
    p.caption(QStringLiteral("LabelRecibo2Tit"), 3, y + 0.25, 14, QStringLiteral("Recibo"));
    p.label(QStringLiteral("LabelReciboNro2"), 17, y, 40, 4, QStringLiteral("0000-00000000"), kBody, true);
    p.field(QStringLiteral("DataNombrePro3"), 60, y, 90, QStringLiteral("NOMBREPRO"), kBody, true);
    y += 5;
    p.caption(QStringLiteral("LabelSaldo5Tit"), 3, y + 0.25, 28, QStringLiteral("Total 1er. vto."));
    p.amount(QStringLiteral("ReportSaldo5"), 31, y, 29);
    p.caption(QStringLiteral("LabelRoela5Tit"), 64, y + 0.25, 28, QStringLiteral("Por rubro 1er. vto."));
    p.amount(QStringLiteral("RoelaTotal5"), 92, y, 29);
    p.caption(QStringLiteral("LabelCPETRVTit"), 127, y + 0.25, 60, QStringLiteral("Código de pago electrónico"),
              Alignment::Right);
    p.caption(QStringLiteral("LabelSaldo6Tit"), 3, y + 4.25, 28, QStringLiteral("Total 2do. vto."));
    p.amount(QStringLiteral("ReportSaldo6"), 31, y + 4, 29);
    p.caption(QStringLiteral("LabelRoela6Tit"), 64, y + 4.25, 28, QStringLiteral("Por rubro 2do. vto."));
    p.amount(QStringLiteral("RoelaTotal6"), 92, y + 4, 29);
    p.label(QStringLiteral("CPETRV"), 127, y + 4, 60, 4, QStringLiteral("0000000000"), kBody, true, Alignment::Right);
    p.caption(QStringLiteral("LabelRedondeo2Tit"), 3, y + 8.25, 28, QStringLiteral("Redondeo"));
    p.amount(QStringLiteral("LabelRedondeo2"), 31, y + 8, 29);
    p.caption(QStringLiteral("LabelRoela7Tit"), 64, y + 8.25, 28, QStringLiteral("Control por rubro"));
    p.amount(QStringLiteral("RoelaTotal7"), 92, y + 8, 29);
    p.amount(QStringLiteral("RoelaTotal8"), 123, y + 8, 29);
    y += 13;
    p.barcode(QStringLiteral("BarCodeTRV"), 3, y, 124, 15, kTrvPairs);
    p.caption(QStringLiteral("LabelTRVTit"), 130, y + 1.5, 57, QStringLiteral("Transferencia / TRV"), Alignment::Right);
    p.barcode(QStringLiteral("BarCodePF"), 3, y + 9, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPFTit"), 130, y + 10.5, 57, QStringLiteral("Pago Fácil"), Alignment::Right);
    p.barcode(QStringLiteral("BarCodeRP"), 3, y + 18, 124, 15, kRpPairs);
    p.caption(QStringLiteral("LabelRPTit"), 130, y + 19.5, 57, QStringLiteral("Rapipago"), Alignment::Right);
    y += 27.5;

    // The administration's copy, the copied detail blocks at its foot.
    copyHead(p, y, QStringLiteral("LabelCorte1"), QStringLiteral("talón para la administración"),
             QStringLiteral("LabelTalonAdm"), QStringLiteral("TALÓN PARA LA ADMINISTRACIÓN"),
             QStringLiteral("LabelUF2"));
    y += 10.25;
    p.caption(QStringLiteral("LabelPropietario2Tit"), 3, y + 0.25, 20, QStringLiteral("Propietario"));
    p.field(QStringLiteral("DataNombrePro2"), 23, y, 90, QStringLiteral("NOMBREPRO"), kBody, true);
    p.label(QStringLiteral("ReciboNro2"), 140, y, 47, 4, QStringLiteral("Nº 0000-00000000"), kBody, true,
            Alignment::Right);
    y += 5;
    p.caption(QStringLiteral("LabelSaldo3Tit"), 3, y + 0.25, 25, QStringLiteral("Total 1er. vto."));
    p.amount(QStringLiteral("ReportSaldo3"), 28, y, 30);
    p.caption(QStringLiteral("LabelSaldo4Tit"), 62, y + 0.25, 25, QStringLiteral("Total 2do. vto."));
    p.amount(QStringLiteral("ReportSaldo4"), 87, y, 30);
    p.caption(QStringLiteral("LabelTotal3Tit"), 121, y + 0.25, 14, QStringLiteral("A pagar"));
    p.amount(QStringLiteral("LabelTotal3"), 135, y, 25);
    p.amount(QStringLiteral("LabelTotal4"), 162, y, 25);
    y += 4.5;
    p.caption(QStringLiteral("LabelRoela3Tit"), 3, y + 0.25, 25, QStringLiteral("Por rubro 1er. vto."));
    p.amount(QStringLiteral("RoelaTotal3"), 28, y, 30);
    p.caption(QStringLiteral("LabelRoela4Tit"), 62, y + 0.25, 25, QStringLiteral("2do. vto."));
    p.amount(QStringLiteral("RoelaTotal4"), 87, y, 30);
    p.barcode(QStringLiteral("BarCodeROELACopia"), 3, y + 4.5, 184, 17, kRoelaPairs);
    y += 13.5;
    p.barcode(QStringLiteral("BarCodePF2"), 3, y, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPF2Tit"), 130, y + 1.5, 57, QStringLiteral("Pago Fácil"), Alignment::Right);
    y += 9.5;
    threeBlocks(p, y,
                {QStringLiteral("MemoDeudaDetallada2"), QStringLiteral("MontosDeudaDetallada2"),
                 QStringLiteral("MemoDetalle2"), QStringLiteral("MemoMontos2"), QStringLiteral("MemoDetalleRV2"),
                 QStringLiteral("MemoMontosRV2")},
                false);
    band.height = y + 9;
    return band;
}

// The two layouts: every detail block of the filling, or only the summary
// list (whose rounding may carry the unit number in the cents).
enum class Layout { Full, Summary };

// The summary slip: the header, the owner and his summary list (the title
// band, growing with the list), the totals and the Pago Fácil code (the
// detail band), then the two tear-off copies (the summary band). Growing
// with the list instead of keeping room for its longest, a typical owner's
// slip stays on the page of the cover and the closing footer.
Band summaryTitle()
{
    return statementTitle(QStringLiteral("LabelResumen"), QStringLiteral("RESUMEN DE CUENTA"),
                          {{"LabelConceptoTit", "Concepto", "MemoDetalleRV", 3, 140},
                           {"LabelImporteTit", "Importe", "MemoMontosRV", 147, 40, Alignment::Right}});
}

Band summaryTotals()
{
    Band band{BandKind::Detail, 0, QColor(), {}};
    Place p(band);
    const double y = 1 + totals(p, 1);
    p.barcode(QStringLiteral("BarCodePF3"), 3, y, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPF3Tit"), 130, y + 1.5, 57, QStringLiteral("Pago Fácil"), Alignment::Right);
    band.height = y + 9;
    return band;
}

// The two tear-off copies: one kept by the administration, one by whoever
// collects the payment.
Band summaryCopies()
{
    Band band{BandKind::Summary, 94, QColor(), {}};
    Place p(band);
    const double admHeight = 26;
    p.cut(QStringLiteral("LabelCorte1"), 0, QStringLiteral("talón para la administración"));
    p.rect(0, 4, 190, admHeight, QColor());
    p.rect(0, 4, 190, 5.5, kTeal, 0);
    p.label(QStringLiteral("LabelTalonAdm"), 3, 4.75, 120, 4, QStringLiteral("TALÓN PARA LA ADMINISTRACIÓN"), 8, true)
        .font.color = kWhite;
    p.label(QStringLiteral("LabelUF2"), 150, 4.75, 37, 4, QStringLiteral("U.F."), 8, true, Alignment::Right)
        .font.color = kWhite;
    p.caption(QStringLiteral("LabelPropietario2Tit"), 3, 10.5, 20, QStringLiteral("Propietario"));
    p.field(QStringLiteral("DataNombrePro2"), 23, 10.25, 90, QStringLiteral("NOMBREPRO"), kBody, true);
    p.label(QStringLiteral("ReciboNro2"), 140, 10.25, 47, 4, QStringLiteral("Nº 0000-00000000"), kBody, true,
            Alignment::Right);
    double y = 15;
    p.caption(QStringLiteral("LabelSaldo3Tit"), 3, y, 25, QStringLiteral("Total 1er. vto."));
    p.amount(QStringLiteral("ReportSaldo3"), 28, y - 0.25, 30);
    p.caption(QStringLiteral("LabelSaldo4Tit"), 62, y, 25, QStringLiteral("Total 2do. vto."));
    p.amount(QStringLiteral("ReportSaldo4"), 87, y - 0.25, 30);
    p.caption(QStringLiteral("LabelTotal3Tit"), 121, y, 14, QStringLiteral("A pagar"));
    p.amount(QStringLiteral("LabelTotal3"), 135, y - 0.25, 25);
    p.amount(QStringLiteral("LabelTotal4"), 162, y - 0.25, 25);
    y += 4.5;
    p.barcode(QStringLiteral("BarCodePF2"), 3, y, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPF2Tit"), 130, y + 1.5, 57, QStringLiteral("Pago Fácil"), Alignment::Right);

    const double top = 4 + admHeight + 1; // the bank's copy
    p.cut(QStringLiteral("LabelCorte2"), top, QStringLiteral("talón para el banco"));
    p.rect(0, top + 4, 190, band.height - top - 4, QColor());
    p.rect(0, top + 4, 190, 5.5, kTeal, 0);
    y = top + 4.75;
    p.label(QStringLiteral("LabelTalonBanco"), 3, y, 120, 4, QStringLiteral("TALÓN PARA EL BANCO"), 8, true)
        .font.color = kWhite;
    p.label(QStringLiteral("LabelUF3"), 150, y, 37, 4, QStringLiteral("U.F."), 8, true, Alignment::Right)
        .font.color = kWhite;
    y += 5.5;
    p.caption(QStringLiteral("LabelRecibo2Tit"), 3, y + 0.25, 14, QStringLiteral("Recibo"));
    p.label(QStringLiteral("LabelReciboNro2"), 17, y, 40, 4, QStringLiteral("0000-00000000"), kBody, true);
    p.field(QStringLiteral("DataNombrePro3"), 60, y, 90, QStringLiteral("NOMBREPRO"), kBody, true);
    y += 5;
    p.memo(QStringLiteral("MemoDetalleRV2"), 3, y, 60, 16);
    p.memo(QStringLiteral("MemoMontosRV2"), 64, y, 29, 16, Alignment::Right);
    p.vline(95.5, y, 16);
    p.caption(QStringLiteral("LabelSaldo5Tit"), 98, y + 0.25, 28, QStringLiteral("Total 1er. vto."));
    p.amount(QStringLiteral("ReportSaldo5"), 126, y, 29);
    p.caption(QStringLiteral("LabelSaldo6Tit"), 98, y + 4.25, 28, QStringLiteral("Total 2do. vto."));
    p.amount(QStringLiteral("ReportSaldo6"), 126, y + 4, 29);
    p.caption(QStringLiteral("LabelRedondeo2Tit"), 98, y + 12.25, 28, QStringLiteral("Redondeo"));
    p.amount(QStringLiteral("LabelRedondeo2"), 126, y + 12, 29);
    y += 17;
    p.barcode(QStringLiteral("BarCodeTRV"), 3, y, 124, 15, kTrvPairs);
    p.caption(QStringLiteral("LabelCPETRVTit"), 130, y + 1, 57, QStringLiteral("Código de pago electrónico"),
              Alignment::Right);
    p.label(QStringLiteral("CPETRV"), 130, y + 4.5, 57, 4, QStringLiteral("0000000000"), kBody, true, Alignment::Right);
    p.barcode(QStringLiteral("BarCodePF"), 3, y + 10, 124, 15, kPfPairs);
    p.caption(QStringLiteral("LabelPFTit"), 130, y + 12, 57, QStringLiteral("Pago Fácil"), Alignment::Right);
    p.barcode(QStringLiteral("BarCodeRP"), 3, y + 20, 124, 15, kRpPairs);
    p.caption(QStringLiteral("LabelRPTit"), 130, y + 22, 57, QStringLiteral("Rapipago"), Alignment::Right);
    return band;
}

SlipTemplate slip(Layout layout)
{
    SlipTemplate t;
    t.dataset = Dataset();
    if (layout == Layout::Full)
        t.bands = {fullTitle(), fullDetail(), fullSummary()};
    else
        t.bands = {summaryTitle(), summaryTotals(), summaryCopies()};
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: makeslip <folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char *, SlipTemplate> files[] = {{"Boleta.QR2", slip(Layout::Full)},
                                                           {"BoletaRV.QR2", slip(Layout::Summary)}};
    for (const auto &[file, slip] : files) {
        if (const irvalta::Status saved = saveTemplate(slip, folder.filePath(QString::fromLatin1(file))); !saved) {
            err << saved.error() << '\n';
            return 1;
        }
    }
    return 0;
}

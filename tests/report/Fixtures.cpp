/*
 * Shared helpers for the layout tests. addLabelBand adds a band and fills it with one label named
 * after the band. placements and pageTexts flatten a laid-out Document into page-prefixed strings,
 * so a whole layout can be checked with one QCOMPARE. barcodeCaption builds the slip's bar-code
 * caption from a digit string.
 */
#include "Fixtures.h"

using namespace irvalta::report;

Band &addLabelBand(Section &section, BandKind kind, double height, const QString &name, const QString &caption)
{
    Band &band = section.addBand(kind, height, name);
    Element label = Element::label(QRectF(0, 0, 190, height), caption);
    label.name = name;
    band.add(label);
    return band;
}

QStringList placements(const Document &document)
{
    QStringList out;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        for (const PlacedBand &b : document.pages[p].bands)
            out.append(QStringLiteral("%1:%2/%3@%4").arg(p + 1).arg(b.section, b.band).arg(b.top, 0, 'f', 1));
    }
    return out;
}

QStringList pageTexts(const Document &document)
{
    QStringList out;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        for (const QString &text : document.pages[p].texts())
            out.append(QStringLiteral("%1:%2").arg(p + 1).arg(text));
    }
    return out;
}

QString barcodeCaption(const QString &digits)
{
    // Odd lengths get a leading zero: "123" becomes "0123", giving the characters 130 + 1 and 130
    // + 23.
    QString even = digits.size() % 2 ? QLatin1Char('0') + digits : digits;
    QString caption = QStringLiteral("(");
    for (qsizetype i = 0; i < even.size(); i += 2)
        caption += QChar(char16_t(130 + even.mid(i, 2).toInt()));
    return caption + QLatin1Char(')');
}

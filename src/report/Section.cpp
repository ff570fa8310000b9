/*
 * Keeps a section's bands in a deque, looks bands and elements up by exact, case-sensitive name,
 * and supplies hooks that do nothing, so a plain section prints every band with its text
 * unchanged.
 */
#include "report/Section.h"

namespace irvalta::report {

QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("título");
    case BandKind::ColumnHeader:
        return QStringLiteral("encabezado de columnas");
    case BandKind::GroupHeader:
        return QStringLiteral("encabezado de grupo");
    case BandKind::Detail:
        return QStringLiteral("detalle");
    case BandKind::SubDetailHeader:
        return QStringLiteral("encabezado de subdetalle");
    case BandKind::SubDetail:
        return QStringLiteral("subdetalle");
    case BandKind::SubDetailFooter:
        return QStringLiteral("pie de subdetalle");
    case BandKind::Summary:
        return QStringLiteral("resumen");
    case BandKind::PageFooter:
        return QStringLiteral("pie de página");
    }
    // Reached only for a value outside the listed kinds; it then gives empty text.
    return QString();
}

// Returns the first element with that name, so with duplicate names the later ones are never
// found.
Element *Band::element(const QString &elementName)
{
    for (Element &e : elements) {
        if (e.name == elementName)
            return &e;
    }
    return nullptr;
}

Section::Section(QString name) : m_name(std::move(name)) {}

Section::~Section() = default;

Band &Section::addBand(const Band &band)
{
    // push_back on a deque keeps references to earlier bands valid, which addBand's callers rely
    // on.
    m_bands.push_back(band);
    return m_bands.back();
}

Band &Section::addBand(BandKind kind, double height, const QString &name)
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.name = name;
    return addBand(b);
}

Band *Section::band(const QString &bandName)
{
    for (Band &b : m_bands) {
        if (b.name == bandName)
            return &b;
    }
    return nullptr;
}

// Bands are searched in list order; the first band holding the name wins.
Element *Section::element(const QString &elementName)
{
    for (Band &b : m_bands) {
        if (Element *e = b.element(elementName))
            return e;
    }
    return nullptr;
}

void Section::beforePrint(bool &) {}
void Section::beforeBandPrint(Band &, BandPrint &) {}
void Section::fieldPrint(Element &, QString &) {}
void Section::afterPrint() {}

} // namespace irvalta::report

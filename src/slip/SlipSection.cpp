/*
 * Builds a report section from a slip template by turning each template band into an engine band
 * and each component into an engine element. At the same time it records a case-folded name index,
 * so a lookup returns the element held inside the section's own bands rather than a copy. The hook
 * set on the section runs from beforeBandPrint, so edits made through component() change the
 * elements that are then drawn.
 */
#include "slip/SlipSection.h"

#include "templates/ComponentElement.h"

namespace irvalta::slip {
namespace {

using templates::BandKind;

QString bandName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("title");
    case BandKind::ColumnHeader:
        return QStringLiteral("columnHeader");
    case BandKind::Detail:
        return QStringLiteral("detail");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageFooter:
        return QStringLiteral("pageFooter");
    }
    // Reached only for a value outside the listed kinds; the band is then left with an empty name.
    return {};
}

} // namespace

SlipSection::SlipSection(const templates::SlipTemplate &slipTemplate, const QString &name)
    : report::Section(name), m_dataset(slipTemplate.dataset)
{
    for (const templates::Band &templateBand : slipTemplate.bands) {
        report::Band band;
        band.kind = templates::engineBandKind(templateBand.kind);
        band.name = bandName(templateBand.kind);
        band.height = templateBand.height;
        band.background = templateBand.background; // invalid: no fill
        band.elements.reserve(templateBand.components.size());
        for (const templates::Component &c : templateBand.components) {
            if (!c.name.isEmpty())
                m_index.insert(c.name.toCaseFolded(), {int(bands().size()), int(band.elements.size())});
            band.elements.push_back(templates::toElement(c));
        }
        addBand(band);
    }
}

report::Element *SlipSection::component(QStringView name)
{
    // The key is folded the same way as at construction, so "memodetalle1" finds a component named
    // "MemoDetalle1".
    const auto it = m_index.constFind(name.toString().toCaseFolded());
    if (it == m_index.constEnd())
        return nullptr;
    return &bands()[it->first].elements[it->second];
}

void SlipSection::beforeBandPrint(report::Band &band, report::BandPrint &control)
{
    if (m_bandHook)
        m_bandHook(*this, band, control);
}

report::PageSetup SlipSection::pageSetup(const templates::Page &page)
{
    report::PageSetup setup;
    setup.width = page.width();
    setup.height = page.height();
    setup.marginLeft = page.marginLeft;
    setup.marginTop = page.marginTop;
    setup.marginRight = page.marginRight;
    setup.marginBottom = page.marginBottom;
    return setup;
}

} // namespace irvalta::slip

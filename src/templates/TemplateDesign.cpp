/*
 * Turns one template band into the editor's picture. designComponent rewrites each component so
 * that what would print empty shows grey text instead: a data field shows its field's name, and an
 * empty memo or label shows its own name. designBand then lays the rewritten components out with
 * the report engine on one page sized to the band.
 */
#include "templates/TemplateDesign.h"

#include "report/Barcode.h"
#include "report/CompositeReport.h"
#include "report/Element.h"
#include "report/Section.h"
#include "templates/ComponentElement.h"

namespace irvalta::templates {
namespace {

const QColor kStandIn(0x80, 0x80, 0x80);

bool barcodeFont(const Font &font)
{
    return font.family.compare(report::barcodeFontFamily(), Qt::CaseInsensitive) == 0;
}

// A stand-in is text: a bar-code font would draw nothing for it.
void standInStyle(TextStyle &style)
{
    style.font.color = kStandIn;
    if (barcodeFont(style.font)) {
        style.font.family = QStringLiteral("Arial");
        style.font.pointSize = 8;
    }
}

} // namespace

Component designComponent(const Component &c)
{
    Component shown = c;
    // A data field becomes a label whose caption is the field's name, keeping the field's style.
    if (const auto *field = std::get_if<DataField>(&c.content)) {
        Label label{field->field, field->style};
        standInStyle(label.style);
        shown.content = label;
    } else if (auto *memo = std::get_if<Memo>(&shown.content)) {
        if (memo->lines.isEmpty()) {
            memo->lines = QStringList{c.name};
            standInStyle(memo->style);
        }
    } else if (auto *label = std::get_if<Label>(&shown.content)) {
        const bool barcode = barcodeFont(label->style.font);
        // A bar-code label is also replaced when report::barcodeDigits refuses its caption.
        if (label->caption.isEmpty() || (barcode && !report::barcodeDigits(label->caption))) {
            label->caption = c.name;
            standInStyle(label->style);
        }
    }
    // Auto size is turned off so the box keeps its designed size.
    if (TextStyle *style = shown.textStyle())
        style->autoSize = false;
    return shown;
}

report::Page designBand(const SlipTemplate &t, int band)
{
    // A band index outside the template gives an empty page.
    if (band < 0 || band >= int(t.bands.size()))
        return {};
    const Band &source = t.bands[band];

    report::Section section(QStringLiteral("design"));
    report::Band b;
    b.kind = report::BandKind::Detail;
    b.height = source.height;
    b.background = source.background; // invalid: no fill
    for (const Component &c : source.components)
        b.elements.push_back(toElement(designComponent(c)));
    section.addBand(b);

    report::CompositeReport composite;
    report::PageSetup setup;
    setup.width = t.page.printableWidth();
    setup.height = source.height + 1; // the band always fits
    // With zero margins, band coordinates equal page coordinates.
    setup.marginLeft = setup.marginTop = setup.marginRight = setup.marginBottom = 0;
    composite.setPageSetup(setup);
    composite.addSection(&section);
    report::Document document = composite.layout();
    // A layout that yields no page gives an empty page.
    return document.pages.empty() ? report::Page() : document.pages.front();
}

} // namespace irvalta::templates

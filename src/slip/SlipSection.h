#pragma once

#include "report/Document.h"
#include "report/Section.h"
#include "templates/SlipTemplate.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

namespace irvalta::slip {

// A slip template made printable: a report section holding one band per
// template band (named by its kind as the file spells it: "title",
// "detail", ...) and one element per component, named as the component.
//
// The slip filling reaches the components through component(name) from the
// band hook, which runs before every band is laid out: captions, lines and
// fonts set there are the ones drawn. Changes stay in the section, so a
// fresh section is made for each owner from the loaded template.
//
// Data fields read the template's own dataset, which the caller opens on
// Liquidacion.DB, filters to the owner and hands over with setRows(). As on
// the old designer, a data field shows the dataset's current row in every
// band: the title the first row, the detail each row in turn, and the bands
// after the walk the last row (the engine's row contract, Section.h).
// Without rows the bands print once and data fields are empty.
class SlipSection : public report::Section {
public:
    using BandHook = std::function<void(SlipSection &section, report::Band &band, report::BandPrint &control)>;

    // Precondition: slipTemplate.check() passes (as after loading).
    explicit SlipSection(const templates::SlipTemplate &slipTemplate, const QString &name = QStringLiteral("Boleta"));

    // The element of the component named `name`, without regard to case;
    // null when the template has no such component.
    report::Element *component(QStringView name);

    // The template's dataset (name and table), if it has one.
    const std::optional<templates::Dataset> &dataset() const { return m_dataset; }

    void setBandHook(BandHook hook) { m_bandHook = std::move(hook); }

    // The page of the template for printing it on its own (the preview);
    // inside an owner's document the document's page applies.
    static report::PageSetup pageSetup(const templates::Page &page);

protected:
    void beforeBandPrint(report::Band &band, report::BandPrint &control) override;

private:
    std::optional<templates::Dataset> m_dataset;
    BandHook m_bandHook;
    // Case-folded name -> band index and element index; the section's bands
    // and elements are never added or removed after construction.
    QHash<QString, std::pair<int, int>> m_index;
};

} // namespace irvalta::slip

#pragma once

#include "data/Table.h"
#include "document/SlipForm.h"
#include "document/TableRows.h"
#include "slip/SlipSection.h"
#include "templates/SlipTemplate.h"
#include "templates/SlipTemplateFile.h"
#include "util/Result.h"

#include <QString>
#include <memory>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::slip {

// One owner's slip: the template loaded from its file, made printable, with
// its own dataset open on the database's Liquidacion.DB. The document run
// makes one per owner (through SlipTemplateLoader), sets the dataset's
// filter to the owner, and releases it after the export.
class SlipPrintForm : public document::SlipForm {
public:
    // Fails with a Spanish message naming the file when the file is not a
    // usable template, or its dataset's table cannot be opened. With
    // `files`, a file unchanged since it last loaded there is not parsed again.
    static Result<std::unique_ptr<SlipPrintForm>> load(const QString &path, data::TDM1 &dm,
                                                       templates::TemplateFiles *files = nullptr);

    report::Section &section() override { return m_section; }
    report::Element *component(QStringView name) override { return m_section.component(name); }
    void setBandHook(BandHook hook) override;
    // The template's own "Liquidacion" table; null when it has no dataset.
    data::Table *dataset() override { return m_dataset.get(); }
    // The dataset stands on its first row (of the filter set meanwhile).
    void prepare() override;
    // The dataset is closed; the form can be released.
    void cleanUp() override;

    const templates::SlipTemplate &slipTemplate() const { return m_template; }
    SlipSection &slipSection() { return m_section; }

private:
    explicit SlipPrintForm(templates::SlipTemplate slipTemplate);

    templates::SlipTemplate m_template;
    SlipSection m_section;
    std::unique_ptr<data::Table> m_dataset;
    std::unique_ptr<document::TableRows> m_rows;
};

// Makes the SlipPrintForm of each owner's document for the document run,
// from the template file as it stands at each owner.
class SlipTemplateLoader : public document::SlipLoader {
public:
    // `dm` must outlive the loader and every form it makes.
    explicit SlipTemplateLoader(data::TDM1 &dm) : m_dm(dm) {}
    Result<std::unique_ptr<document::SlipForm>> load(const QString &path) override;

private:
    data::TDM1 &m_dm;
    templates::TemplateFiles m_files;
};

} // namespace irvalta::slip

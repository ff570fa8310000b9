/*
 * Holds a slip template loaded from a file together with, when the template names a dataset, that
 * table opened through the data module's path and cache and a row source over it for the section
 * to walk. load reads the template through the given TemplateFiles, or directly when none is
 * given. prepare puts the dataset on its first row before laying out, and cleanUp closes it.
 * setBandHook adapts a form-level hook to the section. SlipTemplateLoader hands the result to the
 * document run as a SlipForm.
 */
#include "slip/SlipPrintForm.h"

#include "data/DataModule.h"
#include "templates/SlipTemplateFile.h"

namespace irvalta::slip {

SlipPrintForm::SlipPrintForm(templates::SlipTemplate slipTemplate)
    : m_template(std::move(slipTemplate)), m_section(m_template)
{}

Result<std::unique_ptr<SlipPrintForm>> SlipPrintForm::load(const QString &path, data::TDM1 &dm,
                                                           templates::TemplateFiles *files)
{
    Result<templates::SlipTemplate> loaded = files ? files->load(path) : templates::loadTemplate(path);
    if (!loaded)
        return Failure{loaded.error()};
    std::unique_ptr<SlipPrintForm> form(new SlipPrintForm(std::move(loaded).value()));
    if (const std::optional<templates::Dataset> &dataset = form->m_template.dataset) {
        // The data module's cache shares the decoded file and its indexes:
        // opening it per owner costs no reading.
        auto table = std::make_unique<data::Table>(dataset->table);
        table->setPath(dm.tablePath(dataset->table));
        table->setCache(&dm.cache());
        try {
            // A table that fails to open ends the load with a message naming the file, and the
            // unopened table is freed.
            table->open();
        } catch (const data::DataError &e) {
            return Failure{QStringLiteral("El archivo ") + path + QStringLiteral(" no se puede usar: ") + e.message()};
        }
        form->m_dataset = std::move(table);
        // The rows and the dataset they walk are both owned by the form. The section only holds a
        // raw pointer to the rows.
        form->m_rows = std::make_unique<document::TableRows>(*form->m_dataset);
        form->m_section.setRows(form->m_rows.get());
    }
    return form;
}

void SlipPrintForm::setBandHook(BandHook hook)
{
    // An empty hook clears the section's hook instead of wrapping nothing.
    if (!hook) {
        m_section.setBandHook({});
        return;
    }
    // The wrapper captures this, so the hook gets the form itself in place of the section the
    // engine passes.
    m_section.setBandHook([this, hook = std::move(hook)](SlipSection &, report::Band &band,
                                                         report::BandPrint &control) { hook(*this, band, control); });
}

void SlipPrintForm::prepare()
{
    // A closed dataset is left as it is.
    if (m_dataset && m_dataset->isOpen())
        m_dataset->first();
}

void SlipPrintForm::cleanUp()
{
    if (m_dataset)
        m_dataset->close();
}

Result<std::unique_ptr<document::SlipForm>> SlipTemplateLoader::load(const QString &path)
{
    Result<std::unique_ptr<SlipPrintForm>> form = SlipPrintForm::load(path, m_dm, &m_files);
    if (!form)
        return Failure{form.error()};
    return std::unique_ptr<document::SlipForm>(std::move(form).value());
}

} // namespace irvalta::slip

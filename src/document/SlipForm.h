#pragma once

#include "report/Section.h"
#include "util/Result.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

namespace irvalta::data {
class Table;
}

namespace irvalta::document {

// The office's slip template loaded for one owner's document, as the
// document run uses it. The template format and its loader live in
// src/slip (which stands on this library), hence this interface.
class SlipForm {
public:
    // Called before every band of the slip is laid out, with the form that
    // holds the template's named components (the slip filling sets their
    // captions and lines here).
    using BandHook = std::function<void(SlipForm &form, report::Band &band, report::BandPrint &control)>;

    virtual ~SlipForm() = default;

    // The slip as a section of the owner's document.
    virtual report::Section &section() = 0;
    // A component by name, without regard to case; null when there is none.
    virtual report::Element *component(QStringView name) = 0;
    virtual void setBandHook(BandHook hook) = 0;
    // The template's own settlement rows (its dataset "Liquidacion" on
    // Liquidacion.DB), whose filter the run sets per owner; null when the
    // template has no dataset.
    virtual data::Table *dataset() = 0;
    // Before the owner's export: the dataset's rows are made ready.
    virtual void prepare() = 0;
    // After the export, whatever happened.
    virtual void cleanUp() = 0;
};

class SlipLoader {
public:
    virtual ~SlipLoader() = default;
    // The template in `path` loaded into a new form; a failure is a Spanish
    // message naming the file when it cannot be used.
    virtual Result<std::unique_ptr<SlipForm>> load(const QString &path) = 0;
};

} // namespace irvalta::document

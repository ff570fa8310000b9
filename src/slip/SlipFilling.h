#pragma once

#include "document/SlipForm.h"
#include "slip/DetailBlocks.h"
#include "slip/SlipSection.h"

#include <QSet>
#include <QString>
#include <functional>

namespace irvalta::data {
class Table;
class TDM1;
} // namespace irvalta::data

namespace irvalta::document {
struct DocumentContext;
}

namespace irvalta::slip {

// The slip filling: ties a slip template's free layout to the settlement
// data through a fixed set of component names. Before each band of the slip
// prints it looks every known name up among the template's components (case
// ignored) and gives each that exists its caption (labels; the bar-code
// labels also their font) or its lines (memos). A name the template lacks,
// or that names a component of another kind, is skipped without a message.
//
// What it reads: the document context's settlement, the current rows of the
// data module's CtaEdificio (the selected settlement), Liquidacion (the
// owner's settlement row) and, when kept, a designer template's own dataset
// (the owner code); it positions Edificios, Bancos and Propietarios itself,
// and filters and walks Saldos and CtaCte, leaving both unfiltered. What it
// leaves in the context: the owner's total and second-due total (the owners
// list and the mail text read them). Every run recomputes everything from
// the same rows, so the texts of one owner are the same in every band.
//
// A payment code that cannot be built (a negative amount or surcharge, a
// bank holder that is not a number, no bank row for the building) leaves its
// bar-code label empty and goes to the log as one line naming the owner and
// the code; the slip still prints. Table errors (a due date that is not a
// date, a missing field) are thrown to the caller and end the owner's slip.
class SlipFilling {
public:
    // Receives each line for the run log, without the time of day.
    using Log = std::function<void(const QString &line)>;

    SlipFilling(data::TDM1 &dm, document::DocumentContext &document, Log log = {});

    // After a designer window loaded a template whose dataset is `dataset`
    // (null when the template has none): keeps it, unless one is kept
    // already, to read the owner code from, and filters the kept one to the
    // owner's settlement row. Never during a document run.
    void ReportDesignerDialog1AfterReportLoaded(data::Table *dataset);
    // The kept dataset is let go (its template is closed).
    void forgetTemplateDataset() { m_templateDataset = nullptr; }
    data::Table *templateDataset() const { return m_templateDataset; }

    // The band hook of a SlipSection (SlipSection::setBandHook(bandHook())).
    // Every band prints: `control` is never changed.
    void ReportDesignerDialog1BandBeforePrint(SlipSection &section, report::Band &band, report::BandPrint &control);
    SlipSection::BandHook bandHook();
    // The same for the document run's slip form
    // (document::DocumentRun::setSlipBandHook(filling.slipFormHook())).
    document::SlipForm::BandHook slipFormHook();

    // One filling run on the components the finder gives (the document
    // run's slip form plugs in here).
    void fill(const ComponentFinder &components);
    // One filling run on the section's components.
    void fill(SlipSection &section);

    // The values of the last run (for the preview and tests).
    const SlipValues &values() const { return m_values; }

private:
    void roelaGroup(SlipRun &run);
    void trvGroup(SlipRun &run);
    void totalLabels(SlipRun &run);
    void pfAndRpGroups(SlipRun &run);
    // The office's name, address, telephone and tax numbers from Admin.DB,
    // so that one template serves every office.
    void officeLabels(SlipRun &run);
    // The bar-code text of a built code; empty, and logged once per owner,
    // code and reason, when the code was refused.
    QString codeCaption(const QString &network, const QString &digits, const QString &error);

    data::TDM1 &m_dm;
    document::DocumentContext &m_document;
    data::Table *m_templateDataset = nullptr;
    Log m_log;
    SlipValues m_values;
    QSet<QString> m_logged;
};

// The text the bar-code font draws as the interleaved 2 of 5 symbol of
// `digits`: "(" (start), one character per digit pair with the code 130 +
// the pair's value (a "0" goes in front of an odd count), ")" (stop).
// Empty when `digits` holds anything but 0-9.
QString BarcodeText(const QString &digits);

// The filter that restricts a loaded template's own dataset on
// Liquidacion.DB to the owner's settlement row: the building, sheet and
// account of the settlement row and the owner of the owner's row.
QString templateSettlementFilter(const data::Table &ctaEdificio, const data::Table &liquidacion);

} // namespace irvalta::slip

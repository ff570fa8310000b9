#include "slip/SlipPreview.h"

#include "data/DataError.h"
#include "data/DataModule.h"
#include "report/CompositeReport.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "util/Error.h"

namespace irvalta::slip {
namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

// Gives the tables back as the document run leaves them, however the
// preview ended: the owners' rows unfiltered, no template dataset kept.
struct Restore {
    data::TDM1 &dm;
    SlipFilling &filling;
    SlipPrintForm *form = nullptr;
    ~Restore()
    {
        filling.forgetTemplateDataset();
        if (form)
            form->cleanUp();
        try {
            dm.Liquidacion.setFiltered(false);
            dm.Liquidacion.setFilter(QString());
        } catch (const data::DataError &) {
            // A table that failed here has already given its message.
        }
    }
};

} // namespace

Result<report::Document> previewSlip(data::TDM1 &dm, SlipFilling &filling, const QString &path)
{
    Result<std::unique_ptr<SlipPrintForm>> loaded = SlipPrintForm::load(path, dm);
    if (!loaded)
        return Failure{loaded.error()};
    std::unique_ptr<SlipPrintForm> form = std::move(loaded).value();
    Restore restore{dm, filling, form.get()};
    try {
        const QString building = number(dm.CtaEdificio.asInteger(QStringLiteral("EDIFICIO")));
        const QString sheet = number(dm.CtaEdificio.asInteger(QStringLiteral("PLANILLA")));
        const QString account = number(dm.CtaEdificio.asInteger(QStringLiteral("CUENTA")));
        // The owners' rows of the settlement, as the document run selects them.
        dm.Liquidacion.setFilter(QStringLiteral("(Edificio = ") + building + QStringLiteral(") and (TIPOCUENTA = 0)")
                                 + QStringLiteral(" and (NUMERO = ") + sheet + QLatin1Char(')'));
        dm.Liquidacion.setFiltered(true);
        dm.Liquidacion.first();
        if (!dm.Liquidacion.eof()) {
            filling.ReportDesignerDialog1AfterReportLoaded(form->dataset());
            form->setBandHook(filling.slipFormHook());
        } else if (data::Table *dataset = form->dataset()) {
            // No owner to fill the slip for: the settlement's rows, none.
            dataset->setFilter(QStringLiteral("(Edificio = ") + building + QStringLiteral(") and (Numero = ") + sheet
                               + QStringLiteral(") and (TipoCuenta = ") + account + QLatin1Char(')'));
            dataset->setFiltered(true);
        }
        form->prepare();

        report::CompositeReport report;
        report.setTitle(QStringLiteral("Boleta"));
        report.setPageSetup(SlipSection::pageSetup(form->slipTemplate().page));
        report.addSection(&form->section());
        return report.layout();
    } catch (const Error &e) {
        return Failure{e.message()};
    }
}

} // namespace irvalta::slip

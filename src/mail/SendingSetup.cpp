#include "mail/SendingSetup.h"

#include "data/DataModule.h"
#include "data/MainState.h"
#include "mail/MailAccount.h"
#include "util/Date.h"
#include "util/MailSettings.h"

#include <QDir>

namespace irvalta::mail {

SendingRunInput sendingRunInput(data::TDM1 &dm, const data::MainState &state, const QList<RecipientRow> &rows,
                                bool testMode, const SendingPlaces &places, QStringList *problems)
{
    const QDir settingsFolder(places.settingsFolder);
    SendingRunInput input;
    input.rows = rows;
    input.testMode = testMode;
    input.officeName = mailaccount::officeName(dm);

    Warned<SmtpSettings> settings = mailaccount::smtpSettings(
        state.Mail, settingsFolder.filePath(QLatin1String(data::kDatabaseSettingsFile)), input.officeName);
    if (problems)
        problems->append(settings.warnings());
    input.settings = std::move(settings).value();
    input.bodyTemplate = mailsettings::readBody(settingsFolder.filePath(mailsettings::bodyFileName()))
                             .value_or(QStringList());

    input.workFolder = places.workFolder;
    input.buildingCode = state.SelectedBuilding;
    input.settlementName = state.SettlementName;
    input.buildingName = state.BuildingName;
    input.dueDate = dates::toQDate(state.SelectedDueDate);
    data::Table &settlements = dm.CtaEdificio;
    input.period = settlements.isOpen() && settlements.findKey({state.SelectedBuilding, state.SelectedSheet, 0})
        ? settlements.asText(QStringLiteral("DESCRIPCIO"))
        : state.SettlementName;

    data::Table &owners = dm.Propietarios;
    input.ownerUnit = [&owners](int code) -> std::optional<QString> {
        if (!owners.isOpen() || !owners.findKey({code}))
            return std::nullopt;
        return owners.asText(QStringLiteral("UNIDAD"));
    };
    return input;
}

} // namespace irvalta::mail

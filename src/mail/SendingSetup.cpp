/*
 * Builds one sending run's input from what is on screen. The rows and test flag pass through
 * unchanged. The SMTP account comes from the stored mail values plus the settings folder's
 * database file, and the settlement fields come from the shown settlement.
 */
#include "mail/SendingSetup.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "mail/MailAccount.h"
#include "util/Date.h"
#include "mail/MailSettings.h"

#include <QDir>

namespace irvalta::mail {

SendingRunInput sendingRunInput(data::TDM1 &dm, const data::ShownSettlement &shown,
                                const mailsettings::MailSettings &mail, const QList<RecipientRow> &rows, bool testMode,
                                const SendingPlaces &places, QStringList *problems)
{
    const QDir settingsFolder(places.settingsFolder);
    SendingRunInput input;
    input.rows = rows;
    input.testMode = testMode;
    input.officeName = mailaccount::officeName(dm);

    Warned<SmtpSettings> settings = mailaccount::smtpSettings(
        mail, settingsFolder.filePath(QLatin1String(data::kDatabaseSettingsFile)), input.officeName);
    // Warnings are copied out before the value is moved from `settings` on the next line.
    if (problems)
        problems->append(settings.warnings());
    input.settings = std::move(settings).value();
    // A missing or unreadable body file gives an empty template, not a failure.
    input.bodyTemplate = mailsettings::readBody(settingsFolder.filePath(mailsettings::bodyFileName()))
                             .value_or(QStringList());

    input.workFolder = places.workFolder;
    input.buildingCode = shown.building;
    input.settlementName = shown.name;
    input.buildingName = shown.buildingName;
    input.dueDate = dates::toQDate(shown.dueDate);
    data::Table &settlements = dm.CtaEdificio;
    // When the table is closed or has no row for this key, the period falls back to the shown
    // settlement name.
    input.period = settlements.isOpen() && settlements.findKey({shown.building, shown.sheet, 0})
        ? settlements.asText(QStringLiteral("DESCRIPCIO"))
        : shown.name;

    data::Table &owners = dm.Propietarios;
    // The lambda holds `owners` by reference, and each lookup moves that table's current row.
    input.ownerUnit = [&owners](int code) -> std::optional<QString> {
        if (!owners.isOpen() || !owners.findKey({code}))
            return std::nullopt;
        return owners.asText(QStringLiteral("UNIDAD"));
    };
    return input;
}

} // namespace irvalta::mail

/*
 * Builds the month's plan from the tables and reads back what a planned settlement folder holds.
 * planMonth walks the building list in its order; for each chosen building, plan finds its latest
 * settlement, and settlementOwners keeps the owner codes of that settlement's Liquidacion rows
 * that Propieta.DB has. readDiskState reads no table: it counts the owners' PDFs in the settlement
 * folder and what the send journal records for each.
 */
#include "month/MonthPlan.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "mail/SendJournal.h"
#include "util/OutputFiles.h"
#include "util/Utilidades.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace irvalta::month {
namespace {

// The owners' rows of the settlement as the document run selects them, kept
// to the owners Propieta.DB has (the run makes no document for the others).
QList<qint32> settlementOwners(data::TDM1 &dm, qint32 building, qint32 sheet)
{
    data::Table &rows = dm.Liquidacion;
    // Restores Liquidacion on every exit, a throwing table call included, so later readers see it
    // unfiltered.
    const auto unfilter = qScopeGuard([&rows] {
        rows.setFiltered(false);
        rows.setFilter(QString());
    });
    // Example: building 12 and sheet 3 give "(Edificio = 12) and (TIPOCUENTA = 0) and (NUMERO =
    // 3)".
    rows.setFilter(QStringLiteral("(Edificio = %1) and (TIPOCUENTA = 0) and (NUMERO = %2)").arg(building).arg(sheet));
    rows.setFiltered(true);
    QList<qint32> owners;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint32 code = rows.asInteger(QStringLiteral("PROPIETARI"));
        // Codes without a Propieta.DB row are dropped; a code found on two rows is appended twice.
        if (dm.Propietarios.findKey({code}))
            owners.append(code);
    }
    return owners;
}

PlannedBuilding plan(data::TDM1 &dm, const data::BuildingEntry &entry)
{
    PlannedBuilding building{entry.code, entry.name, true};
    const data::LastSettlement settlement = data::findLastSettlement(dm.CtaEdificio, entry.code);
    // No settlement: the building stays listed with hasSettlement false, sheet 0 and no owners.
    if (!settlement.found)
        return building;
    building.hasSettlement = true;
    building.sheet = settlement.sheet;
    building.settlementName = UpperCaseEs(settlement.description);
    building.owners = settlementOwners(dm, settlement.building, settlement.sheet);
    return building;
}

} // namespace

QList<PlannedBuilding> planMonth(data::TDM1 &dm, const QStringList &chosen)
{
    QStringList wanted;
    // Codes are trimmed and kept once: {" 12", "12 ", "7"} becomes {"12", "7"}.
    for (const QString &code : chosen)
        if (!wanted.contains(code.trimmed()))
            wanted.append(code.trimmed());
    // Asked before the loop: the list of codes empties as they are found.
    const bool everyBuilding = wanted.isEmpty();
    QList<PlannedBuilding> month;
    for (const data::BuildingEntry &entry : data::listBuildings(dm.Edificios)) {
        // removeOne takes each found code out of wanted, so what is left afterwards is the codes
        // the list lacks; the order follows the building list, not chosen.
        if (everyBuilding || wanted.removeOne(entry.code))
            month.append(plan(dm, entry));
    }
    // Such a code becomes a PlannedBuilding holding only its code, with listed false.
    for (const QString &code : wanted)
        month.append({code});
    // Switched off once, after every settlement lookup, so the plan leaves CtaEdificio unfiltered.
    dm.CtaEdificio.setFiltered(false);
    return month;
}

DiskState readDiskState(const QString &workFolder, const PlannedBuilding &building)
{
    DiskState state;
    state.owners = int(building.owners.size());
    // Without a usable settlement name there is no folder to read: only the owner count is filled.
    if (!building.hasSettlement || !output::isUsableSettlementName(building.settlementName))
        return state;
    const QString folder = output::settlementFolder(workFolder, building.code.toInt(), building.settlementName);
    const auto documentPath = [&](int owner) { return output::documentPath(folder, building.settlementName, owner); };
    for (const qint32 owner : building.owners)
        state.documents += QFileInfo(documentPath(owner)).isFile() ? 1 : 0;

    const Result<mail::sendjournal::Journal> journal = mail::sendjournal::read(folder);
    // An unreadable journal leaves the sent counters at zero but keeps the documents already
    // counted.
    if (!journal) {
        state.problem = journal.error();
        return state;
    }
    state.problem = mail::sendjournal::unreadableText(folder, journal.value());
    const auto sent = mail::sendjournal::sentOwners(journal.value(), documentPath);
    using mail::sendjournal::SentState;
    for (const qint32 owner : building.owners) {
        // Each owner adds to at most one of the three counters below.
        const SentState s = sent.value(owner).state;
        state.sent += s == SentState::Sent ? 1 : 0;
        state.changedSinceSent += s == SentState::DocumentChanged ? 1 : 0;
        state.possiblyDelivered += s == SentState::PossiblyDelivered ? 1 : 0;
    }
    return state;
}

} // namespace irvalta::month

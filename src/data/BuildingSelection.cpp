/*
 * Finds the buildings offered for selection and one building's latest settlement, moving the
 * cursors of Edificio.DB, CtaEdificio.DB and IrvaMailer.db as it goes. showListedBuilding looks
 * the code up in listBuildings and passes the match to showBuildingSettlement.
 * showBuildingSettlement filters the settlement table through findLastSettlement, positions the
 * building table for countExpenseColumns and then looks up the slip template.
 */
#include "data/BuildingSelection.h"

#include "data/OfficeFolder.h"
#include "data/Table.h"
#include "util/Utilidades.h"

namespace irvalta::data {

bool isListedBuilding(const QString &name, qint32 code)
{
    return !name.trimmed().isEmpty() && code > 0 && !name.startsWith(u'@');
}

bool getsSlipTemplateRow(const QString &name, qint32 code)
{
    return !name.isEmpty() && code > 0 && !name.startsWith(u'@');
}

QList<BuildingEntry> listBuildings(Table &edificios)
{
    QList<BuildingEntry> buildings;
    // This walks the whole table, so the building table's cursor ends past its last row.
    for (edificios.first(); !edificios.eof(); edificios.next()) {
        const QString name = edificios.asText(QStringLiteral("NOMBRE"));
        const qint32 code = edificios.asInteger(QStringLiteral("COD"));
        if (isListedBuilding(name, code))
            buildings.append({name, QString::number(code)});
    }
    return buildings;
}

QString lastSettlementFilter(const QString &buildingCode)
{
    // The code goes into the filter text as given: "12" gives "(Edificio = 12) and (CUENTA = 0)".
    return QStringLiteral("(Edificio = ") + buildingCode + QStringLiteral(") and (CUENTA = 0)");
}

LastSettlement findLastSettlement(Table &ctaEdificio, const QString &buildingCode)
{
    ctaEdificio.setFilter(lastSettlementFilter(buildingCode));
    ctaEdificio.setFiltered(true);
    // The fields are read only after isEmpty confirms that the filtered table has a row to stand
    // on.
    ctaEdificio.last();
    LastSettlement settlement;
    if (ctaEdificio.isEmpty())
        return settlement;
    settlement.found = true;
    settlement.building = ctaEdificio.asInteger(QStringLiteral("EDIFICIO"));
    settlement.sheet = ctaEdificio.asInteger(QStringLiteral("PLANILLA"));
    settlement.dueDate = ctaEdificio.asDate(QStringLiteral("VENCE"));
    settlement.secondDueDate = ctaEdificio.asDate(QStringLiteral("VENCE2"));
    settlement.description = ctaEdificio.asText(QStringLiteral("DESCRIPCIO"));
    return settlement;
}

int countExpenseColumns(const Table &edificios)
{
    int count = 0;
    // count is the highest captioned column, not how many have captions: captions on COL1 and COL3
    // alone give 3.
    for (int n = 1; n <= 5; ++n) {
        if (!edificios.asText(QStringLiteral("COL") + QString::number(n)).isEmpty())
            count = n;
    }
    return count;
}

QString lookUpSlipTemplatePath(Table &irvaMailer, const QString &buildingCode)
{
    bool isNumber = false;
    const int code = buildingCode.toInt(&isNumber);
    // A code that is not a number gets an empty path, and the cursor does not move.
    if (!isNumber || !irvaMailer.findKey({QVariant(code)}))
        return {};
    return irvaMailer.asText(QStringLiteral("BOLETA"));
}

QString lookUpSlipTemplateFile(Table &irvaMailer, const ShownSettlement &shown)
{
    return slipTemplateFile(shown.officeFolder, shown.standardTemplatesFolder,
                            lookUpSlipTemplatePath(irvaMailer, shown.buildingCode));
}

SelectionResult showBuildingSettlement(Table &edificios, Table &ctaEdificio, Table &irvaMailer,
                                       const BuildingEntry &building, ShownSettlement &shown)
{
    // These three values are set even when no settlement is found.
    shown.buildingCode = building.code;
    shown.buildingTitle = building.name;
    shown.buildingName = UpperCaseEs(building.name);
    const LastSettlement settlement = findLastSettlement(ctaEdificio, building.code);
    shown.found = settlement.found;
    if (!settlement.found)
        return SelectionResult::NoSettlement;
    shown.name = UpperCaseEs(settlement.description);
    shown.dueDate = settlement.dueDate;
    shown.secondDueDate = settlement.secondDueDate;
    shown.sheet = settlement.sheet;
    shown.building = settlement.building;
    // The pages read the selected building's row where this leaves it; a
    // building missing from Edificio.DB has no captioned column.
    shown.expenseColumnCount = edificios.findKey({QVariant(settlement.building)}) ? countExpenseColumns(edificios) : 0;
    // Reads shown.officeFolder and shown.standardTemplatesFolder, which must be set before this
    // call.
    shown.slipTemplatePath = lookUpSlipTemplateFile(irvaMailer, shown);
    return SelectionResult::Shown;
}

SelectionResult showListedBuilding(Table &edificios, Table &ctaEdificio, Table &irvaMailer, const QString &code,
                                   ShownSettlement &shown)
{
    for (const BuildingEntry &building : listBuildings(edificios)) {
        // Codes are compared as text, so "07" does not find building 7.
        if (building.code == code)
            return showBuildingSettlement(edificios, ctaEdificio, irvaMailer, building, shown);
    }
    return SelectionResult::NotListed;
}

} // namespace irvalta::data

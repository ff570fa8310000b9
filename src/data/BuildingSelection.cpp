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
    return QStringLiteral("(Edificio = ") + buildingCode + QStringLiteral(") and (CUENTA = 0)");
}

LastSettlement findLastSettlement(Table &ctaEdificio, const QString &buildingCode)
{
    ctaEdificio.setFilter(lastSettlementFilter(buildingCode));
    ctaEdificio.setFiltered(true);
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
    if (!isNumber || !irvaMailer.findKey({QVariant(code)}))
        return {};
    return irvaMailer.asText(QStringLiteral("BOLETA"));
}

QString lookUpSlipTemplateFile(Table &irvaMailer, const MainState &state)
{
    return slipTemplateFile(state.OfficeFolder, state.StandardTemplatesFolder,
                            lookUpSlipTemplatePath(irvaMailer, state.selectedBuildingCode()));
}

void listBuildingsInto(Table &edificios, MainState &state)
{
    state.BuildingNames.clear();
    state.BuildingCodes.clear();
    for (const BuildingEntry &entry : listBuildings(edificios)) {
        state.BuildingNames.append(entry.name);
        state.BuildingCodes.append(entry.code);
    }
    state.BuildingIndex = state.BuildingNames.isEmpty() ? -1 : 0;
}

SelectionResult showBuildingSettlement(Table &edificios, Table &ctaEdificio, Table &irvaMailer, MainState &state)
{
    if (state.BuildingIndex < 0 || state.BuildingIndex >= state.BuildingNames.size())
        return SelectionResult::NothingListed;
    state.BuildingName = UpperCaseEs(state.BuildingNames.at(state.BuildingIndex));
    const LastSettlement settlement = findLastSettlement(ctaEdificio, state.selectedBuildingCode());
    state.SettlementFound = settlement.found;
    if (!settlement.found)
        return SelectionResult::NoSettlement;
    state.SettlementName = UpperCaseEs(settlement.description);
    state.SelectedDueDate = settlement.dueDate;
    state.SecondDueDate = settlement.secondDueDate;
    state.SelectedSheet = settlement.sheet;
    state.SelectedBuilding = settlement.building;
    // The pages read the selected building's row where this leaves it; a
    // building missing from Edificio.DB has no captioned column.
    state.ExpenseColumnCount = edificios.findKey({QVariant(settlement.building)}) ? countExpenseColumns(edificios) : 0;
    state.SlipTemplatePath = lookUpSlipTemplateFile(irvaMailer, state);
    return SelectionResult::Shown;
}

} // namespace irvalta::data

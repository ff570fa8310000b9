#pragma once

#include "data/MainState.h"

#include <QList>
#include <QString>

namespace irvalta::data {

class Table;

// Choosing a building and showing its latest settlement, without a window:
// the main window, the command line and the tests share this.

struct BuildingEntry {
    QString name; // NOMBRE as stored, blanks kept
    QString code; // COD as text
};

// A building row is offered for selection when its name, trimmed, is not
// empty and does not start with "@", and its code is positive.
bool isListedBuilding(const QString &name, qint32 code);
// A building gets a slip-template row on the same terms, except that its
// name is not trimmed first (a name of blanks qualifies).
bool getsSlipTemplateRow(const QString &name, qint32 code);

// The listed buildings of Edificio.DB in primary-key order.
QList<BuildingEntry> listBuildings(Table &edificios);

// The settlement table's filter for a building's ordinary account (CUENTA 0).
QString lastSettlementFilter(const QString &buildingCode);

struct LastSettlement {
    bool found = false;
    qint32 building = 0;        // EDIFICIO
    qint32 sheet = 0;           // PLANILLA
    double dueDate = 0.0;       // VENCE
    double secondDueDate = 0.0; // VENCE2
    QString description;        // DESCRIPCIO as stored
};

// Filters CtaEdificio.DB to the building's ordinary account and moves to its
// last row, the highest sheet: the latest settlement. The filter stays on and
// the table on that row, where the pages expect the selected settlement.
LastSettlement findLastSettlement(Table &ctaEdificio, const QString &buildingCode);

// The number of the highest of COL1 ... COL5 of the building table's current
// row that has a caption (blanks count as a caption); 0 when none has.
int countExpenseColumns(const Table &edificios);

// BOLETA of the slip-template row of the building; empty when it has none.
// Moves IrvaMailer.db's cursor to that row when there is one.
QString lookUpSlipTemplatePath(Table &irvaMailer, const QString &buildingCode);
// The file of the selected building's slip template: its BOLETA as
// slipTemplateFile() finds it from the state's office folders (OfficeFolder.h);
// empty when none is assigned.
QString lookUpSlipTemplateFile(Table &irvaMailer, const MainState &state);

// Fills the state's building list from Edificio.DB and selects the first
// entry (none when nothing is listed).
void listBuildingsInto(Table &edificios, MainState &state);

enum class SelectionResult {
    NothingListed, // no building to show; nothing changed
    NoSettlement,  // the building's ordinary account has no settlement
    Shown,
};

// Shows the selected building's latest settlement in the state: the building
// name upper-cased, and when a settlement exists its name upper-cased,
// building, sheet, due dates, expense column count and slip template. Without
// a settlement the other values keep what they held. Positions Edificio.DB
// on the selected building.
SelectionResult showBuildingSettlement(Table &edificios, Table &ctaEdificio, Table &irvaMailer, MainState &state);

} // namespace irvalta::data

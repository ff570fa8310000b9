#pragma once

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

// The building chosen and its latest settlement, as the window or the command
// line shows them: what the document run, the pages, the slip filling and the
// sending run read. Made by showBuildingSettlement; a run is given a copy.
struct ShownSettlement {
    QString buildingCode;  // COD of the chosen building, as text
    QString buildingTitle; // NOMBRE as stored, as the drop-down lists it
    QString buildingName;  // upper-cased, as shown

    // `name` is the upper-cased DESCRIPCIO as shown (output folders and file
    // names are made from it); `found` is false after a building without
    // settlement.
    bool found = false;
    QString name;
    qint32 building = 0;        // EDIFICIO
    qint32 sheet = 0;           // PLANILLA
    double dueDate = 0.0;       // VENCE, days since 30/12/1899
    double secondDueDate = 0.0; // VENCE2
    int expenseColumnCount = 0; // 0 to 5: the highest captioned expense column
    QString slipTemplatePath;   // empty when the building has none assigned; else absolute

    // Where the office's relative paths are taken from (OfficeFolders::working;
    // empty: the current folder) and the standard slip templates' folder
    // (OfficeFolder.h).
    QString officeFolder;
    QString standardTemplatesFolder;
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
// The file of the shown building's slip template: its BOLETA as
// slipTemplateFile() finds it from the shown office folders (OfficeFolder.h);
// empty when none is assigned.
QString lookUpSlipTemplateFile(Table &irvaMailer, const ShownSettlement &shown);

enum class SelectionResult {
    NotListed,    // no listed building has that code; nothing changed
    NoSettlement, // the building's ordinary account has no settlement
    Shown,
};

// Shows the building's latest settlement: the building's code, title and
// name upper-cased, and when a settlement exists its name upper-cased,
// building, sheet, due dates, expense column count and slip template. Without
// a settlement the other values keep what they held. Positions Edificio.DB
// on the building.
SelectionResult showBuildingSettlement(Table &edificios, Table &ctaEdificio, Table &irvaMailer,
                                       const BuildingEntry &building, ShownSettlement &shown);
// The same for the listed building whose code is `code`, as the command
// line and the office's month choose it.
SelectionResult showListedBuilding(Table &edificios, Table &ctaEdificio, Table &irvaMailer, const QString &code,
                                   ShownSettlement &shown);

} // namespace irvalta::data

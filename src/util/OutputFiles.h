#pragma once

#include <QString>

namespace irvalta::output {

// Where the owners' documents of a settlement go, under the folder the
// building folders are made in (the program's folder):
//
//   <work folder>/<EDIFICIO>/<settlement>/Expensas <settlement>-<owner>.pdf
//   <work folder>/<EDIFICIO>/<settlement>/Adjuntos/
//
// <settlement> is the settlement name as shown, through portableFileName. The
// document run writes there and the sending run reads from there.

// The building folder, with the final separator.
QString buildingFolder(const QString &workFolder, int buildingCode);
// The settlement folder, with the final separator.
QString settlementFolder(const QString &workFolder, int buildingCode, const QString &settlementName);
// "Adjuntos/" inside a settlement folder.
QString attachmentsFolder(const QString &settlementFolder);
// "Expensas <settlement>-<owner>.pdf"
QString documentName(const QString &settlementName, int ownerCode);
QString documentPath(const QString &settlementFolder, const QString &settlementName, int ownerCode);

// Whether the cleaned name makes a folder of its own inside the building
// folder: not empty and not made only of dots ("." is the building folder
// itself, ".." the folder above it).
bool isUsableSettlementName(const QString &settlementName);

} // namespace irvalta::output

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::month {

// One building of the month as the tables have it before anything is made.
struct PlannedBuilding {
    QString code{};
    QString name{};      // as listed, blanks kept; empty when not listed
    bool listed = false; // false: a code asked for that the building list does not have
    bool hasSettlement = false;
    qint32 sheet = 0;         // PLANILLA of the latest settlement
    QString settlementName{}; // upper-cased DESCRIPCIO: the folder and file names are made of it
    QList<qint32> owners{};   // the settlement's owners found in Propieta.DB, in row order
};

// The buildings of the month in the building list's order: every listed
// building when `chosen` is empty, else those whose code it names (each once;
// a code the list does not have comes last, not listed). Leaves the
// settlement tables unfiltered.
QList<PlannedBuilding> planMonth(data::TDM1 &dm, const QStringList &chosen = {});

// What a settlement folder holds for its owners, read from the disk only:
// right after a restart and after runs of another process.
struct DiskState {
    int owners = 0;            // the settlement's owners
    int documents = 0;         // of them, those whose PDF is in the folder
    int sent = 0;              // those the send journal has as sent with the PDF as it is now
    int changedSinceSent = 0;  // sent, but the PDF is another one now (or gone)
    int possiblyDelivered = 0; // the server had the message but never answered
    QString problem;           // why the journal could not be read; empty when it could
};

// The state of the planned building's settlement under `workFolder`.
DiskState readDiskState(const QString &workFolder, const PlannedBuilding &building);

} // namespace irvalta::month

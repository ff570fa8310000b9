#pragma once

#include "util/MailSettings.h"
#include "util/Money.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace irvalta::data {

class Table;

// One account of the settlement whose apportionment page prints: the
// settlement-table row's CUENTA, PLANILLA and EDIFICIO as texts. The account
// is also the entry's key, by which the list is sorted.
struct SettlementAccount {
    QString account;
    QString sheet;
    QString building;
};

// The values the main window keeps for everything that builds or sends an
// owner's document. A plain object: the window owns one and hands it by
// reference to the runs, the pages and the slip filling, and the command line
// owns its own, so none of them needs a window.
struct MainState {
    // The listed buildings: names as stored (untrimmed) and their codes as
    // text, same positions; `BuildingIndex` is the selected entry, -1 when
    // nothing is listed.
    QStringList BuildingNames;
    QStringList BuildingCodes;
    int BuildingIndex = -1;

    // The shown settlement. `SettlementName` is the upper-cased DESCRIPCIO
    // as the window shows it (output folders and file names are made from
    // it); `SettlementFound` is false after a building without settlement.
    QString BuildingName; // upper-cased, as shown
    QString SettlementName;
    bool SettlementFound = false;

    qint32 SelectedBuilding = 0;  // EDIFICIO of the shown settlement
    qint32 SelectedSheet = 0;     // PLANILLA
    double SelectedDueDate = 0.0; // VENCE, days since 30/12/1899
    double SecondDueDate = 0.0;   // VENCE2
    int ExpenseColumnCount = 0;   // 0 to 5: the highest captioned expense column
    QString SlipTemplatePath;     // empty when the building has none assigned; else absolute

    // Where the office's relative paths are taken from (OfficeFolders::working;
    // empty: the current folder) and the standard slip templates' folder
    // (OfficeFolder.h).
    QString OfficeFolder;
    QString StandardTemplatesFolder;

    QList<SettlementAccount> SettlementAccountList;
    int SettlementAccountIndex = 0;

    Money ClosingFundsTotal;
    Money OwnerTotal;
    Money OwnerTotalSecondDue;

    // Left by the slip filling for the payment codes of the owner it filled.
    qint32 BankAgreement = 0; // CONVENIO of the building's bank row; 0 without one
    qint32 UnitNumber = 0;    // PROPIETARI - EDIFICIO * 1000 of the owner's settlement row

    // The template's own dataset on Liquidacion.DB while a designer window
    // has a template loaded; the slip filling then reads the owner code from
    // it. Null otherwise (never during a document run).
    Table *TemplateSettlementDataset = nullptr;

    bool CancelRequested = false;

    // The progress log while a document run composes documents: the
    // pages append their messages through it. Empty outside a run, when the
    // messages have nowhere to go.
    std::function<void(const QString &line)> AppendLog;
    // The log lines of the run that say something of the whole run, not of
    // one owner: each is written once (see pages::appendLogOnce).
    QSet<QString> RunNotices;

    // The settings file's lines as last read or written (key=value), and the
    // six stored mail values (the password in plain: never log or show it).
    QStringList SettingsLines;
    mailsettings::MailSettings Mail;

    QString selectedBuildingCode() const
    {
        return BuildingIndex >= 0 && BuildingIndex < BuildingCodes.size() ? BuildingCodes.at(BuildingIndex) : QString();
    }
};

} // namespace irvalta::data

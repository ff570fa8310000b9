#pragma once

#include "util/Result.h"

#include <QString>

namespace irvalta::data {

// Where one office's files live. The settings files (Irvalta.ini,
// IrvaMailer.dat, Body.dat) are read in `working`; the owners' PDF folders
// and the default tables folder Tablas are made in `besideProgram`.
//
// A copy of the program run from a folder of its own keeps today's layout:
// the settings in the folder it is started from, the PDFs and Tablas beside
// the program file. An installed program's folder (/usr/bin) is not the
// office's, so there both are one per-user office folder: the one the user
// chose in the settings dialog, or ~/.local/share/Irvalta
// (%LOCALAPPDATA%\Irvalta on Windows). `irvalta-cli
// --office DIR` names the folder for one run.
struct OfficeFolders {
    QString working;
    QString besideProgram;
    bool perUser = false; // the per-user office folder: the user may change it
};

// What decides the office folder; runningOffice() fills it for this process.
struct OfficeLookup {
    QString chosen;         // --office DIR; empty: not given
    QString programDir;     // the running program's folder
    QString workingDir;     // the process's current folder
    QString userChoiceFile; // the per-user file that names a folder the user chose
    QString userDefault;    // the per-user folder used when none was chosen
};

// The program is installed when its folder is the bin folder of a prefix
// that holds its desktop entry (share/applications), when the Windows
// installer's uninstaller (Uninstall.exe) is beside it, or when the user
// cannot write into it. (Windows tells a folder of Program Files writable
// to Qt; the uninstaller is what marks it there.)
bool isInstalledProgram(const QString &programDir);

// The office folders for `lookup`: the chosen folder, else the program's
// own layout when it is not installed, else the per-user folder.
OfficeFolders officeFolders(const OfficeLookup &lookup);

// The lookup of this process (QCoreApplication must exist) with `chosen`.
OfficeLookup runningOfficeLookup(const QString &chosen = {});
// officeFolders(runningOfficeLookup(chosen)).
OfficeFolders runningOffice(const QString &chosen = {});

// Where a path that the office names (a slip template of IrvaMailer.db, the
// output folder, the tables folder given on the command line) is: an
// absolute path as it is, a relative one in `officeFolder` (the settings
// folder, OfficeFolders::working), whatever the process's current folder.
// An empty `officeFolder` stands for the current folder.
QString officePath(const QString &officeFolder, const QString &path);

// The folder of the standard slip templates that come with the program:
// share/irvalta/boletas of the prefix when the program is installed there
// (the desktop entry that isInstalledProgram looks for is beside it),
// otherwise the folder Boletas beside the program (the Windows installer's
// layout, and a build's programs).
QString standardTemplatesFolder(const QString &programDir);
// standardTemplatesFolder() of the running program (QCoreApplication must exist).
QString runningStandardTemplatesFolder();

// The file of a slip template the office names: officePath(); when no file
// is there and the path is relative, the standard template of the same file
// name in `standardFolder`, if there is one (so that a new office's tables
// that name a standard template print with it before anything is copied).
// Empty for an empty path.
QString slipTemplateFile(const QString &officeFolder, const QString &standardFolder, const QString &path);

// Keeps `folder` as the user's office folder in `userChoiceFile`; fails
// when the file cannot be written.
Status setUserOfficeFolder(const QString &userChoiceFile, const QString &folder);

// Makes the office folder when it is not there yet (a first start); fails
// when it cannot be made.
Status makeOfficeFolder(const OfficeFolders &office);

} // namespace irvalta::data

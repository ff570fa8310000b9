/*
 * Decides where an office's files live and resolves the paths an office names. officeFolders
 * picks, in order, the folder given with --office, the program's own layout when it is not
 * installed, or the per-user folder read from the choice file, else its default.
 * runningOfficeLookup fills that lookup from the running process, so QCoreApplication must exist
 * first. officePath and slipTemplateFile resolve relative names against the working folder, the
 * latter falling back to the standard templates folder. setUserOfficeFolder writes the choice that
 * userChosenFolder reads back.
 */
#include "data/OfficeFolder.h"

#include "data/ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace irvalta::data {

namespace {

// The desktop entry that the package installs beside the programs' bin folder.
constexpr const char *kDesktopEntry = "../share/applications/ar.irvalta.Irvalta.desktop";
// The standard slip templates, installed under a prefix and beside the program.
constexpr const char *kPrefixTemplates = "../share/irvalta/boletas";
constexpr const char *kBesideTemplates = "Boletas";
// The uninstaller that the Windows installer puts beside the programs.
constexpr const char *kUninstaller = "Uninstall.exe";

const QString kChoiceSection = QStringLiteral("Oficina");
const QString kChoiceKey = QStringLiteral("Carpeta");

QString absolute(const QString &base, const QString &folder)
{
    // absoluteFilePath keeps an absolute folder as it is and joins a relative one to base;
    // cleanPath then drops "." and "..", so "a/../b" from "/o" gives "/o/b".
    return QDir::cleanPath(QDir(base).absoluteFilePath(folder));
}

// The folder the user chose, absolute (a relative one is taken from the
// choice file's folder); empty when none was chosen.
QString userChosenFolder(const OfficeLookup &lookup)
{
    if (lookup.userChoiceFile.isEmpty())
        return {};
    const std::optional<QString> folder = readProgramSetting(lookup.userChoiceFile, kChoiceSection, kChoiceKey);
    // A missing setting and an empty value both count as no choice, so the caller falls back to
    // the default folder.
    if (!folder || folder->isEmpty())
        return {};
    return absolute(QFileInfo(lookup.userChoiceFile).path(), *folder);
}

bool installedUnderPrefix(const QString &programDir)
{
    return QFileInfo::exists(QDir(programDir).filePath(QLatin1String(kDesktopEntry)));
}

} // namespace

bool isInstalledProgram(const QString &programDir)
{
    const QFileInfo folder(programDir);
    const QDir dir(programDir);
    // A folder that cannot be written, including one that does not exist, counts as installed.
    return installedUnderPrefix(programDir) || QFileInfo::exists(dir.filePath(QLatin1String(kUninstaller)))
        || !folder.isWritable();
}

QString officePath(const QString &officeFolder, const QString &path)
{
    if (path.isEmpty())
        return {};
    return absolute(officeFolder.isEmpty() ? QDir::currentPath() : officeFolder, path);
}

QString standardTemplatesFolder(const QString &programDir)
{
    const char *folder = installedUnderPrefix(programDir) ? kPrefixTemplates : kBesideTemplates;
    return absolute(programDir, QLatin1String(folder));
}

QString runningStandardTemplatesFolder()
{
    return standardTemplatesFolder(QCoreApplication::applicationDirPath());
}

QString slipTemplateFile(const QString &officeFolder, const QString &standardFolder, const QString &path)
{
    const QString inOffice = officePath(officeFolder, path);
    // The office's path is kept when the file exists there, when the path is absolute, or when no
    // standard folder is known; only a missing relative file falls back.
    if (inOffice.isEmpty() || QFileInfo(inOffice).isFile() || QDir::isAbsolutePath(path) || standardFolder.isEmpty())
        return inOffice;
    // Only the file name is kept, so a missing "Boletas/A.rtf" is looked for as
    // standardFolder/A.rtf.
    const QString standard = QDir(standardFolder).filePath(QFileInfo(path).fileName());
    return QFileInfo(standard).isFile() ? standard : inOffice;
}

OfficeFolders officeFolders(const OfficeLookup &lookup)
{
    if (!lookup.chosen.isEmpty()) {
        const QString folder = absolute(lookup.workingDir, lookup.chosen);
        // An explicit folder serves as both working and beside-program folder and is never
        // per-user, even for an installed program.
        return {folder, folder, false};
    }
    if (!isInstalledProgram(lookup.programDir))
        return {QDir::cleanPath(lookup.workingDir), QDir::cleanPath(lookup.programDir), false};
    QString folder = userChosenFolder(lookup);
    if (folder.isEmpty())
        folder = QDir::cleanPath(lookup.userDefault);
    return {folder, folder, true};
}

OfficeLookup runningOfficeLookup(const QString &chosen)
{
    // Named after the program, not after each executable, so that the window
    // and irvalta-cli share one office.
    const QString program = QStringLiteral("/Irvalta");
    return {chosen, QCoreApplication::applicationDirPath(), QDir::currentPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + program
                + QStringLiteral("/oficina.ini"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + program};
}

OfficeFolders runningOffice(const QString &chosen)
{
    return officeFolders(runningOfficeLookup(chosen));
}

Status setUserOfficeFolder(const QString &userChoiceFile, const QString &folder)
{
    // The choice file's folder is made first; when that fails, nothing is written.
    if (!QDir().mkpath(QFileInfo(userChoiceFile).path()))
        return Failure{QStringLiteral("No se pudo crear la carpeta %1.")
                           .arg(QDir::toNativeSeparators(QFileInfo(userChoiceFile).path()))};
    return writeProgramSetting(userChoiceFile, kChoiceSection, kChoiceKey, QDir::cleanPath(folder));
}

Status makeOfficeFolder(const OfficeFolders &office)
{
    // mkpath also succeeds when the folder already exists, so a start that finds the folder in
    // place returns success.
    if (QDir().mkpath(office.working))
        return {};
    return Failure{
        QStringLiteral("No se pudo crear la carpeta de la oficina %1.").arg(QDir::toNativeSeparators(office.working))};
}

} // namespace irvalta::data

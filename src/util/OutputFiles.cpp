/*
 * Builds the paths of a settlement's documents. Each settlement name goes through
 * portableFileName, so the folder and file names match on every platform. buildingFolder and
 * settlementFolder end with '/', so names are appended to them directly.
 */
#include "util/OutputFiles.h"

#include "util/FileNames.h"

#include <QDir>

namespace irvalta::output {

QString buildingFolder(const QString &workFolder, int buildingCode)
{
    return QDir(workFolder).filePath(QString::number(buildingCode)) + QLatin1Char('/');
}

QString settlementFolder(const QString &workFolder, int buildingCode, const QString &settlementName)
{
    return buildingFolder(workFolder, buildingCode) + portableFileName(settlementName) + QLatin1Char('/');
}

QString attachmentsFolder(const QString &settlementFolder)
{
    return settlementFolder + QStringLiteral("Adjuntos/");
}

QString documentName(const QString &settlementName, int ownerCode)
{
    // For example, settlement "Enero" and owner 7 give "Expensas Enero-7.pdf".
    return QStringLiteral("Expensas ") + portableFileName(settlementName) + QLatin1Char('-')
        + QString::number(ownerCode) + QStringLiteral(".pdf");
}

QString documentPath(const QString &settlementFolder, const QString &settlementName, int ownerCode)
{
    return settlementFolder + documentName(settlementName, ownerCode);
}

bool isUsableSettlementName(const QString &settlementName)
{
    const QString cleaned = portableFileName(settlementName);
    // Returns true at the first character that is not a dot. An empty cleaned name, such as the
    // one from " ..", which portableFileName strips whole, gives false.
    for (const QChar c : cleaned) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

} // namespace irvalta::output

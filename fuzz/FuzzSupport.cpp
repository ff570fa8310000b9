/*
 * Helpers shared by the fuzz targets: scratch files in a per-process temporary folder, and
 * stopping the run when a property fails.
 */
#include "FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace irvalta::fuzz {

QString scratchPath(const QString &fileName)
{
    // Created on the first call and kept for the whole process, so every scratch file shares one
    // folder.
    static const QTemporaryDir folder;
    return folder.filePath(fileName);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken("the scratch file cannot be written");
}

void broken(const char *property)
{
    std::fputs(property, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace irvalta::fuzz

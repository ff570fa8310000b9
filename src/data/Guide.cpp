#include "data/Guide.h"

#include "data/OfficeFolder.h"

#include <QDir>
#include <QFileInfo>

namespace irvalta::data {

namespace {

#ifdef Q_OS_WIN
constexpr const char *kInstalledGuide = "doc/guia/index.html";
#else
constexpr const char *kInstalledGuide = "../share/doc/irvalta/guia/index.html";
#endif
constexpr const char *kBuiltGuide = "docs/guia/index.html";

// The build folder that holds `programDir` (CMake leaves its cache at the
// top of it); empty when the program is not in one.
QString buildFolderOf(const QString &programDir)
{
    QDir folder(programDir);
    do {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return folder.path();
    } while (folder.cdUp());
    return {};
}

} // namespace

QString guideFile(const QString &programDir)
{
    const QString installed = QDir::cleanPath(QDir(programDir).filePath(QLatin1String(kInstalledGuide)));
    if (isInstalledProgram(programDir))
        return installed;
    if (const QString build = buildFolderOf(programDir); !build.isEmpty()) {
        const QString built = QDir(build).filePath(QLatin1String(kBuiltGuide));
        if (QFileInfo(built).isFile())
            return built;
    }
    return installed;
}

} // namespace irvalta::data

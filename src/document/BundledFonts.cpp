/*
 * Registers each .ttf and .otf file of a folder with Qt's font database and counts those accepted;
 * by default the folder is "fonts" beside the executable.
 */
#include "document/BundledFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace irvalta::document {

int loadFontsFrom(const QString &folder)
{
    const QDir dir(folder);
    int loaded = 0;
    // In name order, so that every start registers them alike.
    for (const QString &name :
         dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name))
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0)
            ++loaded;
    // Files Qt rejects are not counted; a missing folder yields 0.
    return loaded;
}

int loadBundledFonts()
{
    return loadFontsFrom(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
}

} // namespace irvalta::document

#pragma once

#include <QString>

namespace irvalta::document {

// The fonts shipped with the program: every .ttf and .otf file in the folder
// "fonts" beside the program file (the Windows installer puts the Liberation
// fonts there, the very files the Linux build finds through fontconfig, so
// that the documents come out the same as on Linux whatever fonts Windows
// has). Registered with Qt for this process; the number registered. Where
// there is no such folder, as in the Debian package, nothing changes.
// Needs a QGuiApplication.
int loadBundledFonts();
// The same for the files of `folder`.
int loadFontsFrom(const QString &folder);

} // namespace irvalta::document

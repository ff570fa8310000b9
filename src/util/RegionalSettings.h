#pragma once

#include <QLocale>

namespace irvalta::regional {

// The regional settings the documents are written with (separators, the
// currency symbol and its pattern, dates): the ones the environment names,
// as the office's desktop session gives them (LANG, LC_ALL, the Windows
// user's settings). A process started where none are named (a scheduler, a
// service, a shell with LANG=C) would write "1,234.56" where the window
// writes "1.234,56", and every PDF of a scheduled run would differ from the
// window's: there the office's own, Argentine Spanish, are used instead.
QLocale documentLocale(const QLocale &system = QLocale::system());

// documentLocale() made the default every number text of the program is
// written with; the two programs call it once at start.
void useDocumentLocale();

} // namespace irvalta::regional

#pragma once

#include <QString>
#include <functional>

namespace irvalta {

// Small text, file and address helpers shared by the whole program. Texts
// are Windows-1252: every character compared here is a byte of that page.

// ASCII letters and á é í ó ú ü ñ to capitals; any other character
// (à, ç, ...) is left alone.
QString UpperCaseEs(const QString &text);
// Zeros in front up to `length` characters; a longer text is never cut.
QString PadLeftZeros(const QString &text, int length);
// Leaves out " * / : < > ? | and keeps everything else (the backslash too).
QString CleanFileName(const QString &text);

// File attribute letters, in this order: A archive, C compressed,
// D directory, H hidden, R read-only, S system. On this platform a file is
// read-only when its owner may not write it, hidden when its name starts with
// a dot, and a directory when it is one; A, C and S do not exist. The text is
// empty when the attributes cannot be read or none is set.
QString fileAttributeLetters(const QString &path);
// Whether the file has the attribute `letter` (any case).
bool FileAttributeText(const QString &path, QChar letter, QString *letters = nullptr);
// Gives back the attributes of `letters`, never the read-only mark. Hidden
// and directory follow from the name and the kind of file here, so nothing
// needs restoring for them; the owner's write permission is given back.
void RestoreFileAttributes(const QString &path, const QString &letters);

// Asks a yes/no question; true means yes.
using AskYesNo = std::function<bool(const QString &question)>;

// Whether an existing output file must not be written: read-only and the
// user would not clear the mark, or held by another program.
bool FileInUse(const QString &path, const AskYesNo &ask);

bool ValidMailChars(const QString &text);
bool ValidMailAddress(const QString &text);
// Addresses separated by ";" with no blanks; empty is invalid.
bool ValidMailList(const QString &text);

// Case changes by the ASCII rule, as the office's program makes them: only
// the letters a to z (A to Z) change; accented letters keep their form
// (dieciséis becomes DIECISéIS).
QString upperCaseAscii(QString text);
QString lowerCaseAscii(QString text);

} // namespace irvalta

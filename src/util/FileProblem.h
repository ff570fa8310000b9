#pragma once

#include <QString>

namespace irvalta {

// Why a file could not be written or read, in Spanish, for the message the
// user reads after the file's name. `systemError` is the errno of the call
// that failed (0 when unknown); what the file system shows now fills in when
// it says nothing useful. Qt's own texts are in English, so they are never
// shown as they are.
QString fileProblem(const QString &path, int systemError);

// The same for a file that could not be opened or read.
QString readProblem(const QString &path, int systemError);

// Why an existing file cannot be replaced, or nothing: a folder in its
// place, a read-only file, a file another program holds locked.
QString replaceBlockage(const QString &path);

} // namespace irvalta

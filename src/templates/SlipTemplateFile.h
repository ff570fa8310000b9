#pragma once

#include "templates/SlipTemplate.h"
#include "util/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace irvalta::templates {

// Reading and writing slip template files (".QR2"): a UTF-8 JSON document,
// described in docs/slip-template.md.

// Files larger than this are refused before they are parsed.
inline constexpr qint64 kMaxTemplateFileSize = 32 * 1024 * 1024;

// The template in `path`. A failure is a Spanish message naming the file,
// such as
//   El archivo C:\Boletas\x.QR2 no es una boleta válida: la banda 1 (detalle): falta "height".
// or, when there is no file, "No se encuentró el archivo " and the path.
Result<SlipTemplate> loadTemplate(const QString &path);

// Templates loaded again and again: the document run loads the building's
// template for every owner, so that a template changed in the meantime shows
// at the next owner. A file whose bytes are those it had at its last load
// here is not parsed again. Messages as loadTemplate's.
class TemplateFiles {
public:
    Result<SlipTemplate> load(const QString &path);

private:
    QHash<QString, std::pair<QByteArray, SlipTemplate>> m_parsed; // by path, as last loaded
};

// The same from the file's bytes; a failure is the text after the colon of
// the message above, without the file.
Result<SlipTemplate> parseTemplate(const QByteArray &bytes);

// The document of a sound template (check() passes); parseTemplate gives the
// same template back. Properties left at their defaults are not written.
QByteArray serializeTemplate(const SlipTemplate &slipTemplate);

// Writes the template whole to a temporary file beside `path` and renames it
// over `path`: the old file stays as it was until the new one is complete.
// A template that check() refuses is not written. A failure is a Spanish
// message naming the file.
Status saveTemplate(const SlipTemplate &slipTemplate, const QString &path);

// The template assigned to a building, before it is opened: a path is set
// and names a file. A failure is the message the user is shown.
Status checkAssignedTemplate(const QString &path);

} // namespace irvalta::templates

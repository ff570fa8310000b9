#pragma once

#include <QString>

// Messages that more than one part of the program shows, kept in one place so
// they read the same wherever they appear. The texts are the office's own,
// spelling included.
namespace irvalta::messages {

// A file that should be there and is not.
inline QString fileNotFound(const QString &path)
{
    return QStringLiteral("No se encuentró el archivo ") + path;
}

// The building has no slip template assigned.
inline QString noSlipTemplate()
{
    return QStringLiteral("Falta definir el modelo de recibo a utilizar.");
}

// Irvalta.ini cannot be read or written.
inline QString configFileProblem()
{
    return QStringLiteral("Hubo un problema con el archivo de configuración.");
}

// After a start-up failure.
inline QString programWillClose()
{
    return QStringLiteral("El programa se cerrará.");
}

// No settlement to show.
inline QString noData()
{
    return QStringLiteral("No hay datos");
}

// The test message could not be sent.
inline QString invalidMail()
{
    return QStringLiteral("Mail no válido");
}

// The status line when a run ends well.
inline QString finished()
{
    return QStringLiteral("Terminado.");
}

// An edit of a slip template that needs a band when there is none.
inline QString slipHasNoBands()
{
    return QStringLiteral("la boleta no tiene bandas: agregue una primero");
}

// Why a filter or an expression does not parse.
inline QString unclosedText()
{
    return QStringLiteral("texto sin cerrar");
}

inline QString badNumber()
{
    return QStringLiteral("número mal escrito");
}

} // namespace irvalta::messages

/*
 * Turns a failed write or read into a Spanish reason. For writes it checks what stands at the path
 * first, then the errno table, then the parent folder as the file system shows it now, and ends
 * with the bare error number. Reads follow the same order with their own texts.
 */
#include "util/FileProblem.h"

#include <QFileInfo>

#include <cerrno>

namespace irvalta {

namespace {

// Empty for any errno without a text, 0 included, which sends fileProblem on to look at the disk
// itself. EDQUOT and ETXTBSY are listed only where the system defines them.
QString fromErrno(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("el disco está lleno");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("se agotó el espacio asignado en el disco");
#endif
    case EFBIG:
        return QStringLiteral("el archivo supera el tamaño máximo que admite el disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("sin permiso para escribirlo");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case EISDIR:
        return QStringLiteral("en su lugar hay una carpeta con ese nombre");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta donde va no existe");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("otro programa lo tiene abierto");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    default:
        return {};
    }
}

} // namespace

QString replaceBlockage(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("en su lugar hay una carpeta con ese nombre");
    // Only the owner's write bit is tested, and a path that does not exist gives no blockage.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return QStringLiteral("está marcado como de solo lectura");
    return {};
}

QString fileProblem(const QString &path, int systemError)
{
    // A folder or a read-only file at the path wins over the errno, whatever the failing call
    // reported.
    if (const QString blocked = replaceBlockage(path); !blocked.isEmpty())
        return blocked;
    if (const QString known = fromErrno(systemError); !known.isEmpty())
        return known;
    // The errno gave no known text, so the parent folder's state picks the reason: for example,
    // systemError 0 with a missing folder gives "la carpeta donde va no existe".
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la carpeta donde va no existe");
    if (!folder.isWritable())
        return QStringLiteral("no hay permiso para escribir en la carpeta %1").arg(folder.filePath());
    return systemError != 0 ? QStringLiteral("error del sistema número %1").arg(systemError)
                            : QStringLiteral("error desconocido del sistema");
}

QString readProblem(const QString &path, int systemError)
{
    const QFileInfo info(path);
    // This is checked before the errno, so a folder at the path is always reported as a folder.
    if (info.isDir())
        return QStringLiteral("es una carpeta, no un archivo");
    switch (systemError) {
    case EACCES:
    case EPERM:
        return QStringLiteral("sin permiso para leerlo");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("no existe");
    case EIO:
        return QStringLiteral("error de lectura en el disco");
    case EBUSY:
        return QStringLiteral("otro programa lo tiene bloqueado");
    default:
        break;
    }
    if (!info.exists())
        return QStringLiteral("no existe");
    if (!info.isReadable())
        return QStringLiteral("sin permiso para leerlo");
    return systemError != 0 ? QStringLiteral("error del sistema número %1").arg(systemError)
                            : QStringLiteral("error desconocido del sistema");
}

} // namespace irvalta

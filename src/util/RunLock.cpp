/*
 * Claims a settlement folder by taking the system's exclusive lock on a lock file there and
 * writing the holder's process number and start time into it. A per-process registry of weak
 * pointers lets RunLock values in one process share one open file, which keeps the lock until the
 * last of them is gone.
 */
#include "util/RunLock.h"

#include "util/FileProblem.h"
#include "util/PlatformFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>

namespace irvalta {

namespace {

QString holderNote()
{
    // The note is the process number, a tab and the local ISO time, ending in CR LF; holderText
    // splits it back on the tab.
    return QStringLiteral("%1\t%2\r\n")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate));
}

// "el proceso 4711, que empezó el 13/12/2026 a las 17:40:01", from the note.
QString holderText(const QByteArray &note)
{
    const QList<QByteArray> fields = note.trimmed().split('\t');
    const QDateTime since = fields.size() > 1 ? QDateTime::fromString(QString::fromLatin1(fields[1]), Qt::ISODate)
                                              : QDateTime();
    if (fields.isEmpty() || fields[0].isEmpty() || !since.isValid())
        return QStringLiteral("otro proceso");
    return QStringLiteral("el proceso %1, que empezó el %2 a las %3")
        .arg(QString::fromLatin1(fields[0]), since.toString(QStringLiteral("dd/MM/yyyy")),
             since.toString(QStringLiteral("HH:mm:ss")));
}

struct Registry {
    QMutex mutex;
    // These are weak pointers, so the registry alone never keeps a lock alive; an expired entry
    // fails lock() and the next take replaces it.
    QHash<QString, std::weak_ptr<void>> held;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

struct RunLock::Held {
    QFile file;
};

QString RunLock::fileName()
{
    return QStringLiteral("Irvalta.lock");
}

Result<RunLock> RunLock::take(const QString &folder)
{
    const QString path = QDir(folder).absoluteFilePath(fileName());
    Registry &r = registry();
    // The mutex stays held through open and lock, so two threads of one process cannot both open
    // the file and refuse each other.
    QMutexLocker locker(&r.mutex);
    if (auto shared = std::static_pointer_cast<Held>(r.held.value(path).lock()))
        return RunLock(std::move(shared));

    auto held = std::make_shared<Held>();
    held->file.setFileName(path);
    errno = 0;
    if (!held->file.open(QIODevice::ReadWrite))
        return Failure{QStringLiteral("No se puede reservar la carpeta %1 para esta tarea: %2.")
                           .arg(QDir::toNativeSeparators(folder), fileProblem(path, errno))};
    if (!platform::lockExclusively(held->file.handle())) {
        return Failure{QStringLiteral("Los informes de esta liquidación ya se están creando o enviando en otra "
                                      "ventana o tarea (%1). Espere a que termine e intente de nuevo. Carpeta: %2")
                           .arg(holderText(held->file.readAll()), QDir::toNativeSeparators(folder))};
    }
    // The old note is cleared only once the lock is held, so a run refused above still reads the
    // holder's note intact.
    const QByteArray note = holderNote().toLatin1();
    held->file.resize(0);
    held->file.write(note);
    held->file.flush();
    r.held.insert(path, held);
    return RunLock(std::move(held));
}

} // namespace irvalta

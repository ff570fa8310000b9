/*
 * Character-by-character helpers for case, padding, file names and mail addresses. Also holds the
 * check that decides whether an existing output file may be overwritten: it reads the read-only
 * mark, may ask to clear it, and then asks the platform whether another program holds the file.
 */
#include "Utilidades.h"

#include "util/PlatformFiles.h"

#include <QFile>
#include <QFileInfo>

namespace irvalta {

QString UpperCaseEs(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - 32);
        else if (u == u'á' || u == u'é' || u == u'í' || u == u'ó' || u == u'ú' || u == u'ü' || u == u'ñ')
            c = QChar(u - 32); // the Latin-1 capitals stand 32 below
    }
    return result;
}

QString PadLeftZeros(const QString &text, int length)
{
    // For example, "42" with length 5 gives "00042", while "123456" with length 5 stays as it is.
    if (text.size() >= length)
        return text;
    return QString(length - text.size(), QLatin1Char('0')) + text;
}

QString CleanFileName(const QString &text)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?|");
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!forbidden.contains(c))
            result += c;
    return result;
}

QString fileAttributeLetters(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QString letters;
    // Letters are added in the order D, H, R, so a read-only dot-file gives "HR".
    if (info.isDir())
        letters += QLatin1Char('D');
    if (info.fileName().startsWith(QLatin1Char('.')))
        letters += QLatin1Char('H');
    if (!(info.permissions() & QFileDevice::WriteOwner))
        letters += QLatin1Char('R');
    return letters;
}

bool FileAttributeText(const QString &path, QChar letter, QString *letters)
{
    const QString found = fileAttributeLetters(path);
    if (letters)
        *letters = found;
    return found.contains(letter, Qt::CaseInsensitive);
}

void RestoreFileAttributes(const QString &path, const QString &letters)
{
    Q_UNUSED(letters);
    // Adds the owner's write bit to whatever permissions the file has now; the letters are not
    // read.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

bool FileInUse(const QString &path, const AskYesNo &ask)
{
    QString letters;
    if (FileAttributeText(path, QLatin1Char('R'), &letters)) {
        // The file may have gone since the attributes were read; a missing file is not in use.
        if (!QFileInfo::exists(path))
            return false;
        const QString question =
            QFileInfo(path).fileName()
            + QStringLiteral(
                " está marcado como archivo de SOLO-LECTURA.\r\n¿Desea quitar la bandera de SOLO-LECTURA?");
        // With no asker, or when the answer is no, the read-only file stays as it is and counts as
        // in use.
        if (!ask || !ask(question))
            return true;
    }
    // This is also reached when the file was not read-only; there the owner may already write, so
    // the call changes nothing.
    RestoreFileAttributes(path, letters);
    return platform::heldByAnother(path);
}

bool ValidMailChars(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == u'.' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

bool ValidMailAddress(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    // The domain needs at least five characters, and its first dot needs at least two characters
    // after it: "bc.de" passes, "bcd.e" fails.
    if (local.isEmpty() || domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 > domain.size() - 2)
        return false;
    // A second @ falls into the domain and fails here, since @ is not an allowed character.
    return ValidMailChars(local) && ValidMailChars(domain);
}

bool ValidMailList(const QString &text)
{
    if (text.isEmpty())
        return false;
    QString rest = text;
    qsizetype semicolon;
    while ((semicolon = rest.indexOf(QLatin1Char(';'))) >= 0) {
        if (!ValidMailAddress(rest.left(semicolon)))
            return false;
        // Each part before a semicolon must itself be an address, so "a;;b" or a trailing ";"
        // fails on the empty part.
        rest = rest.mid(semicolon + 1);
    }
    return ValidMailAddress(rest);
}

QString upperCaseAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

QString lowerCaseAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

} // namespace irvalta

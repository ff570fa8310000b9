/*
 * Reads and writes the key=value settings file and the message template as text lines through
 * textfile. LoadSettings keeps the lines it read and copies the known keys, deciphering PASS.
 * settingsFileLines builds the six lines that writeSettingsFile stores with owner-only rights.
 */
#include "mail/MailSettings.h"

#include "mail/Cryptico.h"
#include "util/TextFile.h"

#include <QFileInfo>

namespace irvalta::mailsettings {

std::optional<QString> settingValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // The key is not trimmed, so " SMTP=x" does not match SMTP; the value is everything after
        // the first "=", so "PASS=AB=CD" gives "AB=CD".
        if (QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

LoadResult LoadSettings(const QString &path, const QByteArray &passwordKey, MailSettings &values,
                        QStringList &settingsLines)
{
    // Checked first so that a missing file reports NoFile rather than Failed.
    if (!QFileInfo::exists(path))
        return LoadResult::NoFile;
    const std::optional<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return LoadResult::Failed;
    // settingsLines is replaced only after a successful read.
    settingsLines = *lines;
    const auto take = [&](const QString &key, QString &value) {
        if (const auto found = settingValue(settingsLines, key))
            value = *found;
    };
    take(QStringLiteral("SMTP"), values.SMTP);
    take(QStringLiteral("PORT"), values.PORT);
    take(QStringLiteral("USER"), values.USER);
    // The hex text is deciphered to bytes, then read as Windows-1252, the reverse of what
    // settingsFileLines does.
    if (const auto pass = settingValue(settingsLines, QStringLiteral("PASS")))
        values.PASS = cp1252::decode(cryptico::DecryptFromHex(*pass, passwordKey));
    take(QStringLiteral("CC"), values.CC);
    take(QStringLiteral("MAIL"), values.MAIL);
    return LoadResult::Loaded;
}

QStringList settingsFileLines(const MailSettings &values, const QByteArray &passwordKey)
{
    return {
        QStringLiteral("SMTP=") + values.SMTP,
        QStringLiteral("PORT=") + values.PORT,
        QStringLiteral("USER=") + values.USER,
        QStringLiteral("PASS=") + cryptico::EncryptToHex(cp1252::encode(values.PASS), passwordKey),
        QStringLiteral("CC=") + values.CC,
        QStringLiteral("MAIL=") + values.MAIL,
    };
}

Status writeSettingsFile(const QString &path, const QStringList &lines)
{
    // No other user may ever read the enciphered password.
    return textfile::writeLines(path, lines, {.ownerOnly = true});
}

std::optional<QStringList> readBody(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return textfile::readLines(path);
}

Status writeBody(const QString &path, const QStringList &lines)
{
    return textfile::writeLines(path, lines);
}

} // namespace irvalta::mailsettings

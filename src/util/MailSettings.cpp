/*
 * Reads and writes the mail settings file and the mail body. The settings file holds KEY=value
 * lines in CP1252 with CRLF endings. LoadSettings fills only the fields whose keys it finds and
 * hands back every line it read. settingsFileLines followed by writeSettingsFile rebuilds the six
 * keys, with the password enciphered as hex under passwordKey.
 */
#include "MailSettings.h"

#include "Cryptico.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace irvalta::mailsettings {

std::optional<QString> settingValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        // Keys are matched case-insensitively against the text before the first '=', with no
        // trimming, so "smtp=x" matches SMTP but "SMTP =x" does not. The value keeps any later
        // '=', and the first matching line wins.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

LoadResult LoadSettings(const QString &path, const QByteArray &passwordKey, MailSettings &values,
                        QStringList &settingsLines)
{
    if (!QFileInfo::exists(path))
        return LoadResult::NoFile;
    const std::optional<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return LoadResult::Failed;
    settingsLines = *lines;
    // Fields whose key is absent keep whatever the caller put in them.
    const auto take = [&](const QString &key, QString &value) {
        if (const auto found = settingValue(settingsLines, key))
            value = *found;
    };
    take(QStringLiteral("SMTP"), values.SMTP);
    take(QStringLiteral("PORT"), values.PORT);
    take(QStringLiteral("USER"), values.USER);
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
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += cp1252::encode(line) + "\r\n";
    // QSaveFile writes beside the target and replaces it only on commit, so any failure leaves the
    // old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{file.errorString()};
    // Narrowed before the first byte is written, so no other user can ever
    // read the enciphered password, whatever the old file's mode was.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Failure{error};
    }
    if (!file.commit())
        return Failure{file.errorString()};
    return {};
}

std::optional<QStringList> readBody(const QString &path)
{
    // A missing file and an unreadable file both give nullopt.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return textfile::readLines(path);
}

Status writeBody(const QString &path, const QStringList &lines)
{
    return textfile::writeLines(path, lines);
}

} // namespace irvalta::mailsettings

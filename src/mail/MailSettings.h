#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace irvalta {

// The mail settings file IrvaMailer.dat and the message template Body.dat,
// both Windows-1252 text with CR LF line ends, kept in the working folder.
namespace mailsettings {

inline QString settingsFileName()
{
    return QStringLiteral("IrvaMailer.dat");
}
inline QString bodyFileName()
{
    return QStringLiteral("Body.dat");
}

// The six stored values. PASS is held in plain in memory only; the file holds
// it enciphered. Never log or show it.
struct MailSettings {
    QString SMTP;
    QString PORT;
    QString USER;
    QString PASS;
    QString CC;
    QString MAIL;
};

// The value of the first line whose text before its first "=" equals `key`
// without regard to case; nothing when no line has it. Lines without "=" are
// skipped.
std::optional<QString> settingValue(const QStringList &lines, const QString &key);

enum class LoadResult {
    NoFile, // nothing read, nothing changed
    Loaded,
    Failed, // the file exists but could not be read; nothing changed
};

// Reads the settings file at `path` into `settingsLines` and takes every key
// found into `values` (a missing key keeps its value). PASS is deciphered
// with `passwordKey`.
LoadResult LoadSettings(const QString &path, const QByteArray &passwordKey, MailSettings &values,
                        QStringList &settingsLines);

// Exactly the six lines SMTP, PORT, USER, PASS, CC, MAIL; the password
// enciphered with `passwordKey` ("PASS=" alone when it is empty).
QStringList settingsFileLines(const MailSettings &values, const QByteArray &passwordKey);

// Replaces the settings file whole (temporary file, then rename). The file is
// readable and writable by its owner only, from the moment it is created, as
// it holds the enciphered password. A failure carries the system's error text.
Status writeSettingsFile(const QString &path, const QStringList &lines);

// The message template's lines; nothing when the file does not exist or
// cannot be read.
std::optional<QStringList> readBody(const QString &path);
// Replaces the message template whole.
Status writeBody(const QString &path, const QStringList &lines);

} // namespace mailsettings
} // namespace irvalta

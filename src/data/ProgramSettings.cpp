#include "data/ProgramSettings.h"

#include "util/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace irvalta::data {

namespace {

// The settings file's text, as an editor here or on Windows left it.
struct SettingsText {
    QString text;
    bool utf8 = false;
    bool byteOrderMark = false;
};

SettingsText decodeSettings(QByteArray bytes)
{
    SettingsText decoded;
    decoded.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (decoded.byteOrderMark)
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    decoded.text = utf8(bytes);
    if (utf8.hasError()) {
        decoded.text = cp1252::decode(bytes);
        return decoded;
    }
    // Plain ASCII reads the same either way: it stays in the file's usual
    // code page when written.
    decoded.utf8 = decoded.byteOrderMark
        || std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    return decoded;
}

// The file's bytes; nothing when the file is absent, a failure when it
// exists but cannot be read.
Result<std::optional<QByteArray>> readSettingsBytes(const QString &iniPath)
{
    const QFileInfo info(iniPath);
    if (!info.exists())
        return std::optional<QByteArray>();
    QFile file(iniPath);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("No se pudo leer el archivo %1.").arg(iniPath)};
    return std::optional<QByteArray>(file.readAll());
}

bool isSectionLine(const QString &line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

bool isComment(const QString &line)
{
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

bool namesSection(const QString &line, const QString &section)
{
    return line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
}

// The position of "=" when the line sets `key`, -1 otherwise.
qsizetype keyEquals(const QString &line, const QString &key)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals >= 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0 ? equals : -1;
}

} // namespace

Result<std::optional<QString>> checkedProgramSetting(const QString &iniPath, const QString &section, const QString &key)
{
    const Result<std::optional<QByteArray>> bytes = readSettingsBytes(iniPath);
    if (!bytes)
        return Failure{bytes.error()};
    if (!*bytes)
        return std::optional<QString>();
    bool inSection = false;
    std::optional<QString> value;
    for (const QString &raw : decodeSettings(**bytes).text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (isComment(line))
            continue;
        if (isSectionLine(line)) {
            inSection = namesSection(line, section);
            continue;
        }
        if (const qsizetype equals = keyEquals(line, key); inSection && equals >= 0)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}

std::optional<QString> readProgramSetting(const QString &iniPath, const QString &section, const QString &key)
{
    const Result<std::optional<QString>> value = checkedProgramSetting(iniPath, section, key);
    return value ? *value : std::nullopt;
}

namespace {

// The setting, nothing when the file cannot be read; *error says so.
// The value of `key`, nothing when it is not set; a file that cannot be read
// is a warning of `read`, whose value then stays as it is.
template <class T>
std::optional<QString> settingWarning(Warned<T> &read, const QString &iniPath, const QString &section,
                                      const QString &key)
{
    const Result<std::optional<QString>> value = checkedProgramSetting(iniPath, section, key);
    if (!value)
        read.warn(value.error());
    return value ? *value : std::nullopt;
}

} // namespace

Status writeProgramSetting(const QString &iniPath, const QString &section, const QString &key, const QString &value)
{
    const Result<std::optional<QByteArray>> read = readSettingsBytes(iniPath);
    // Writing over a file that could not be read would lose its contents.
    if (!read)
        return Failure{read.error()};
    const std::optional<QByteArray> &bytes = *read;
    SettingsText settings = decodeSettings(bytes.value_or(QByteArray()));
    // Lines keep their own ends ("\r" stays at the end of a CR LF line).
    QStringList lines = settings.text.split(u'\n');
    const QString lineEnd = settings.text.contains(u'\n') && !settings.text.contains(QStringLiteral("\r\n"))
        ? QStringLiteral("\n")
        : QStringLiteral("\r\n");
    const QString carriageReturn = lineEnd.size() == 2 ? QStringLiteral("\r") : QString();

    // The line that counts when reading is the last one of the key in the
    // section; a key not there yet goes under the section's last heading.
    qsizetype keyLine = -1;
    qsizetype headingLine = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (isComment(line))
            continue;
        if (isSectionLine(line)) {
            inSection = namesSection(line, section);
            if (inSection)
                headingLine = i;
        } else if (inSection && keyEquals(line, key) >= 0) {
            keyLine = i;
        }
    }
    QString text;
    if (keyLine >= 0) {
        const QString &old = lines[keyLine];
        const QString end = old.endsWith(u'\r') ? QStringLiteral("\r") : QString();
        lines[keyLine] = old.left(old.indexOf(u'=') + 1) + value + end;
        text = lines.join(u'\n');
    } else if (headingLine >= 0) {
        lines.insert(headingLine + 1, key + u'=' + value + carriageReturn);
        text = lines.join(u'\n');
    } else {
        // A new section at the end, after a blank line when the file has text.
        text = settings.text;
        if (!text.isEmpty())
            text += text.endsWith(u'\n') ? lineEnd : lineEnd + lineEnd;
        text += u'[' + section + u']' + lineEnd + key + u'=' + value + lineEnd;
    }

    // A value the file's code page cannot hold turns the file into UTF-8,
    // which the reader recognises, rather than into question marks.
    const bool fitsCodePage = cp1252::decode(cp1252::encode(value)) == value;
    QByteArray out;
    if (settings.utf8 || !fitsCodePage) {
        if (settings.byteOrderMark)
            out = "\xEF\xBB\xBF";
        out += text.toUtf8();
    } else {
        out = cp1252::encode(text);
    }
    if (const Status written = textfile::writeWhole(iniPath, out); !written)
        return Failure{QStringLiteral("No se pudo guardar el archivo %1: %2").arg(iniPath, written.error())};
    return {};
}

Warned<QByteArray> passwordKey(const QString &iniPath)
{
    Warned<QByteArray> key{QByteArray(kDefaultPasswordKey)};
    const std::optional<QString> value = settingWarning(key, iniPath, QStringLiteral("Correo"),
                                                        QStringLiteral("ClaveCifrado"));
    if (!value || value->isEmpty())
        return key;
    const QByteArray set = cp1252::encode(*value);
    if (set.size() > 16) {
        key.warn(QStringLiteral("La clave de cifrado (ClaveCifrado) de %1 tiene más de 16 caracteres; "
                                "se usa la clave de fábrica.")
                     .arg(QFileInfo(iniPath).fileName()));
        return key;
    }
    *key = set;
    return key;
}

ConsumerNotice defaultConsumerNotice()
{
    return {QStringLiteral("buenosaires.gob.ar"), QStringLiteral("facebook.com/DefensaConsumidorBA"),
            QStringLiteral("@DefConsumidorBA")};
}

Warned<ConsumerNotice> consumerNotice(const QString &iniPath)
{
    Warned<ConsumerNotice> notice(defaultConsumerNotice());
    const auto take = [&](const char *key, QString &value) {
        const std::optional<QString> set = settingWarning(notice, iniPath, QStringLiteral("AvisoConsumidor"),
                                                          QLatin1String(key));
        if (set && !set->isEmpty())
            value = *set;
    };
    take("Chat", notice->chat);
    take("Pagina", notice->page);
    take("Usuario", notice->handle);
    return notice;
}

} // namespace irvalta::data

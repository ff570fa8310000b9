#include "data/ProgramSettings.h"

#include "util/Cryptico.h"
#include "util/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace irvalta::data {

std::optional<QString> readProgramSetting(const QString &iniPath, const QString &section, const QString &key,
                                          QString *error)
{
    const QFileInfo info(iniPath);
    if (!info.exists())
        return std::nullopt;
    QFile file(iniPath);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se pudo leer el archivo %1.").arg(iniPath);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = cp1252::decode(bytes);

    bool inSection = false;
    std::optional<QString> value;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inSection && equals >= 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}

QByteArray passwordKey(const QString &iniPath, QString *error)
{
    const QByteArray fallback(cryptico::kDefaultPasswordKey);
    const std::optional<QString> value =
        readProgramSetting(iniPath, QStringLiteral("Correo"), QStringLiteral("ClaveCifrado"), error);
    if (!value || value->isEmpty())
        return fallback;
    const QByteArray key = cp1252::encode(*value);
    if (key.size() > 16) {
        if (error)
            *error = QStringLiteral("La clave de cifrado (ClaveCifrado) de %1 tiene más de 16 caracteres; "
                                    "se usa la clave de fábrica.")
                         .arg(QFileInfo(iniPath).fileName());
        return fallback;
    }
    return key;
}

ConsumerNotice defaultConsumerNotice()
{
    return {QStringLiteral("buenosaires.gob.ar"), QStringLiteral("facebook.com/DefensaConsumidorBA"),
            QStringLiteral("@DefConsumidorBA")};
}

ConsumerNotice consumerNotice(const QString &iniPath, QString *error)
{
    ConsumerNotice notice = defaultConsumerNotice();
    const auto take = [&](const char *key, QString &value) {
        const std::optional<QString> set =
            readProgramSetting(iniPath, QStringLiteral("AvisoConsumidor"), QLatin1String(key), error);
        if (set && !set->isEmpty())
            value = *set;
    };
    take("Chat", notice.chat);
    take("Pagina", notice.page);
    take("Usuario", notice.handle);
    return notice;
}

} // namespace irvalta::data

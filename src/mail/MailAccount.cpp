/*
 * Builds the settings of one sending run: it copies the six stored values, then lays the [Correo]
 * keys of the settings file over them through Section. Section is a small reader that turns every
 * unreadable or invalid value into a warning on the same Warned result. Section only holds a
 * reference to that result, so it must not outlive the call that made it. officeName reads the
 * default sender name from the Admin table.
 */
#include "mail/MailAccount.h"

#include "data/DataModule.h"
#include "data/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace irvalta::mail::mailaccount {

namespace {

// Reads keys of [Correo] from one settings file and sends every warning to the borrowed `read`.
class Section {
public:
    Section(const QString &iniPath, Warned<SmtpSettings> &read) : m_iniPath(iniPath), m_read(read) {}

    // The value of `key`; nothing when absent or blank.
    std::optional<QString> text(const char *key) const
    {
        // Each key asked adds its own warning when the read fails, and that key then counts as
        // absent.
        const Result<std::optional<QString>> value = data::checkedProgramSetting(m_iniPath, QLatin1String(kSection),
                                                                                 QLatin1String(key));
        if (!value) {
            m_read.warn(value.error());
            return std::nullopt;
        }
        if (!*value || (*value)->isEmpty())
            return std::nullopt;
        return *value;
    }

    // Leaves `target` untouched when the key is absent; a value out of range or not base-10
    // digits, such as PuertoTLS=70000 or "587a", gives a warning instead.
    void number(const char *key, int minimum, int maximum, int &target) const
    {
        const std::optional<QString> value = text(key);
        if (!value)
            return;
        bool ok = false;
        const int n = value->toInt(&ok, 10);
        if (ok && n >= minimum && n <= maximum)
            target = n;
        else
            invalid(key, *value);
    }

    void yesNo(const char *key, bool &target) const
    {
        const std::optional<QString> value = text(key);
        if (!value)
            return;
        // Lower-cased first, so "SI", "Sí" and "TRUE" match too.
        const QString v = value->toLower();
        static const QStringList yes{QStringLiteral("si"), QStringLiteral("sí"), QStringLiteral("1"),
                                     QStringLiteral("true"), QStringLiteral("verdadero")};
        static const QStringList no{QStringLiteral("no"), QStringLiteral("0"), QStringLiteral("false"),
                                    QStringLiteral("falso")};
        if (yes.contains(v))
            target = true;
        else if (no.contains(v))
            target = false;
        else
            invalid(key, *value);
    }

private:
    void invalid(const char *key, const QString &value) const
    {
        m_read.warn(QStringLiteral("El valor \"%1\" de %2 en la sección [%3] de %4 no es válido; "
                                   "se usa el valor de fábrica.")
                        .arg(value, QLatin1String(key), QLatin1String(kSection), QFileInfo(m_iniPath).fileName()));
    }

    QString m_iniPath;
    Warned<SmtpSettings> &m_read;
};

} // namespace

Warned<SmtpSettings> smtpSettings(const mailsettings::MailSettings &stored, const QString &iniPath,
                                  const QString &officeName)
{
    // Starts from the defaults of SmtpSettings(), which every absent or invalid key keeps.
    Warned<SmtpSettings> read{SmtpSettings()};
    SmtpSettings &settings = *read;
    settings.host = stored.SMTP;
    settings.port = stored.PORT;
    settings.user = stored.USER;
    settings.password = stored.PASS;
    settings.cc = stored.CC;
    settings.mail = stored.MAIL;

    const Section section(iniPath, read);
    if (const std::optional<QString> host = section.text(kTlsHost))
        settings.tlsHost = *host;
    section.number(kTlsPort, 1, 65535, settings.tlsPort);
    if (const std::optional<QString> caFile = section.text(kCaFile))
        settings.caFile = QDir::cleanPath(QFileInfo(iniPath).absoluteDir().absoluteFilePath(*caFile));
    section.yesNo(kAllowPlainLogin, settings.allowPlainLogin);
    settings.senderName = section.text(kSenderName).value_or(officeName.trimmed());
    section.number(kConnectTimeout, 1, 3600, settings.connectTimeoutSeconds);
    section.number(kResponseTimeout, 1, 3600, settings.responseTimeoutSeconds);
    // Stays 0 when the key is absent or invalid, so maxMessageBytes becomes 0; 20 gives 20 × 1 048
    // 576 = 20 971 520 bytes, computed in qint64 because kMegabyte is qint64.
    int maxMegabytes = 0;
    section.number(kMaxMessageMegabytes, 1, 100000, maxMegabytes);
    settings.maxMessageBytes = maxMegabytes * kMegabyte;
    return read;
}

QString officeName(data::TDM1 &dm)
{
    data::Table &admin = dm.Admin;
    // Returns empty rather than reading a table that is closed or lacks the column.
    if (!admin.isOpen() || !admin.hasField(QStringLiteral("NOMBRE")))
        return {};
    admin.first();
    return admin.isEmpty() ? QString() : admin.asText(QStringLiteral("NOMBRE")).trimmed();
}

} // namespace irvalta::mail::mailaccount

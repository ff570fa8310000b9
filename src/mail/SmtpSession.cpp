#include "mail/SmtpSession.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace irvalta {

namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kImplicitTlsPort = 465;

struct CurlGlobal {
    CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~CurlGlobal() { curl_global_cleanup(); }
    bool ok = false;
};

bool curlReady()
{
    static const CurlGlobal global;
    return global.ok;
}

struct SlistFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// The easy handle inside its multi handle; taken apart in the order curl
// requires whatever way the transfer ends.
class Transfer {
public:
    Transfer() : m_easy(curl_easy_init()), m_multi(curl_multi_init()) {}
    ~Transfer()
    {
        if (m_added)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_multi)
            curl_multi_cleanup(m_multi);
        if (m_easy)
            curl_easy_cleanup(m_easy);
    }
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    bool valid() const { return m_easy && m_multi; }
    CURL *easy() const { return m_easy; }
    CURLM *multi() const { return m_multi; }
    bool start() { return m_added = curl_multi_add_handle(m_multi, m_easy) == CURLM_OK; }

private:
    CURL *m_easy;
    CURLM *m_multi;
    bool m_added = false;
};

struct Upload {
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
    bool handedOver = false;  // curl has read the last byte; only the end-of-data mark follows
};

size_t readMessage(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype length = qMin(room, upload->data->size() - upload->offset);
    if (length <= 0) {
        upload->handedOver = true;
        return 0;
    }
    memcpy(buffer, upload->data->constData() + upload->offset, size_t(length));
    upload->offset += length;
    return size_t(length);
}

// The sockets curl has open for the transfer. A cancelled transfer is cut at
// the socket first: otherwise curl would say QUIT and wait for the answer of
// a server that may not be answering, blocking the caller.
struct Sockets {
    std::vector<curl_socket_t> open;

    void shutDown() const
    {
        for (const curl_socket_t socket : open)
            ::shutdown(socket, SHUT_RDWR);
    }
};

curl_socket_t openSocket(void *userData, curlsocktype, curl_sockaddr *address)
{
    const curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        static_cast<Sockets *>(userData)->open.push_back(socket);
    return socket;
}

int closeSocket(void *userData, curl_socket_t socket)
{
    std::erase(static_cast<Sockets *>(userData)->open, socket);
    return ::close(socket);
}

QString causeOf(CURLcode code, const char *errorBuffer, const SmtpEndpoint &endpoint)
{
    const QString detail = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(code));
    const QString server = endpoint.host + QLatin1Char(':') + QString::number(endpoint.port);
    QString what;
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        what = QStringLiteral("No se encontró el servidor %1").arg(endpoint.host);
    else if (code == CURLE_COULDNT_CONNECT)
        what = QStringLiteral("No se pudo conectar con el servidor %1").arg(server);
    else if (code == CURLE_OPERATION_TIMEDOUT)
        what = QStringLiteral("El servidor %1 no respondió a tiempo").arg(server);
    else if (code == CURLE_LOGIN_DENIED)
        what = QStringLiteral("El servidor rechazó el usuario o la contraseña");
    else if (code == CURLE_USE_SSL_FAILED)
        what = QStringLiteral("El servidor %1 no ofrece conexión cifrada (STARTTLS) y la contraseña no se "
                              "envía sin cifrar").arg(server);
    else if (code == CURLE_PEER_FAILED_VERIFICATION)
        what = QStringLiteral("No se pudo verificar el certificado del servidor %1").arg(server);
    else if (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_SSL_CERTPROBLEM || code == CURLE_SSL_CIPHER
             || code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_ENGINE_INITFAILED)
        what = QStringLiteral("Falló la conexión cifrada (TLS) con el servidor %1").arg(server);
    else if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING
             || code == CURLE_PARTIAL_FILE || code == CURLE_WEIRD_SERVER_REPLY)
        what = QStringLiteral("Falló el envío al servidor %1 o se cortó la conexión").arg(server);
    else
        what = QStringLiteral("Error de correo con el servidor %1").arg(server);
    return what + QStringLiteral(" (") + detail.trimmed() + QStringLiteral(").");
}

// The system's trusted certificates followed by the office's own.
QByteArray trustedCertificates(const QString &caFile, QString *error)
{
    QFile extra(caFile);
    if (!extra.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer el archivo de certificados %1: %2").arg(caFile, extra.errorString());
        return {};
    }
    QByteArray bundle;
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    if (info->cainfo) {
        QFile system(QString::fromLocal8Bit(info->cainfo));
        if (system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n';
    }
    return bundle + extra.readAll();
}

QString withoutSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("****"));
    return text;
}

SendResult failed(const QString &cause)
{
    return {SendOutcome::Failed, cause};
}

} // namespace

SmtpEndpoint smtpEndpoint(const SmtpSettings &settings)
{
    SmtpEndpoint endpoint;
    endpoint.host = settings.host.trimmed();
    if (endpoint.host.isEmpty()) {
        endpoint.error = QStringLiteral("Falta el servidor SMTP.");
        return endpoint;
    }
    const bool providerHost = settings.host == settings.tlsHost;
    if (providerHost) {
        endpoint.port = settings.tlsPort;
    } else {
        bool ok = false;
        endpoint.port = settings.port.trimmed().toInt(&ok, 10);
        if (!ok || endpoint.port <= 0 || endpoint.port > 65535) {
            endpoint.error = QStringLiteral("El puerto \"%1\" no es un número de puerto válido.").arg(settings.port);
            return endpoint;
        }
    }
    endpoint.implicitTls = endpoint.port == kImplicitTlsPort;
    endpoint.requireTls = providerHost || (!settings.user.isEmpty() && !settings.allowPlainLogin);
    return endpoint;
}

SendResult sendSmtp(const SmtpSettings &settings, const ComposedMessage &message, const SmtpHooks &hooks)
{
    const SmtpEndpoint endpoint = smtpEndpoint(settings);
    if (!endpoint.error.isEmpty())
        return failed(endpoint.error);
    if (!curlReady())
        return failed(QStringLiteral("No se pudo iniciar la biblioteca de correo."));

    QByteArray caBundle;
    if (!settings.caFile.isEmpty()) {
        QString error;
        caBundle = trustedCertificates(settings.caFile, &error);
        if (!error.isEmpty())
            return failed(error);
    }

    const QString host = endpoint.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + endpoint.host + QLatin1Char(']')
                                                                  : endpoint.host;
    const QByteArray url = (endpoint.implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
        + host.toUtf8() + ':' + QByteArray::number(endpoint.port);
    const QByteArray from = '<' + message.envelopeFrom + '>';
    Slist recipients;
    for (const QByteArray &address : message.envelopeRecipients) {
        curl_slist *grown = curl_slist_append(recipients.get(), ('<' + address + '>').constData());
        if (!grown)
            return failed(QStringLiteral("No hay memoria para los destinatarios."));
        (void)recipients.release();
        recipients.reset(grown);
    }
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    Upload upload {&message.bytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sockets sockets;

    // Declared after everything curl points to, so that it goes first.
    Transfer transfer;
    if (!transfer.valid())
        return failed(QStringLiteral("No se pudo iniciar la biblioteca de correo."));
    CURL *easy = transfer.easy();

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     long(endpoint.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caBundle.isEmpty()) {
        curl_blob blob {caBundle.data(), size_t(caBundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.bytes.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.responseTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(settings.responseTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &sockets);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &sockets);

    if (!transfer.start())
        return failed(QStringLiteral("No se pudo iniciar la biblioteca de correo."));
    for (;;) {
        int running = 0;
        const CURLMcode step = curl_multi_perform(transfer.multi(), &running);
        if (step != CURLM_OK)
            return failed(withoutSecret(QString::fromUtf8(curl_multi_strerror(step)), settings.password));
        if (running == 0)
            break;
        if (hooks.processEvents)
            hooks.processEvents();
        if (hooks.cancelRequested && hooks.cancelRequested() && !upload.handedOver) {
            sockets.shutDown();
            return {SendOutcome::Cancelled, QString()};
        }
        curl_multi_poll(transfer.multi(), nullptr, 0, kPollMilliseconds, nullptr);
    }

    int pending = 0;
    CURLcode code = CURLE_OK;
    bool done = false;
    while (const CURLMsg *info = curl_multi_info_read(transfer.multi(), &pending)) {
        if (info->msg == CURLMSG_DONE && info->easy_handle == easy) {
            code = info->data.result;
            done = true;
        }
    }
    if (!done)
        return failed(QStringLiteral("La sesión de correo terminó sin resultado."));
    if (code != CURLE_OK)
        return failed(withoutSecret(causeOf(code, errorBuffer, endpoint), settings.password));
    return {SendOutcome::Sent, QString()};
}

} // namespace irvalta

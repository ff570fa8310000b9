#include "mail/SmtpSession.h"

#include "mail/MailAccount.h"
#include "mail/Sockets.h"
#include "util/Result.h"
#include "util/FileProblem.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <initializer_list>

#include <memory>
#include <optional>
#include <vector>

#include <cerrno>

namespace irvalta::mail {

namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kImplicitTlsPort = 465;
constexpr int kQuitSeconds = 3; // the wait for the answer to QUIT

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
        if (m_added) {
            curl_multi_remove_handle(m_multi, m_easy);
            shortenTheQuit();
        }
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
    // The session's QUIT is said when the multi handle closes its connection,
    // with the reply time of the handle added last: added once more with a
    // short one, a server that does not answer QUIT holds the run a few
    // seconds, not the whole reply time, after every message.
    void shortenTheQuit()
    {
        curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(kQuitSeconds));
        if (curl_multi_add_handle(m_multi, m_easy) == CURLM_OK)
            curl_multi_remove_handle(m_multi, m_easy);
    }

    CURL *m_easy;
    CURLM *m_multi;
    bool m_added = false;
};

struct Upload {
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
    bool handedOver = false; // curl has read the last byte; only the end-of-data mark follows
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
    // Knowing the size, curl may not ask again once it has the last byte.
    upload->handedOver = upload->offset >= upload->data->size();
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
            sockets::shutDown(socket);
    }
};

curl_socket_t openSocket(void *userData, curlsocktype, curl_sockaddr *address)
{
    const curl_socket_t socket = sockets::open(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        static_cast<Sockets *>(userData)->open.push_back(socket);
    return socket;
}

int closeSocket(void *userData, curl_socket_t socket)
{
    std::erase(static_cast<Sockets *>(userData)->open, socket);
    return sockets::close(socket);
}

// The system's trusted certificates followed by the office's own.
Result<QByteArray> trustedCertificates(const QString &caFile)
{
    QFile extra(caFile);
    if (!extra.open(QIODevice::ReadOnly))
        return Failure{
            QStringLiteral("No se pudo leer el archivo de certificados %1: %2").arg(caFile, readProblem(caFile, errno))};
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
    return {SendOutcome::Failed, cause, {}};
}

// What went over the wire, as far as a report to the user needs it: whether
// the session switched to TLS and logged in, the last command before QUIT
// and the server's reply to it. Only known command verbs are kept, with the
// address of MAIL and RCPT; the login's lines, which carry the credentials,
// never.
struct Conversation {
    bool startTls = false;
    bool login = false;
    bool quitting = false;
    QByteArray command;
    QByteArray reply;
    qint64 sizeLimit = 0; // SIZE of the latest EHLO answer
    // The server said to go on with the message (354): whatever it answers
    // next is its word on the whole message.
    bool dataAccepted = false;
    bool answeredTheMessage = false;
    QByteArray notSmtp; // the first line that is not an SMTP reply, cut short

    void noteReply(const QByteArray &line)
    {
        if (!isReply(line) && notSmtp.isEmpty())
            notSmtp = line.left(60);
        if (dataAccepted)
            answeredTheMessage = true;
        dataAccepted = dataAccepted || (command == "DATA" && line.startsWith("354"));
        reply = line;
        if (command == "EHLO")
            noteExtension(line);
    }

    // Whether the server may hold a message it never answered: it had the
    // go-ahead for the data, and said nothing after it but what is not a
    // refusal.
    bool messageUnanswered() const
    {
        return dataAccepted && (!answeredTheMessage || !(reply.startsWith('4') || reply.startsWith('5')));
    }

private:
    // "250 text", "250-text" or a bare "250".
    static bool isReply(const QByteArray &line)
    {
        return line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })
            && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
    }

    // "250-SIZE 10240000" or "250 SIZE 10240000"; a bare SIZE or SIZE 0 sets no limit.
    void noteExtension(const QByteArray &line)
    {
        if (line.size() < 4 || !line.startsWith("250"))
            return;
        const QList<QByteArray> words = line.mid(4).simplified().split(' ');
        if (words.constFirst().toUpper() == "SIZE")
            sizeLimit = words.size() > 1 ? qMax(0LL, words[1].toLongLong()) : 0;
    }
};

int watchConversation(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    auto *conversation = static_cast<Conversation *>(userData);
    // The message itself and the TLS records come as other types.
    if (conversation->quitting || (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT))
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_IN && !line.isEmpty()) {
        conversation->noteReply(line);
    } else if (type == CURLINFO_HEADER_OUT) {
        static const QByteArrayList verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                          "RCPT", "DATA", "NOOP",     "RSET", "QUIT"};
        const QByteArray verb = line.split(' ').constFirst().toUpper();
        if (!verbs.contains(verb))
            return 0;
        conversation->quitting = verb == "QUIT";
        if (conversation->quitting)
            return 0;
        conversation->command = verb == "MAIL" || verb == "RCPT" ? line : verb;
        if (verb == "EHLO")
            conversation->sizeLimit = 0;
        conversation->startTls = conversation->startTls || verb == "STARTTLS";
        conversation->login = conversation->login || verb == "AUTH";
    }
    return 0;
}

// The address of "MAIL FROM:<a>" or "RCPT TO:<a>".
QString commandAddress(const QByteArray &command)
{
    const qsizetype open = command.indexOf('<');
    const qsizetype close = command.lastIndexOf('>');
    return open >= 0 && close > open ? QString::fromUtf8(command.mid(open + 1, close - open - 1)) : QString();
}

// One connection's transfer with the account's address, TLS and login rules;
// what goes over it is set by the caller through `easy()`. The session ends
// with QUIT when the object goes.
class Session {
public:
    Session(const SmtpSettings &settings, const SmtpEndpoint &endpoint) : m_settings(settings), m_endpoint(endpoint) {}

    // Ready for the caller's options, or why not.
    Status setUp();
    CURL *easy() const { return m_transfer.easy(); }
    const Conversation &conversation() const { return m_conversation; }
    QString server() const { return m_endpoint.host + QLatin1Char(':') + QString::number(m_endpoint.port); }

    // Runs the transfer in steps of at most 50 ms, letting the caller's
    // events run between them. A cancel is obeyed while `mayCancel` says so.
    SendResult perform(const SmtpHooks &hooks, const std::function<bool()> &mayCancel);

private:
    QString causeOf(CURLcode code) const;
    QString refusal() const;

    const SmtpSettings &m_settings;
    SmtpEndpoint m_endpoint;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_caBundle;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    Sockets m_sockets;
    Conversation m_conversation;
    // Declared after everything curl points to, so that it goes first.
    Transfer m_transfer;
};

// Whether a failed message was refused for good for its recipient: a 5xx to
// RCPT TO, or to the data when the message had one recipient (with several,
// the refusal may be of the message itself, which would fail for all).
bool permanentlyRefused(const Conversation &conversation, qsizetype recipientCount)
{
    if (!conversation.reply.startsWith('5'))
        return false;
    return conversation.command.startsWith("RCPT") || (conversation.command == "DATA" && recipientCount == 1);
}

Status Session::setUp()
{
    if (!curlReady() || !m_transfer.valid())
        return Failure{QStringLiteral("No se pudo iniciar la biblioteca de correo.")};
    if (!m_settings.caFile.isEmpty()) {
        Result<QByteArray> bundle = trustedCertificates(m_settings.caFile);
        if (!bundle)
            return Failure{bundle.error()};
        m_caBundle = std::move(bundle).value();
    }
    const QString host = m_endpoint.host.contains(QLatin1Char(':'))
        ? QLatin1Char('[') + m_endpoint.host + QLatin1Char(']')
        : m_endpoint.host;
    m_url = (m_endpoint.implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) + host.toUtf8()
        + ':' + QByteArray::number(m_endpoint.port);
    m_user = m_settings.user.toUtf8();
    m_password = m_settings.password.toUtf8();

    CURL *easy = m_transfer.easy();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(easy, CURLOPT_USE_SSL, long(m_endpoint.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!m_caBundle.isEmpty()) {
        curl_blob blob{m_caBundle.data(), size_t(m_caBundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!m_user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.responseTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(m_settings.responseTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &m_sockets);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &m_sockets);
    // The debug hook sees the commands and replies; nothing is printed.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, watchConversation);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &m_conversation);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    return {};
}

SendResult Session::perform(const SmtpHooks &hooks, const std::function<bool()> &mayCancel)
{
    if (!m_transfer.start())
        return failed(QStringLiteral("No se pudo iniciar la biblioteca de correo."));
    for (;;) {
        int running = 0;
        const CURLMcode step = curl_multi_perform(m_transfer.multi(), &running);
        if (step != CURLM_OK)
            return failed(withoutSecret(QString::fromUtf8(curl_multi_strerror(step)), m_settings.password));
        if (running == 0)
            break;
        if (hooks.processEvents)
            hooks.processEvents();
        if (hooks.cancelRequested && hooks.cancelRequested() && mayCancel()) {
            m_sockets.shutDown();
            return {SendOutcome::Cancelled, {}, {}};
        }
        curl_multi_poll(m_transfer.multi(), nullptr, 0, kPollMilliseconds, nullptr);
    }

    int pending = 0;
    std::optional<CURLcode> code;
    while (const CURLMsg *info = curl_multi_info_read(m_transfer.multi(), &pending)) {
        if (info->msg == CURLMSG_DONE && info->easy_handle == m_transfer.easy())
            code = info->data.result;
    }
    if (!code)
        return failed(QStringLiteral("La sesión de correo terminó sin resultado."));
    if (*code != CURLE_OK)
        return failed(withoutSecret(causeOf(*code), m_settings.password));
    if (hooks.accepted)
        hooks.accepted();
    return {SendOutcome::Sent, {}, {}};
}

// The server's own refusal of the last command, when its reply was one.
QString Session::refusal() const
{
    const QByteArray &reply = m_conversation.reply;
    if (reply.isEmpty() || (reply.at(0) != '4' && reply.at(0) != '5'))
        return {};
    const QByteArray &command = m_conversation.command;
    QString what;
    if (command.startsWith("RCPT"))
        what = QStringLiteral("el destinatario ") + commandAddress(command);
    else if (command.startsWith("MAIL"))
        what = QStringLiteral("el remitente ") + commandAddress(command);
    else
        what = QStringLiteral("el mensaje");
    return QStringLiteral("El servidor %1 rechazó %2 (respuesta del servidor: %3).")
        .arg(server(), what, QString::fromUtf8(reply));
}

QString Session::causeOf(CURLcode code) const
{
    const auto oneOf = [code](std::initializer_list<CURLcode> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    const QString detail = QString::fromUtf8(*m_errorBuffer ? m_errorBuffer : curl_easy_strerror(code)).trimmed();
    const QString withDetail = QStringLiteral(" (detalle técnico: ") + detail + QStringLiteral(").");
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        return QStringLiteral("No se encontró el servidor %1.").arg(m_endpoint.host);
    if (code == CURLE_COULDNT_CONNECT)
        return QStringLiteral("No se pudo conectar con el servidor %1.").arg(server());
    if (!m_conversation.notSmtp.isEmpty() && code != CURLE_LOGIN_DENIED)
        return QStringLiteral("El servidor %1 respondió algo que no es SMTP (\"%2\"): puede que el puerto no sea el "
                              "de correo saliente.")
            .arg(server(), QString::fromUtf8(m_conversation.notSmtp));
    if (code == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("El servidor %1 no respondió a tiempo.").arg(server());
    if (code == CURLE_LOGIN_DENIED) {
        const QByteArray &reply = m_conversation.reply;
        return QStringLiteral("El servidor rechazó el usuario o la contraseña")
            + (reply.isEmpty()
                   ? QStringLiteral(".")
                   : QStringLiteral(" (respuesta del servidor: ") + QString::fromUtf8(reply) + QStringLiteral(")."));
    }
    if (code == CURLE_USE_SSL_FAILED) {
        if (m_settings.host == m_settings.tlsHost)
            return QStringLiteral("El servidor %1 no ofrece conexión cifrada (STARTTLS), que con este servidor es "
                                  "obligatoria.")
                .arg(server());
        return QStringLiteral("El servidor %1 no ofrece conexión cifrada (STARTTLS) y la contraseña no se envía sin "
                              "cifrar. Si la red es de confianza, puede permitirse con %2=si en la sección [%3] de "
                              "Irvalta.ini.")
            .arg(server(), QLatin1String(mailaccount::kAllowPlainLogin), QLatin1String(mailaccount::kSection));
    }
    if (code == CURLE_PEER_FAILED_VERIFICATION)
        return QStringLiteral("No se pudo verificar el certificado del servidor %1").arg(server()) + withDetail;
    if (oneOf({CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_SSL_CIPHER, CURLE_SSL_CACERT_BADFILE,
               CURLE_SSL_ENGINE_INITFAILED}))
        return QStringLiteral("Falló la conexión cifrada (TLS) con el servidor %1").arg(server()) + withDetail;
    if (oneOf({CURLE_SEND_ERROR, CURLE_RECV_ERROR, CURLE_GOT_NOTHING, CURLE_PARTIAL_FILE, CURLE_WEIRD_SERVER_REPLY})) {
        const QString refused = refusal();
        return refused.isEmpty() ? QStringLiteral("Falló el envío al servidor %1 o se cortó la conexión.").arg(server())
                                 : refused;
    }
    return QStringLiteral("Error de correo con el servidor %1").arg(server()) + withDetail;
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

    const QByteArray from = '<' + message.envelopeFrom + '>';
    Slist recipients;
    for (const QByteArray &address : message.envelopeRecipients) {
        curl_slist *grown = curl_slist_append(recipients.get(), ('<' + address + '>').constData());
        if (!grown)
            return failed(QStringLiteral("No hay memoria para los destinatarios."));
        (void)recipients.release();
        recipients.reset(grown);
    }
    Upload upload{&message.bytes};

    // After everything curl points to, so that it goes first.
    Session session(settings, endpoint);
    if (const Status ready = session.setUp(); !ready)
        return failed(ready.error());
    CURL *easy = session.easy();
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.bytes.size()));
    SendResult result = session.perform(hooks, [&upload] { return !upload.handedOver; });
    if (result.outcome != SendOutcome::Failed)
        return result;
    if (permanentlyRefused(session.conversation(), message.envelopeRecipients.size())) {
        result.outcome = SendOutcome::Refused;
        result.serverReply = QString::fromUtf8(session.conversation().reply);
    } else if (upload.handedOver && session.conversation().messageUnanswered()) {
        result.outcome = SendOutcome::PossiblyDelivered;
        result.cause = QStringLiteral("El servidor %1 recibió el mensaje completo, pero la conexión terminó antes de "
                                      "su respuesta: puede que lo haya entregado. %2")
                           .arg(session.server(), result.cause);
    }
    return result;
}

namespace {

// A session made as for a message (greeting, TLS, login), then a NOOP:
// nothing is sent.
SendResult performNoop(Session &session, const SmtpHooks &hooks)
{
    if (const Status ready = session.setUp(); !ready)
        return failed(ready.error());
    curl_easy_setopt(session.easy(), CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(session.easy(), CURLOPT_NOBODY, 1L);
    return session.perform({hooks.processEvents, hooks.cancelRequested, {}}, [] { return true; });
}

} // namespace

ServerLimits queryServerLimits(const SmtpSettings &settings, const SmtpHooks &hooks)
{
    const SmtpEndpoint endpoint = smtpEndpoint(settings);
    if (!endpoint.error.isEmpty())
        return {};
    Session session(settings, endpoint);
    if (performNoop(session, hooks).outcome != SendOutcome::Sent)
        return {};
    return {true, session.conversation().sizeLimit};
}

ConnectionCheck checkSmtpConnection(const SmtpSettings &settings, const SmtpHooks &hooks)
{
    const SmtpEndpoint endpoint = smtpEndpoint(settings);
    if (!endpoint.error.isEmpty())
        return {false, endpoint.error};
    Session session(settings, endpoint);
    const SendResult result = performNoop(session, hooks);
    if (result.outcome == SendOutcome::Cancelled)
        return {false, QStringLiteral("Prueba de conexión cancelada.")};
    if (result.outcome != SendOutcome::Sent)
        return {false, result.cause};

    const Conversation &conversation = session.conversation();
    QStringList lines{QStringLiteral("La conexión con el servidor %1 funciona.").arg(session.server())};
    if (endpoint.implicitTls)
        lines << QStringLiteral("La conexión es cifrada (TLS).");
    else if (conversation.startTls)
        lines << QStringLiteral("La conexión es cifrada (STARTTLS).");
    else
        lines << QStringLiteral("La conexión no es cifrada: el servidor no ofrece STARTTLS.");
    if (settings.user.isEmpty())
        lines << QStringLiteral("No hay usuario: no se inició sesión.");
    else if (conversation.login)
        lines << QStringLiteral("El servidor aceptó el usuario y la contraseña.");
    else
        lines << QStringLiteral(
            "El servidor no ofrece inicio de sesión (AUTH): no se usaron el usuario ni la contraseña.");
    lines << QStringLiteral("No se envió ningún mensaje.");
    return {true, lines.join(QLatin1Char('\n'))};
}

} // namespace irvalta::mail

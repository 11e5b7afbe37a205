#include "clients/ftp/FtpClient.h"

#include <QFile>
#include <QStringDecoder>
#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>

#include "util/BlockingCall.h"
#include "util/Errors.h"

namespace brivon {

namespace {

// FTP servers send names and replies in whatever encoding their file system
// uses: UTF-8 when it is valid, Latin-1 otherwise.
QString decodeRemote(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Text that goes into a command line must not end it early.
void checkCommandText(const QString& text, const char* what) {
    if (text.isEmpty() || text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0)))
        throw FtpError(QStringLiteral("%1 no válido: \"%2\".").arg(QString::fromUtf8(what), text));
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t collect(char* data, size_t size, size_t count, void* sink) {
    const size_t bytes = size * count;
    static_cast<QByteArray*>(sink)->append(data, qsizetype(bytes));
    return bytes;
}

size_t feed(char* buffer, size_t size, size_t count, void* source) {
    const size_t room = size * count;
    const qint64 n = static_cast<QFile*>(source)->read(buffer, qint64(room));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

CURLcode installCheck(CURL*, void* sslContext, void* check) {
    return static_cast<CertificateCheck*>(check)->install(static_cast<SSL_CTX*>(sslContext)) ? CURLE_OK
                                                                                             : CURLE_SSL_CACERT_BADFILE;
}

// Failures of the connection rather than refusals of one command: every
// later request would fail the same way, each after its time limit.
bool connectionFailure(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

// True when libcurl has no socket to wait on (it may still have timers,
// such as the transfer's speed check a second ahead).
bool noSocketToWaitOn(CURLM* multi) {
    fd_set read, write, error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    int maxFd = -1;
    return curl_multi_fdset(multi, &read, &write, &error, &maxFd) == CURLM_OK && maxFd == -1;
}

struct QuoteList {
    curl_slist* list = nullptr;
    ~QuoteList() { curl_slist_free_all(list); }
};

} // namespace

FtpClient::FtpClient() : FtpClient(Options{}) {}

FtpClient::FtpClient(const Options& options) : options_(options), errorBuffer_(CURL_ERROR_SIZE, '\0') {}

FtpClient::~FtpClient() { disconnect(); }

size_t FtpClient::onReply(char* data, size_t size, size_t count, void* self) {
    // Every line of the control connection comes here; the last line of a
    // reply is "NNN text".
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.size() >= 4 && line[3] == ' ' && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
        std::isdigit(uchar(line[2]))) {
        auto* client = static_cast<FtpClient*>(self);
        client->lastReply_ = decodeRemote(line);
        // 234 is the one reply that accepts AUTH TLS.
        if (line.startsWith("234")) client->encrypted_ = true;
    }
    return size * count;
}

void FtpClient::requireConnected() const {
    if (!curl_) throw FtpError(QStringLiteral("No está conectado al servidor FTP."));
}

QString FtpClient::describe(int curlCode) const {
    QString text = QString::fromUtf8(errorBuffer_.constData());
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    // Name the server's refusal, not an earlier success such as its greeting.
    if (lastReply_.startsWith(u'4') || lastReply_.startsWith(u'5')) text += QStringLiteral(" (%1)").arg(lastReply_);
    return text;
}

long FtpClient::responseCode() const {
    long code = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

void FtpClient::connect(const QString& host, unsigned port, const QString& user, const QString& password) {
    if (curl_) throw FtpError(QStringLiteral("Ya está conectado al servidor FTP."));
    const QString name = host.trimmed();
    static const QString forbidden = QStringLiteral("/?#@\\[] \t\r\n");
    const bool ipv6 = name.count(u':') > 1;
    for (QChar c : name)
        if (forbidden.contains(c) || (!ipv6 && c == u':'))
            throw FtpError(QStringLiteral("Nombre de servidor FTP no válido: \"%1\".").arg(name));
    if (name.isEmpty()) throw FtpError(QStringLiteral("Falta el nombre del servidor FTP."));

    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!curl || !multi) {
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        throw FtpError(QStringLiteral("No se ha podido preparar la conexión FTP."));
    }
    curl_ = curl;
    multi_ = multi;

    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // One "CWD folder" per request, relative to the login folder, like a
    // person at an FTP prompt.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // The account is reached directly: an empty proxy overrides ftp_proxy,
    // all_proxy and their kin from the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Zero would mean "no limit" to libcurl.
    const auto seconds = [](int value) { return long(qMax(1, value)); };
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds(options_.connectTimeoutSec));
    // No cap on a whole request: a large picture on a slow line keeps moving;
    // silent servers and stalled transfers are caught by the two limits below.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(options_.replyTimeoutSec));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds(options_.lowSpeedTimeSec));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpClient::onReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);

    // TLS before the login. The chain and the host name are checked by the
    // certificate check (which also knows the trusted fingerprint), so
    // libcurl's own name check, which would refuse a trusted certificate
    // that names another host, stays out of it.
    check_ = CertificateCheck{};
    check_.host = name;
    check_.options = options_.tls;
    encrypted_ = false;
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(options_.tls.mode == TlsMode::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &installCheck);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &check_);

    base_ = "ftp://" + (ipv6 ? '[' + name.toUtf8() + ']' : name.toUtf8()) + ':' + QByteArray::number(port) + '/';
    dir_ = FtpPath();
    try {
        perform(Request{});
    } catch (const FtpError&) {
        const bool tlsStarted = encrypted_;
        disconnect();
        if (check_.seen && !check_.accepted)
            throw FtpUntrustedCertificate(
                QStringLiteral("El certificado del servidor no es de confianza (%1); huella SHA-256 %2.")
                    .arg(check_.problem, check_.sha256),
                check_.sha256);
        if (options_.tls.mode == TlsMode::Required && !tlsStarted)
            throw FtpError(QStringLiteral("El servidor FTP no ofrece TLS (AUTH TLS) y se exige cifrado."));
        throw;
    } catch (...) {
        disconnect();
        throw;
    }
}

void FtpClient::disconnect() {
    if (!curl_) return;
    // The connection cache belongs to the multi handle; closing it sends QUIT.
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_easy_cleanup(curl_);
    multi_ = nullptr;
    curl_ = nullptr;
    dir_ = FtpPath();
    encrypted_ = false;
}

void FtpClient::perform(const Request& request) {
    CURL* curl = curl_;
    const QByteArray url = base_ + request.dir.urlPath() + request.fileName;
    QuoteList quotes;
    for (const QByteArray& command : request.postQuote)
        quotes.list = curl_slist_append(quotes.list, command.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, request.source ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, request.body ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, request.namesOnly ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quotes.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, request.sink ? &collect : &discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.sink);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &feed);
    curl_easy_setopt(curl, CURLOPT_READDATA, request.source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.source ? request.source->size() : -1));

    lastReply_.clear();
    errorBuffer_.fill('\0');
    const CURLcode rc = CURLcode(run());
    // The list dies with this call; the handle must not keep pointing at it.
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    if (rc != CURLE_OK && connectionFailure(rc)) throw FtpConnectionLost(describe(rc));
    if (rc != CURLE_OK) throw FtpError(describe(rc));
}

// The request is driven through the multi interface rather than
// curl_easy_perform, whose wait after a PASV reply can sleep a whole second
// (libcurl 7.88) before opening the data connection: here no wait lasts
// longer than kPollMs. The handle's own timeouts still bound the request.
int FtpClient::run() {
    constexpr int kPollMs = 10;
    constexpr int kMaxSpins = 4;
    CURLM* multi = static_cast<CURLM*>(multi_);
    CURLMcode mc = curl_multi_add_handle(multi, curl_);
    runBlocking([&] {
        int running = 1;
        int spins = 0;
        while (mc == CURLM_OK && running) {
            mc = curl_multi_perform(multi, &running);
            if (mc != CURLM_OK || !running) break;
            // After a PASV reply libcurl may stand without a socket to wait
            // on and go on only at the next call: waiting kPollMs there
            // would cost every file that much. A few calls at once, then the
            // wait as usual (a real timer wait must not spin).
            if (noSocketToWaitOn(multi) && ++spins < kMaxSpins) continue;
            spins = 0;
            mc = curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
    });
    CURLcode rc = CURLE_OK;
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &pending))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl_) rc = msg->data.result;
    curl_multi_remove_handle(multi, curl_);
    if (mc != CURLM_OK) throw FtpError(QString::fromUtf8(curl_multi_strerror(mc)));
    return rc;
}

int FtpClient::changeDir(const QString& dir) {
    requireConnected();
    return changeTo(dir_.resolved(dir));
}

int FtpClient::changeDirFromLogin(const QString& dir) {
    requireConnected();
    return changeTo(FtpPath().resolved(dir));
}

int FtpClient::changeTo(const FtpPath& target) {
    perform(Request{.dir = target});
    long code = responseCode();
    if (code == 0) {
        // libcurl already stood in that folder and sent no CWD: ask the
        // server for a verdict all the same.
        perform(Request{.dir = target, .postQuote = {QByteArrayLiteral("CWD .")}});
        code = responseCode();
    }
    if (code != 200 && code != 250)
        throw FtpError(lastReply_.isEmpty() ? QStringLiteral("Respuesta %1 inesperada al cambiar de carpeta.").arg(code)
                                            : lastReply_);
    dir_ = target;
    return int(code);
}

QStringList FtpClient::list(bool namesOnly) {
    requireConnected();
    QByteArray data;
    Request request{.dir = dir_};
    request.body = true;
    request.namesOnly = namesOnly;
    request.sink = &data;
    perform(request);
    QStringList lines;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Some servers name the folder itself and its parent in NLST.
        if (!line.isEmpty() && !(namesOnly && (line == "." || line == ".."))) lines << decodeRemote(line);
    }
    return lines;
}

QStringList FtpClient::listDetailed() { return list(false); }
QStringList FtpClient::listNames() { return list(true); }

void FtpClient::makeDir(const QString& name) {
    requireConnected();
    checkCommandText(name, "Nombre de carpeta");
    perform(Request{.dir = dir_, .postQuote = {"MKD " + name.toUtf8()}});
}

QString FtpClient::site(const QString& command) {
    requireConnected();
    checkCommandText(command, "Comando SITE");
    // The leading "*" tells libcurl to accept any reply to this command.
    perform(Request{.dir = dir_, .postQuote = {"*SITE " + command.toUtf8()}});
    return lastReply_;
}

void FtpClient::upload(const QString& localPath, const QString& remoteName) {
    requireConnected();
    checkCommandText(remoteName, "Nombre de fichero");
    if (remoteName.contains(u'/'))
        throw FtpError(QStringLiteral("Nombre de fichero no válido: \"%1\".").arg(remoteName));
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(QStringLiteral("%1: %2").arg(localPath, file.errorString()));
    Request request{.dir = dir_, .fileName = FtpPath::encodeSegment(remoteName)};
    request.body = true;
    request.source = &file;
    perform(request);
}

} // namespace brivon

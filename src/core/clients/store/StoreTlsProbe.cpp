/*
 * Opens a plain TCP connection to the database server and reads its greeting. When the greeting's
 * capabilities include TLS, it sends the protocol's request to switch to TLS and runs an OpenSSL
 * handshake with probe.check installed on the context. The handshake's own result is not read; the
 * answer is what probe.check holds afterwards. An unreachable server or an unexpected packet gives
 * an empty result, while an error packet in place of the greeting throws.
 */
#include "clients/store/StoreTlsProbe.h"

#include <QByteArray>
#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <fcntl.h>
#include <cerrno>

#include "util/Errors.h"

namespace brivon {

namespace {

// Protocol capability bits ORed into the TLS request; kClientSsl is also tested against the
// greeting.
constexpr quint32 kClientLongPassword = 0x1;
constexpr quint32 kClientProtocol41 = 0x200;
constexpr quint32 kClientSsl = 0x800;
constexpr quint32 kClientSecureConnection = 0x8000;
constexpr quint8 kUtf8mb4 = 45;

// Owns one socket descriptor, which is -1 until connected, and closes it on destruction.
class Socket {
public:
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

    // Connects within the timeout to the first address that answers.
    bool connect(const QString& host, unsigned port, int timeoutSec) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
            return false;
        // Stops at the first address that connects, because fd_ is then set.
        for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            if (connectWithin(fd, a, timeoutSec)) fd_ = fd;
            else ::close(fd);
        }
        freeaddrinfo(found);
        if (fd_ < 0) return false;
        // Timeouts on the now blocking socket make a silent server fail recv or send instead of
        // hanging.
        timeval tv{timeoutSec, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        return true;
    }

    bool readExactly(char* buf, size_t n) {
        while (n) {
            const ssize_t got = ::recv(fd_, buf, n, 0);
            // 0 means the peer closed the connection; either way the read is incomplete.
            if (got <= 0) return false;
            buf += got;
            n -= size_t(got);
        }
        return true;
    }

    bool writeAll(const QByteArray& data) {
        const char* p = data.constData();
        size_t n = size_t(data.size());
        while (n) {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE signal.
            const ssize_t sent = ::send(fd_, p, n, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            p += sent;
            n -= size_t(sent);
        }
        return true;
    }

private:
    // Connects without blocking, then polls for writability within the timeout, and SO_ERROR gives
    // the outcome. The flags are restored only on success, where the socket lives on.
    static bool connectWithin(int fd, const addrinfo* a, int timeoutSec) {
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) return false;
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, timeoutSec * 1000) != 1) return false;
            int error = 0;
            socklen_t len = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return false;
        }
        fcntl(fd, F_SETFL, flags);
        return true;
    }

    int fd_ = -1;
};

// One packet of the protocol: 3 bytes of length, 1 of sequence, the payload.
std::optional<QByteArray> readPacket(Socket& socket) {
    unsigned char header[4];
    if (!socket.readExactly(reinterpret_cast<char*>(header), 4)) return std::nullopt;
    // The length is little-endian; for example, header bytes 74 0 0 give 74. The sequence byte is
    // ignored.
    const size_t length = header[0] | (header[1] << 8) | (header[2] << 16);
    QByteArray payload(qsizetype(length), '\0');
    if (length && !socket.readExactly(payload.data(), length)) return std::nullopt;
    return payload;
}

void appendLe32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
}

bool isAddress(const QString& host) { return host.contains(u':') || (!host.isEmpty() && host.back().isDigit()); }

} // namespace

std::optional<StoreTlsProbe> probeStoreTls(const QString& host, unsigned port, int timeoutSec,
                                           const TlsOptions& options) {
    Socket socket;
    if (!socket.connect(host, port, qMax(1, timeoutSec))) return std::nullopt;
    const std::optional<QByteArray> greeting = readPacket(socket);
    if (!greeting || greeting->isEmpty()) return std::nullopt;
    // Two bytes of code, low byte first. A "#" then starts a five-character SQL state, which
    // mid(6) skips along with the "#".
    if (uchar(greeting->at(0)) == 0xff && greeting->size() >= 3) {
        // An error instead of a greeting: the server's own words.
        const unsigned code = uchar(greeting->at(1)) | (uchar(greeting->at(2)) << 8);
        QByteArray text = greeting->mid(3);
        if (text.startsWith('#')) text = text.mid(6);
        throw StoreError(QString::fromUtf8(text), code);
    }
    if (greeting->at(0) != 10) return std::nullopt;
    // protocol version, server version (NUL-ended), thread id, 8 bytes of
    // scramble, a filler, then the lower two bytes of the capabilities.
    const qsizetype versionEnd = greeting->indexOf('\0', 1);
    // For example, a version string ending at index 7 puts the capabilities at 7+1+4+8+1 = 21.
    const qsizetype caps = versionEnd + 1 + 4 + 8 + 1;
    if (versionEnd < 0 || greeting->size() < caps + 2) return std::nullopt;
    const quint32 capabilities = uchar(greeting->at(caps)) | (uchar(greeting->at(caps + 1)) << 8);

    StoreTlsProbe probe;
    probe.offered = capabilities & kClientSsl;
    if (!probe.offered) return probe;

    // The request to switch to TLS, which carries no login.
    QByteArray request;
    // Four bytes of capabilities, four of maximum packet size (1<<24), the charset byte and 23
    // zero bytes make 32 in all. So the length fits the first header byte, and the sequence number
    // is 1.
    appendLe32(request, kClientLongPassword | kClientProtocol41 | kClientSsl | kClientSecureConnection);
    appendLe32(request, 1u << 24);
    request.append(char(kUtf8mb4));
    request.append(23, '\0');
    QByteArray packet;
    packet.append(char(request.size()));
    packet.append('\0');
    packet.append('\0');
    packet.append('\1');
    if (!socket.writeAll(packet + request)) return std::nullopt;

    probe.check.host = host;
    probe.check.options = options;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return std::nullopt;
    SSL* ssl = nullptr;
    if (probe.check.install(ctx) && (ssl = SSL_new(ctx))) {
        SSL_set_fd(ssl, socket.fd());
        const QByteArray name = host.toUtf8();
        // Server name indication is sent only for names; isAddress treats text with a colon or
        // ending in a digit as an address.
        if (!isAddress(host))
            // The macro SSL_set_tlsext_host_name, without its C cast.
            SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(name.constData()));
        // Its return value is not read; the outcome is taken from probe.check below.
        SSL_connect(ssl);
        SSL_free(ssl);
    }
    SSL_CTX_free(ctx);
    // With neither seen set nor a problem recorded, the probe counts as failed and returns empty.
    if (!probe.check.seen && probe.check.problem.isEmpty()) return std::nullopt;
    return probe;
}

} // namespace brivon

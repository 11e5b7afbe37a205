/*
 * Relays loopback TCP connections to a target port and injects faults, all on one background
 * thread that polls the listener and every client/server pair. The constructor binds the listener
 * and starts that thread. The destructor sets stop_, joins the thread and only then closes the
 * sockets. faultAt arms a marker under triggerMutex_, relay counts the client reads that contain
 * it, and run reads fault_ on each pass to decide whether to relay, close everything (Cut) or stop
 * passing data on (Silent, Hold).
 */
#include "support/TcpRelay.h"
#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brivon::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

// Loops because write may take fewer bytes than asked; a zero or negative return gives false with
// the rest unwritten.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

TcpRelay::TcpRelay(int targetPort) : targetPort_(targetPort) {
    const LoopbackSocket socket = bindLoopback();
    listener_ = socket.fd;
    port_ = int(socket.port);
    ::listen(listener_, 16);
    // Started last, so run already sees listener_ and port_ set.
    thread_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
    // run notices stop_ within one 50 ms poll timeout, and sockets are closed only after the join,
    // so run never uses a closed descriptor.
    stop_ = true;
    thread_.join();
    closeAll();
    closeListener();
}

void TcpRelay::faultAt(const QByteArray& marker, int count, Fault fault) {
    std::lock_guard lock(triggerMutex_);
    marker_ = marker;
    markerCount_ = count;
    markerFault_ = fault;
    // Restarting seen_ at 0 makes count 1 mean the first matching read, since relay compares
    // ++seen_ with the count.
    seen_ = 0;
}

void TcpRelay::closeAll() {
    for (const Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    pairs_.clear();
    for (int fd : silentClients_) ::close(fd);
    silentClients_.clear();
}

void TcpRelay::closeListener() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

// Passes one read from `from` on to `to`; false when the connection ended.
bool TcpRelay::relay(int from, int to, bool fromClient) {
    char buffer[65536];
    // Matching is per read, so a marker split across two reads is not seen, and a read holding it
    // twice counts once.
    const ssize_t n = ::read(from, buffer, sizeof(buffer));
    if (n <= 0) return false;
    if (fromClient) {
        std::lock_guard lock(triggerMutex_);
        // With count 2, the first matching read is passed on (seen_ 1) and the second sets off the
        // fault (seen_ 2); later matches push seen_ past the count and never trigger again.
        if (!marker_.isEmpty() && QByteArray::fromRawData(buffer, n).contains(marker_) && ++seen_ == markerCount_) {
            if (markerFault_ == Fault::Hold) {
                held_ = QByteArray(buffer, n);
                heldTo_ = to;
            }
            fault_ = markerFault_;
            return true; // the message that set off the fault is not passed on (yet)
        }
    }
    return writeAll(to, buffer, n);
}

void TcpRelay::run() {
    while (!stop_) {
        // The flag is cleared even outside a Hold; in a Hold the kept read goes to the server
        // socket it was bound for, and relaying resumes.
        if (release_.exchange(false) && fault_ == Fault::Hold) {
            if (heldTo_ >= 0) writeAll(heldTo_, held_.constData(), held_.size());
            held_.clear();
            heldTo_ = -1;
            fault_ = Fault::None;
        }
        const Fault fault = fault_;
        // Cut closes every pair and the listener, then idles until destruction; with listener_ at
        // -1, new connects are refused.
        if (fault == Fault::Cut) {
            closeAll();
            closeListener();
            ::usleep(50 * 1000);
            continue;
        }
        // Pair sockets are polled only under None, so during Silent or Hold their data waits
        // unread.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        if (fault == Fault::None)
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            // Under Silent the accepted socket stays open but is never read or connected onward.
            if (client >= 0 && fault_ == Fault::Silent) {
                silentClients_.push_back(client);
            } else if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in addr = loopback(targetPort_);
                // On a failed connect both ends are closed, so the client sees its connection
                // drop.
                if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
                    pairs_.push_back({client, server});
                } else {
                    ::close(server);
                    ::close(client);
                }
            }
        }
        // The pairs polled are the first ones of pairs_, in the same order.
        std::vector<size_t> ended;
        // The bound keeps i to the pairs that were polled, because a pair accepted above is
        // appended after fds was built; the loop also stops once a relay sets off a fault.
        for (size_t i = 0; 1 + 2 * i + 1 < fds.size() && fault_ == Fault::None; ++i) {
            Pair& p = pairs_[i];
            const pollfd& c = fds[1 + 2 * i];
            const pollfd& s = fds[2 + 2 * i];
            bool open = true;
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) open = relay(p.client, p.server, true);
            if (open && fault_ == Fault::None && (s.revents & (POLLIN | POLLHUP | POLLERR)))
                open = relay(p.server, p.client, false);
            if (!open) ended.push_back(i);
        }
        // Erasing from the highest index down keeps the lower saved indices valid.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            ::close(pairs_[*it].client);
            ::close(pairs_[*it].server);
            pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

} // namespace brivon::test

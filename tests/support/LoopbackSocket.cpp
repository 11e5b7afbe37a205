/*
 * Creates an IPv4 stream socket, binds it to the loopback address with port zero so the kernel
 * picks a free port, then reads that port back with getsockname; any failure throws.
 */
#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace brivon::test {

LoopbackSocket bindLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // errno is copied before close(), which could overwrite it, and the descriptor is closed
        // so a failed bind leaks nothing.
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("binding a loopback socket: " + why);
    }
    return {fd, ntohs(addr.sin_port)};
}

} // namespace brivon::test

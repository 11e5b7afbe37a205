#pragma once
// A TCP socket bound to 127.0.0.1 on a port the kernel picks, for the tests'
// own servers (silent, mute, relaying) and for a port nobody listens on.
namespace brivon::test {

struct LoopbackSocket {
    int fd = -1;
    unsigned port = 0;
};

// Throws std::runtime_error when the socket cannot be made or bound. The
// caller listens on it (or closes it) and owns the descriptor.
LoopbackSocket bindLoopback();

} // namespace brivon::test

#pragma once
// A TCP relay on loopback in front of one of the shared servers, for tests of
// a server that goes away or goes silent without disturbing the server
// itself. Every connection made to port() is relayed to the target port.
//
// A fault is set off by hand (cut(), goSilent()) or when the client's k-th
// message containing a marker (say "STOR ") arrives; that message is then
// not passed on.
//   Cut:    every relayed connection is closed and further connects are refused.
//   Silent: nothing more is passed either way; new connects are taken and left unanswered.
//   Hold:   like Silent, but the message is kept and release() passes it on
//           and lets everything through again (a server that stalls a while).
#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace brivon::test {

class TcpRelay {
public:
    enum class Fault { None, Cut, Silent, Hold };

    explicit TcpRelay(int targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return port_; }
    void cut() { fault_ = Fault::Cut; }
    void goSilent() { fault_ = Fault::Silent; }
    // Ends a Hold: the kept message goes on to the server.
    void release() { release_ = true; }
    // Sets off `fault` instead of passing on the client's count-th message containing `marker`.
    void faultAt(const QByteArray& marker, int count, Fault fault);
    // How many client messages with the marker arrived, the one that set off the fault included.
    int markersSeen() const { return seen_; }

private:
    struct Pair {
        int client;
        int server;
    };
    void run();
    void closeAll();
    void closeListener();
    bool relay(int from, int to, bool fromClient);

    const int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Pair> pairs_;
    std::vector<int> silentClients_;
    std::mutex triggerMutex_;
    QByteArray marker_;
    int markerCount_ = 0;
    Fault markerFault_ = Fault::None;
    std::atomic<int> seen_{0};
    std::atomic<Fault> fault_{Fault::None};
    std::atomic<bool> stop_{false};
    std::atomic<bool> release_{false};
    QByteArray held_;
    int heldTo_ = -1;
    std::thread thread_;
};

} // namespace brivon::test

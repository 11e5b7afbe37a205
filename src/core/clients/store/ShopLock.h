#pragma once
// One writer at a time per shop. Every process that writes to the shop takes
// this lock first, whichever program runs it, so that no two of them
// (a catalogue or customer upload, an order download, a deletion, the
// shipping copy ...) ever work on one shop at once.
//
// The lock is a server-side named lock held by a session of its own, apart
// from the connection that does the work. That session stays short-lived on
// the server (a wait_timeout of a couple of minutes) and a thread renews it
// with a trivial statement every few seconds, however long the work spends
// elsewhere (a long ERP select, the picture upload). A holder that dies, or
// whose network goes silent, therefore frees the shop within minutes instead
// of the work connection's idle limit of a day. The work connection carries a
// second lock as its mark: the next holder finds a mark left behind by a dead
// holder and ends that session, so that its open transaction (and its row
// locks) goes with it.
#include "clients/store/StoreDb.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace brivon {

class ShopLock {
public:
    struct Timing {
        // The lock session's idle limit on the server: the longest a dead holder keeps the shop.
        std::chrono::seconds session{120};
        // How often the holder renews its session.
        std::chrono::seconds renew{20};
    };

    ShopLock();
    explicit ShopLock(Timing timing);
    ~ShopLock();
    ShopLock(const ShopLock&) = delete;
    ShopLock& operator=(const ShopLock&) = delete;

    // Takes the shop that `work` is connected to, without waiting. False when
    // another session holds it (or this lock already does); holderIdle() then
    // says how long ago the holder was last active. Throws StoreError when
    // the lock's session cannot be opened or the server refuses the lock.
    bool tryTake(StoreDb& work);
    // Gives the shop back; never throws. Also done by the destructor.
    void release() noexcept;
    bool held() const { return work_ != nullptr; }

    // Seconds since the holder found by the last refused tryTake() was last
    // active; nothing when the server does not show other sessions to this user.
    std::optional<qint64> holderIdle() const { return holderIdle_; }
    const Timing& timing() const { return timing_; }

    // The lock's name and its mark's name on the server, as SQL expressions
    // over the current database (names are at most 64 characters).
    static QString lockName();
    static QString markName();

private:
    void renewLoop();
    void stopRenewing() noexcept;

    Timing timing_;
    StoreDb session_;
    StoreDb* work_ = nullptr;
    std::optional<qint64> holderIdle_;
    std::thread renewer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

} // namespace brivon

#pragma once
// Time limit of the calls on one attachment. Firebird 3 has no statement
// timeout of its own (IStatement::setTimeout came with Firebird 4), so a
// watchdog thread asks the server to cancel the running call
// (IAttachment::cancelOperation with fb_cancel_raise) once its limit has
// passed; the call then fails with the server's "operation was cancelled".
// A server that no longer answers (its side of the attachment killed, the
// network gone) never answers the cancel either: when the call is still
// running a few seconds later, the watchdog aborts it (fb_cancel_abort closes
// the client's side of the connection, so the waiting call returns with a
// network error and the attachment is of no further use).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Firebird {
class IAttachment;
class IMaster;
} // namespace Firebird

namespace brivon::erp {

class Watchdog {
public:
    explicit Watchdog(Firebird::IMaster* master);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // One call at a time: arm before it, disarm after it. Neither wakes the
    // watchdog thread while it is waiting for an earlier deadline: it then
    // finds the new deadline when that one passes, so a cursor fetching many
    // rows costs a lock per row and no thread switch.
    void arm(Firebird::IAttachment* attachment, std::chrono::milliseconds limit);
    // True when the limit passed and the cancel was sent.
    bool disarm();

    // How long a cancelled call may take to return before it is aborted.
    static constexpr std::chrono::seconds kAbortGrace{5};

private:
    void run();

    Firebird::IMaster* master_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stopping_ = false;
    Firebird::IAttachment* attachment_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool idle_ = true;   // the thread waits without a deadline
    bool fired_ = false; // the cancel was sent; deadline_ is then the abort's
    std::chrono::steady_clock::time_point waitingUntil_;
};

} // namespace brivon::erp

#include "ErpWatchdog.h"

#include <firebird/Interface.h>

namespace brivon::erp {

Watchdog::Watchdog(Firebird::IMaster* master) : master_(master) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Watchdog::arm(Firebird::IAttachment* attachment, std::chrono::milliseconds limit) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        attachment_ = attachment;
        deadline_ = std::chrono::steady_clock::now() + limit;
        armed_ = true;
        fired_ = false;
        // The thread also wakes for a deadline earlier than the one it waits for.
        wake = idle_ || deadline_ < waitingUntil_;
    }
    if (wake) wake_.notify_all();
}

bool Watchdog::disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
    attachment_ = nullptr;
    const bool fired = fired_;
    fired_ = false;
    return fired;
}

void Watchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            idle_ = true;
            wake_.wait(lock);
            idle_ = false;
            continue;
        }
        waitingUntil_ = deadline_;
        wake_.wait_until(lock, waitingUntil_);
        waitingUntil_ = {};
        // A later call may have moved the deadline meanwhile: wait for that one.
        if (stopping_ || !armed_ || std::chrono::steady_clock::now() < deadline_ || !attachment_) continue;
        // Under the lock, so that disarm() waits until the cancel is sent.
        Firebird::IStatus* st = master_->getStatus();
        Firebird::CheckStatusWrapper status(st);
        if (!fired_) {
            attachment_->cancelOperation(&status, fb_cancel_raise);
            fired_ = true;
            deadline_ = std::chrono::steady_clock::now() + kAbortGrace;
        } else {
            attachment_->cancelOperation(&status, fb_cancel_abort);
            armed_ = false;
        }
        st->dispose();
    }
}

} // namespace brivon::erp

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
    if (thread_.joinable())
        thread_.join();
}

void Watchdog::arm(Firebird::IAttachment* attachment, std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        attachment_ = attachment;
        deadline_ = std::chrono::steady_clock::now() + limit;
        fired_ = false;
    }
    wake_.notify_all();
}

bool Watchdog::disarm() {
    std::lock_guard lock(mutex_);
    attachment_ = nullptr;
    deadline_.reset();
    const bool fired = fired_;
    fired_ = false;
    return fired;
}

void Watchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!deadline_) {
            wake_.wait(lock);
            continue;
        }
        const auto deadline = *deadline_;
        if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && deadline_ && *deadline_ == deadline
            && attachment_) {
            // Under the lock, so that disarm() waits until the cancel is sent.
            Firebird::IStatus* st = master_->getStatus();
            Firebird::CheckStatusWrapper status(st);
            attachment_->cancelOperation(&status, fb_cancel_raise);
            st->dispose();
            fired_ = true;
            deadline_.reset();
        }
    }
}

} // namespace brivon::erp

/*
 * Keeps a timer's on flag, its interval and the start of its current period. due() and remaining()
 * measure against that start, and enabling or setting the interval resets it.
 */
#include "scheduler/TimerSlot.h"

namespace brivon {

void TimerSlot::setEnabled(bool on, const QDateTime& now) {
    if (on && !enabled_) periodStart_ = now;
    enabled_ = on;
}

void TimerSlot::setInterval(qint64 intervalMs, const QDateTime& now) {
    interval_ = intervalMs;
    periodStart_ = now;
}

bool TimerSlot::due(const QDateTime& now) {
    if (!enabled_ || interval_ <= 0) return false;
    const QDateTime next = periodStart_.addMSecs(interval_);
    if (now < next) return false;
    // Behind by more than one period: the missed ones are dropped.
    periodStart_ = now < next.addMSecs(interval_) ? next : now;
    return true;
}

qint64 TimerSlot::remaining(const QDateTime& now) const {
    if (!enabled_ || interval_ <= 0) return 0;
    const qint64 left = interval_ - periodStart_.msecsTo(now);
    return left > 0 ? left : 0;
}

} // namespace brivon

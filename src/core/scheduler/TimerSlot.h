#pragma once
// One of the window's periodic timers, driven by the form's clock instead of
// an event source of its own: whoever owns it asks at each tick whether a
// period has elapsed. Enabling a stopped timer or setting its interval starts
// a fresh period; an interval of zero never fires.
#include <QDateTime>

namespace brivon {

class TimerSlot {
public:
    explicit TimerSlot(qint64 intervalMs = 1000) : interval_(intervalMs) {}

    bool enabled() const { return enabled_; }
    qint64 interval() const { return interval_; }

    void setEnabled(bool on, const QDateTime& now);
    void setInterval(qint64 intervalMs, const QDateTime& now);

    // True once per elapsed period. A timer that fell several periods behind
    // fires once, like a window timer whose messages coalesce.
    bool due(const QDateTime& now);
    // Milliseconds until the current period ends by the clock (zero when it
    // has, or when the timer is off).
    qint64 remaining(const QDateTime& now) const;

private:
    bool enabled_ = false;
    qint64 interval_;
    QDateTime periodStart_;
};

} // namespace brivon

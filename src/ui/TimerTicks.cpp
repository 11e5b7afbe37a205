#include "TimerTicks.h"

#include "StopSignals.h"
#include "app/App.h"
#include "util/BlockingCall.h"

#include <QCoreApplication>

namespace brivon {

namespace {

// Several ticks a second, so that the one-second countdowns keep their pace.
constexpr int kTickMs = 200;

} // namespace

TimerTicks::TimerTicks(App& app, QObject* parent) : QObject(parent), app_(app) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TimerTicks::tick);
    timer_.start();
}

void TimerTicks::quitOnStopSignal() {
    quitOnSignal_ = true;
    app_.timers().stopRequested = [] { return stopsignals::requested(); };
}

void TimerTicks::tick() {
    if (stepQueued_) return;
    stepQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            stepQueued_ = false;
            step();
        },
        Qt::QueuedConnection);
}

void TimerTicks::step() {
    Timers& timers = app_.timers();
    // No run may start while the connections wait on a worker thread for an
    // operation started by hand; inside a timer's run the other timer only
    // counts down or asks to wait, which is safe.
    if (blockingCallInProgress() && !timers.runUnderWay()) return;
    if (quitOnSignal_ && timers.stopping()) {
        if (!quitting_ && !timers.runUnderWay()) {
            quitting_ = true;
            timer_.stop();
            QCoreApplication::exit(0);
        }
        return;
    }
    app_.tick();
}

} // namespace brivon

#include "TimerTicks.h"

#include "app/App.h"
#include "util/BlockingCall.h"

#include <QCoreApplication>
#include <csignal>

namespace brivon {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int) { stopSignal = 1; }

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
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // blocking calls of a run go on; the flag is read at the next tick
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void TimerTicks::tick() {
    // A run may not start while the connections wait on a worker thread; the
    // countdowns follow the clock and catch up at the next tick.
    if (blockingCallInProgress()) return;
    if (quitOnSignal_ && stopSignal) {
        // No new run starts; the one under way (this tick may come from inside it) ends first.
        if (!quitting_ && !app_.timers().runUnderWay()) {
            quitting_ = true;
            timer_.stop();
            QCoreApplication::exit(0);
        }
        return;
    }
    app_.tick();
}

} // namespace brivon

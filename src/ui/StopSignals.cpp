#include "StopSignals.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace brivon::stopsignals {

namespace {

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

bool arrived = false;

} // namespace

void block() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool requested() {
    if (arrived) return true;
    const sigset_t set = stopSet();
    const timespec noWait = {0, 0};
    // Takes a pending signal without waiting; -1 (EAGAIN) when none is pending.
    if (sigtimedwait(&set, nullptr, &noWait) > 0) arrived = true;
    return arrived;
}

} // namespace brivon::stopsignals

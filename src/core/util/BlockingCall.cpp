/*
 * Runs a call through the installed runner, counting calls in flight in a file-static depth. A
 * call made while another is in flight runs directly rather than going through the runner again.
 */
#include "util/BlockingCall.h"

#include <exception>

namespace brivon {

namespace {

BlockingRunner& installedRunner() {
    static BlockingRunner runner;
    return runner;
}

int depth = 0;

} // namespace

void setBlockingRunner(BlockingRunner runner) { installedRunner() = std::move(runner); }

bool blockingCallInProgress() { return depth > 0; }

void runBlocking(const std::function<void()>& call) {
    const BlockingRunner& runner = installedRunner();
    if (!runner || depth > 0) {
        call();
        return;
    }
    // The call's exception is caught inside the runner and rethrown here once depth is restored.
    std::exception_ptr failure;
    ++depth;
    try {
        runner([&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (...) {
        --depth;
        throw;
    }
    --depth;
    if (failure) std::rethrow_exception(failure);
}

} // namespace brivon

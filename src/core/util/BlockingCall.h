#pragma once
// Library calls that may wait on the network (connects, statements, FTP
// requests) go through runBlocking(). The window installs a runner that
// performs the call on a worker thread and keeps repainting meanwhile; the
// headless mode and the tests run the call where it is.
#include <functional>

namespace brivon {

using BlockingRunner = std::function<void(const std::function<void()>& call)>;

// Installs the runner; an empty one restores the direct call.
void setBlockingRunner(BlockingRunner runner);

// Runs `call` through the installed runner and returns when it has ended; an
// exception thrown by `call` reaches the caller.
void runBlocking(const std::function<void()>& call);

// True while a call is in flight. Events handled meanwhile (repaints, timer
// ticks) must not start an operation: the connection is busy on another thread.
bool blockingCallInProgress();

} // namespace brivon

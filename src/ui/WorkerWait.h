#pragma once
// The window's runner for blocking calls: the call runs on a worker thread
// while the window keeps repainting; the person's input waits until it ends.
#include <functional>

namespace brivon {

void runOnWorkerThread(const std::function<void()>& call);

} // namespace brivon

#include "WorkerWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace brivon {

namespace {

// A call that ends sooner is not worth a turn of the event loop.
constexpr int kQuickCallMs = 30;

} // namespace

void runOnWorkerThread(const std::function<void()>& call) {
    std::unique_ptr<QThread> worker(QThread::create(call));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    if (!worker->wait(QDeadlineTimer(kQuickCallMs)) && !worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
}

} // namespace brivon

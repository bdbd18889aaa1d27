// The worker sleeps until the published clock passes its earliest job, and is woken only then;
// jobs run outside the lock.
#include "platform/core/clocked_worker.h"

#include <utility>

namespace kv {

ClockedWorker::ClockedWorker(std::shared_ptr<MainLoopQueue> queue) : queue_(std::move(queue)) {
    clock_ = queue_->now();
    listener_ = queue_->addClockListener([this](double now) {
        bool due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            clock_ = now;
            due = !jobs_.empty() && jobs_.top().due <= now;
        }
        // Waking a thread costs the main loop a futex call and the machine a context switch: only
        // a frame that reaches a job pays it. The worker reads the clock under the lock before it
        // sleeps, so a job that falls due while it runs another is not missed.
        if (due) wake_.notify_one();
    });
    thread_ = std::thread([this] { loop(); });
}

ClockedWorker::~ClockedWorker() {
    stop();
}

void ClockedWorker::stop() {
    if (!thread_.joinable()) return;
    queue_->removeClockListener(listener_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    while (!jobs_.empty()) {
        queue_->keep(jobs_.top().promise);
        jobs_.pop();
    }
}

void ClockedWorker::at(double due, std::function<void()> job) {
    if (!job) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Once stopped nothing runs, so nothing may be promised: a frame would wait for it in vain.
    if (stop_) return;
    jobs_.push({due, nextSeq_++, queue_->promise(due), std::move(job)});
    // A job due later is woken for by the clock listener when its frame comes.
    if (due <= clock_) wake_.notify_one();
}

void ClockedWorker::after(double seconds, std::function<void()> job) {
    at(now() + seconds, std::move(job));
}

double ClockedWorker::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_;
}

void ClockedWorker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (!jobs_.empty() && jobs_.top().due <= clock_); });
        if (stop_) return;
        Job job = std::move(const_cast<Job&>(jobs_.top()));  // popped at once, so moving out is safe
        jobs_.pop();
        lock.unlock();
        job.run();
        queue_->keep(job.promise);
        lock.lock();
    }
}

}  // namespace kv

// The worker where the page has no threads: its jobs run on the main loop itself, from the clock
// listener, when the published clock reaches them, in the same order and at the same clock as the
// thread would run them; what they post is drained in that frame, as the thread's promises ensure.
#include <utility>

#include "platform/core/clocked_worker.h"

namespace kv {

ClockedWorker::ClockedWorker(std::shared_ptr<MainLoopQueue> queue) : queue_(std::move(queue)) {
    clock_ = queue_->now();
    listener_ = queue_->addClockListener([this](double now) {
        clock_ = now;
        loop();
    });
}

ClockedWorker::~ClockedWorker() {
    stop();
}

void ClockedWorker::stop() {
    if (stop_) return;
    queue_->removeClockListener(listener_);
    stop_ = true;
    while (!jobs_.empty()) {
        queue_->keep(jobs_.top().promise);
        jobs_.pop();
    }
}

void ClockedWorker::at(double due, std::function<void()> job) {
    if (!job || stop_) return;
    jobs_.push({due, nextSeq_++, queue_->promise(due), std::move(job)});
}

void ClockedWorker::after(double seconds, std::function<void()> job) {
    at(now() + seconds, std::move(job));
}

double ClockedWorker::now() const {
    return clock_;
}

// Every job due by the clock, including those the jobs schedule for no later than it.
void ClockedWorker::loop() {
    while (!stop_ && !jobs_.empty() && jobs_.top().due <= clock_) {
        Job job = std::move(const_cast<Job&>(jobs_.top()));  // popped at once, so moving out is safe
        jobs_.pop();
        job.run();
        queue_->keep(job.promise);
    }
}

}  // namespace kv

// Steps are swapped out under the lock and run outside it, so a step may post again without deadlock.
#include "ads/main_loop_queue.h"

#include <utility>

namespace ads {

MainLoopQueue::MainLoopQueue() {
    waiting_.reserve(16);
    running_.reserve(16);
}

void MainLoopQueue::post(std::function<void()> step) {
    if (!step) return;
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(step));
}

size_t MainLoopQueue::drain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty()) return 0;
        running_.swap(waiting_);
    }
    const size_t ran = running_.size();
    for (auto& step : running_) step();
    running_.clear();
    return ran;
}

size_t MainLoopQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size();
}

}  // namespace ads

// Steps are swapped out under the lock and run outside it, so a step may post again without deadlock.
#include "platform/core/main_loop_queue.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/log/log.h"

namespace kv {

// Carries steps from any thread to the main loop and can hold a frame back for steps that are
// promised. post fills waiting_; drain swaps it with running_ and calls each step. promise records
// a due time, keep removes it and wakes advance, which waits until nothing due is open or patience
// runs out. A producer must post before it calls keep, or the frame may go on without its step.
MainLoopQueue::MainLoopQueue() {
    waiting_.reserve(16);
    running_.reserve(16);
    open_.reserve(16);
    listeners_.reserve(4);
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
        // running_ was emptied by the last drain, so waiting_ gets an empty list with its
        // capacity. A step must not call drain, which could swap the list being walked.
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

MainLoopQueue::Promise MainLoopQueue::promise(double due) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Promise id = nextPromise_++;
    open_.push_back({id, due});
    return id;
}

void MainLoopQueue::keep(Promise promise) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.id == promise; });
        // Already kept, or given up on by advance: a late keep changes nothing.
        if (it == open_.end()) return;
        open_.erase(it);
    }
    kept_.notify_all();
}

size_t MainLoopQueue::openPromises() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_.size();
}

int MainLoopQueue::addClockListener(ClockListener listener) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    const int id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void MainLoopQueue::removeClockListener(int id) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

// The caller holds mutex_. A promise due exactly at now counts.
bool MainLoopQueue::anyDueLocked(double now) const {
    return std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.due <= now; });
}

bool MainLoopQueue::advance(double now, double patienceSeconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = now;
    }
    {
        std::lock_guard<std::mutex> lock(listenersMutex_);
        // mutex_ is free here, so a listener may post or keep. Adding or removing listeners from
        // inside one would deadlock on listenersMutex_.
        for (const Listener& l : listeners_) l.listener(now);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!anyDueLocked(now)) return true;
    const auto patience = std::chrono::duration<double>(patienceSeconds);
    if (kept_.wait_for(lock, patience, [&] { return !anyDueLocked(now); })) return true;
    size_t dropped = 0;
    // Counts while erasing: with dues 1, 2 and 5 at now 2, two go and 5 stays open.
    std::erase_if(open_, [&](const Open& o) { return o.due <= now && ++dropped; });
    lock.unlock();
    log::errorf("Main loop: {} post(s) due by {:.3f} s never arrived; going on without them", dropped, now);
    return false;
}

double MainLoopQueue::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

}  // namespace kv

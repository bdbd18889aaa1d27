// A thread of its own that runs jobs when the engine's clock reaches their time, so services that
// call back "from their own thread" (the consent service, an ad network) stay deterministic.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "platform/core/main_loop_queue.h"

namespace kv {

// Every job is promised to the main-loop queue for its due time, so the frame whose clock reaches
// that time waits until the job has run, and whatever the job posted is drained in that frame.
// Jobs due at the same time run in the order they were scheduled. The clock is the queue's
// (the engine's unscaled time, published once a frame).
class ClockedWorker {
  public:
    explicit ClockedWorker(std::shared_ptr<MainLoopQueue> queue);
    // Stops the thread; jobs not yet run are dropped and their promises kept.
    ~ClockedWorker();
    // The same, early and once; later jobs are dropped. A job running meanwhile may still schedule.
    void stop();
    ClockedWorker(const ClockedWorker&) = delete;
    ClockedWorker& operator=(const ClockedWorker&) = delete;

    // Any thread, a job included: runs `job` on the worker once the clock reaches `due`.
    void at(double due, std::function<void()> job);
    // Any thread: `at(now() + seconds, job)`.
    void after(double seconds, std::function<void()> job);
    // The clock as the main loop last published it.
    double now() const;
    MainLoopQueue& queue() { return *queue_; }

  private:
    struct Job {
        double due;
        uint64_t seq;
        MainLoopQueue::Promise promise;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void loop();

    std::shared_ptr<MainLoopQueue> queue_;
    int listener_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::priority_queue<Job, std::vector<Job>, Later> jobs_;
    uint64_t nextSeq_ = 0;
    double clock_ = 0.0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kv

// Built only for the ThreadSanitizer build (tools/tsan.sh): the main-loop queue as the ad network and
// the consent service use it, with producers on threads of their own posting while the main loop
// drains, promising posts for times on the engine's clock and keeping them from the clock
// listeners' wake-ups, while listeners come and go. Clean means no race report and every step
// run once, in each producer's order, by the frame that reached its time.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/main_loop_queue.h"

namespace kv {
namespace {

constexpr int kProducers = 4;
constexpr int kEventsEach = 300;
constexpr double kFrame = 1.0 / 60.0;

struct Ran {
    int producer;
    int event;
    double due;
    double clockWhenRun;
};

// One producer: promises its next event for a time a few frames ahead, waits on its own thread
// until the clock listener says that time has come, then posts the event and keeps the promise.
class Producer {
  public:
    Producer(MainLoopQueue& queue, int id, double& clock, std::vector<Ran>& ran)
        : queue_(queue), id_(id), clock_(clock), ran_(ran) {
        listener_ = queue.addClockListener([this](double now) {
            std::lock_guard lock(mutex_);
            now_ = now;
            wake_.notify_one();
        });
        thread_ = std::thread([this] { run(); });
    }
    ~Producer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        queue_.removeClockListener(listener_);
    }

  private:
    void run() {
        double due = 0.0;
        for (int event = 0; event < kEventsEach; ++event) {
            // From two to five frames ahead, different for every producer.
            due += kFrame * (2 + (event * 7 + id_ * 3) % 4);
            const MainLoopQueue::Promise promise = queue_.promise(due);
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return now_ >= due || stop_; });
            if (stop_) {
                queue_.keep(promise);
                return;
            }
            lock.unlock();
            // Posted from this thread, run on the main loop: the clock it reads is the main loop's.
            queue_.post([this, event, due] { ran_.push_back({id_, event, due, clock_}); });
            // And a plain post with no promise, as a service's status change is.
            queue_.post([] {});
            queue_.keep(promise);
        }
    }

    MainLoopQueue& queue_;
    const int id_;
    double& clock_;
    std::vector<Ran>& ran_;
    int listener_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    double now_ = 0.0;
    bool stop_ = false;
    std::thread thread_;
};

TEST(MainLoopQueueUnderThreads, PromisedPostsFromManyProducersArriveInTheFrameThatReachesThem) {
    MainLoopQueue queue;
    double clock = 0.0;
    std::vector<Ran> ran;
    {
        std::vector<std::unique_ptr<Producer>> producers;
        for (int id = 0; id < kProducers; ++id)
            producers.push_back(std::make_unique<Producer>(queue, id, clock, ran));
        // Enough frames for every event; a listener that is added and removed every frame meanwhile.
        for (int frame = 1; frame <= kEventsEach * 6; ++frame) {
            clock = frame * kFrame;
            const int passing = queue.addClockListener([](double) {});
            ASSERT_TRUE(queue.advance(clock)) << "a producer went silent at frame " << frame;
            queue.removeClockListener(passing);
            queue.drain();
            (void)queue.pending();
        }
    }
    queue.drain();
    EXPECT_EQ(queue.openPromises(), 0u);
    ASSERT_EQ(ran.size(), static_cast<size_t>(kProducers * kEventsEach));
    std::vector<int> next(kProducers, 0);
    for (const Ran& r : ran) {
        EXPECT_EQ(r.event, next[r.producer]++) << "producer " << r.producer << " out of order";
        EXPECT_GE(r.clockWhenRun + 1e-9, r.due) << "run before its time";
        EXPECT_LE(r.clockWhenRun, r.due + kFrame + 1e-9) << "run a frame later than its time";
    }
}

}  // namespace
}  // namespace kv

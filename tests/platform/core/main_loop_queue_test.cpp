// The main-loop queue: posts from any thread run at the next frame tick before Update, and a post
// promised for a time on the engine's clock is there by the first frame that reaches it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/main_loop_queue.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// A drain runs only the steps that were queued when it began and returns how many it ran. If it
// went on until the queue was empty, a step that posts itself again would never let the frame
// finish.
TEST(MainLoopQueue, AStepQueuedByAStepWaitsForTheFollowingDrain) {
    MainLoopQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 2);
    queue.post({});
    EXPECT_EQ(queue.pending(), 0u) << "an empty step is dropped";
}

TEST(MainLoopQueue, ManyThreadsPostingLoseNothingAndKeepEachThreadsOrder) {
    MainLoopQueue queue;
    // Needs no lock: the producers only post, and the vectors are filled by the steps, which run
    // on the thread that drains.
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) queue.post([&, t, i] { seen[t].push_back(i); });
        });
    // Joining first makes sure that all 4 x 500 posts are in the queue, so a single drain must run
    // exactly 2000.
    for (std::thread& thread : producers) thread.join();
    EXPECT_EQ(queue.drain(), 2000u);
    for (const std::vector<int>& one : seen) {
        ASSERT_EQ(one.size(), 500u);
        for (int i = 0; i < 500; ++i) EXPECT_EQ(one[i], i);
    }
}

// Counts its Updates and notes how many queued steps had run before each.
struct UpdateWatcher : Component {
    int updates = 0;
    int stepsBeforeLastUpdate = 0;
    // Must be set before the first frame runs, since Update reads through it without a check.
    int* steps = nullptr;
    void Update() override {
        ++updates;
        stepsBeforeLastUpdate = *steps;
    }
};

TEST(MainLoopQueue, TheEngineDrainsBeforeUpdateAlsoWhilePaused) {
    Engine engine{EngineConfig{.headless = true}};
    int steps = 0;
    auto* watcher = engine.createObject("Watcher")->addComponent<UpdateWatcher>();
    watcher->steps = &steps;
    engine.runFrame(1.0 / 60.0);
    std::thread other([&] { engine.mainLoop().post([&] { ++steps; }); });
    other.join();
    // A time scale of zero is the pause here. Update still runs, and so must the drain before it.
    engine.time().setTimeScale(0.0f);
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(watcher->stepsBeforeLastUpdate, 1) << "the step ran before this frame's Update";
}

// A producer on a thread of its own that posts one step when the engine's clock reaches `due`,
// the way an ad network reports a load that takes `due` seconds.
class ClockedProducer {
  public:
    // The promise is made while the members are initialised, before the thread exists, so the
    // engine already knows of the post when its clock moves.
    ClockedProducer(MainLoopQueue& queue, double due, std::function<void()> step)
        : queue_(queue), due_(due), promise_(queue.promise(due)) {
        listener_ = queue.addClockListener([this](double now) {
            std::lock_guard<std::mutex> lock(mutex_);
            now_ = now;
            wake_.notify_one();
        });
        thread_ = std::thread([this, step] {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition tests stored state, so a wake-up that came before the wait is not lost
            // and a spurious one does no harm. With due 0 it holds at once, as now_ starts at 0.
            wake_.wait(lock, [&] { return now_ >= due_ || stop_; });
            if (stop_) return;
            // Post first, then keep. The other way round, the frame waiting for the promise could
            // go on and drain before the step is queued.
            queue_.post(step);
            queue_.keep(promise_);
        });
    }
    // Stops and joins the thread before the listener, which points at this object, is removed.
    // Keeping the promise again covers a thread stopped before it posted, and is harmless if it
    // was already kept.
    ~ClockedProducer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        queue_.removeClockListener(listener_);
        queue_.keep(promise_);
    }

  private:
    MainLoopQueue& queue_;
    double due_;
    MainLoopQueue::Promise promise_;
    int listener_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    double now_ = 0.0;
    bool stop_ = false;
    std::thread thread_;
};

TEST(MainLoopQueue, APromisedPostIsInByTheFirstFrameThatReachesItsTime) {
    for (double due : {0.0, 0.1, 0.5, 1.0}) {
        SCOPED_TRACE(due);
        Engine engine{EngineConfig{.headless = true}};
        uint64_t ranInFrame = 0;
        double clockWhenRan = -1.0;
        ClockedProducer producer(engine.mainLoop(), due, [&] {
            ranInFrame = engine.time().frameCount();
            clockWhenRan = engine.time().unscaledTime();
        });
        // 90 frames make 1.5 s, enough to pass the longest due time of 1.0 s.
        for (int frame = 0; frame < 90; ++frame) engine.runFrame(1.0 / 60.0);
        ASSERT_GT(ranInFrame, 0u);
        EXPECT_GE(clockWhenRan, due);
        // One frame earlier the clock must not yet have passed the due time. The small margin
        // absorbs rounding in the summed frame lengths.
        EXPECT_LE(clockWhenRan - 1.0 / 60.0, due + 1e-9) << "not a frame later than needed";
        EXPECT_EQ(engine.mainLoop().openPromises(), 0u);
    }
}

TEST(MainLoopQueue, APromiseNeverKeptIsGivenUpWithAnErrorInsteadOfHanging) {
    log::Capture log;
    MainLoopQueue queue;
    const MainLoopQueue::Promise later = queue.promise(5.0);
    // The returned promise is thrown away, so nothing can ever keep it and it is overdue at 1.0.
    queue.promise(1.0);
    EXPECT_TRUE(queue.advance(0.5, 0.0)) << "nothing is due yet";
    EXPECT_FALSE(queue.advance(1.0, 0.0));
    EXPECT_EQ(queue.openPromises(), 1u) << "only the overdue promise is dropped";
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, log::Level::Error);
    queue.keep(later);
    queue.keep(later);  // twice is harmless
    // The other promise has been kept by now, so nothing is overdue at 6.0 although its time has
    // passed.
    EXPECT_TRUE(queue.advance(6.0, 0.0));
}

}  // namespace
}  // namespace kv

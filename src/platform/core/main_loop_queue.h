// The hand-over point from other threads (an ad network's, a consent service's) to the main loop.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace kv {

// Any thread may post; only the main loop drains, once a frame before Update. A step posted while
// a drain runs (even by a step of that drain) waits for the next drain, so each step runs at the
// next frame tick, never inside the call that posted it.
//
// A producer whose events are due at known times on the engine's clock makes a promise for each
// one; the frame that reaches that time waits until the promise is kept, so what reaches the game
// depends on the clock alone, not on how fast the producer's thread happens to run.
class MainLoopQueue {
  public:
    using Promise = uint64_t;
    using ClockListener = std::function<void(double now)>;

    MainLoopQueue();
    MainLoopQueue(const MainLoopQueue&) = delete;
    MainLoopQueue& operator=(const MainLoopQueue&) = delete;

    // Thread-safe. An empty step is dropped.
    void post(std::function<void()> step);
    // Main loop only: runs every step posted before this call began, in posting order.
    // Returns how many ran.
    size_t drain();
    // Thread-safe snapshot of the steps waiting.
    size_t pending() const;

    // Thread-safe: something will be posted by engine time `due` (seconds, unscaled). Keep the
    // promise once the post is in (or once it is clear nothing will come).
    Promise promise(double due);
    void keep(Promise promise);
    size_t openPromises() const;

    // Told the clock at every advance, on the main loop, before it waits. Producers that fire on
    // the engine's clock wake their own threads from here; keep the listener short.
    int addClockListener(ClockListener listener);
    void removeClockListener(int id);

    // Main loop: publishes `now` to the listeners, then waits until every promise due by `now`
    // has been kept. A producer that stays silent for `patienceSeconds` of real time is given up
    // on with an error line, so a dead thread cannot hang the game. Returns false then.
    bool advance(double now, double patienceSeconds = 10.0);
    double now() const;

  private:
    struct Open {
        Promise id;
        double due;
    };
    struct Listener {
        int id;
        ClockListener listener;
    };
    bool anyDueLocked(double now) const;

    mutable std::mutex mutex_;
    std::condition_variable kept_;
    std::vector<std::function<void()>> waiting_;
    std::vector<std::function<void()>> running_;  // kept between drains so an idle frame allocates nothing
    std::vector<Open> open_;
    Promise nextPromise_ = 1;
    double now_ = 0.0;

    std::mutex listenersMutex_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace kv

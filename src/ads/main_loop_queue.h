// A hand-over point from the advertising and consent SDKs' own threads to the game's main loop.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ads {

// Any thread may post; only the main loop drains. A step posted while a drain runs (even by a
// step of that drain) waits for the next drain, so each step runs at the next frame tick, never
// inside the call that posted it.
class MainLoopQueue {
  public:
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

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    std::vector<std::function<void()>> running_;  // kept between drains so an idle frame allocates nothing
};

}  // namespace ads

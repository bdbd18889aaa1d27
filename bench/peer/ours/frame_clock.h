// The frame clock both sides of the peer benchmark use: time from one frame's start to the next.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace peer {

// Records the gap between consecutive ticks; the first `warm` gaps are dropped, the next
// `frames` kept. Storage is reserved up front, so ticking never allocates.
class FrameClock {
  public:
    FrameClock(int warm, int frames) : warm_(warm), frames_(frames) {
        gapsUs_.reserve(static_cast<size_t>(frames));
    }

    // Called before the first frame and after every frame.
    void tick() {
        const auto now = std::chrono::steady_clock::now();
        if (ticks_ > warm_ && static_cast<int>(gapsUs_.size()) < frames_)
            gapsUs_.push_back(std::chrono::duration<double, std::micro>(now - last_).count());
        last_ = now;
        ++ticks_;
    }
    bool done() const { return static_cast<int>(gapsUs_.size()) == frames_; }

    double medianUs() const {
        if (gapsUs_.empty()) return 0.0;
        std::vector<double> sorted = gapsUs_;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }

  private:
    int warm_;
    int frames_;
    int ticks_ = 0;
    std::chrono::steady_clock::time_point last_{};
    std::vector<double> gapsUs_;
};

}  // namespace peer

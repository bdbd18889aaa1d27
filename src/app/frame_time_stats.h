// Frame times of a headless run, in a footprint that does not grow with the number of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::app {

// Quantiles are exact while at most kExactFrames frames have been added; past that every time goes
// into a fixed histogram of log-spaced bins, and quantiles are read from it to within half a percent.
class FrameTimeStats {
  public:
    static constexpr size_t kExactFrames = size_t{1} << 16;

    // `expectedFrames` only sizes the memory up front, so adding never allocates.
    explicit FrameTimeStats(uint64_t expectedFrames);

    void add(float micros);
    uint64_t count() const { return count_; }
    // False once the times are read from the histogram.
    bool exact() const { return !binned_; }
    // The p-quantile (0..1) by nearest rank; 0 without frames.
    double quantile(double p);

  private:
    void moveSamplesToBins();

    std::vector<float> samples_;
    std::vector<uint64_t> bins_;  // empty until the samples run over
    bool binned_ = false;
    uint64_t count_ = 0;
};

// The median frame of each minute of frames (3600 at 60 per second), so a long run shows whether
// its cost stays flat. Memory is sized up front (for up to three days of frames), so adding does
// not allocate.
class MinuteMedians {
  public:
    static constexpr size_t kFramesPerMinute = 3600;

    explicit MinuteMedians(uint64_t expectedFrames);
    void add(float micros);
    // One median per full minute, then one for the minute under way if it has any frames.
    std::vector<double> medians() const;

  private:
    std::vector<float> minute_;
    std::vector<double> done_;
};

}  // namespace kv::app

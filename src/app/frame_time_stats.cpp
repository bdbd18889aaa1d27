// Exact samples first, then a log-spaced histogram: a run of ten billion frames costs what one of
// seventy thousand does.
#include "app/frame_time_stats.h"

#include <algorithm>
#include <cmath>

namespace kv::app {
namespace {

// Bins from 0.1 us to 1000 s, each 1% wider than the last: the middle of a bin is within 0.5% of
// every time in it. Times outside fall into the end bins.
constexpr double kLowestMicros = 0.1;
constexpr double kBinRatio = 1.01;
const double kLogRatio = std::log(kBinRatio);
constexpr size_t kBinCount = 2315;  // ln(1e10) / ln(1.01), rounded up

size_t binOf(float micros) {
    if (!(micros > kLowestMicros)) return 0;
    const double bin = std::log(micros / kLowestMicros) / kLogRatio;
    return std::min(kBinCount - 1, static_cast<size_t>(bin));
}

double middleOf(size_t bin) {
    return kLowestMicros * std::exp((static_cast<double>(bin) + 0.5) * kLogRatio);
}

}  // namespace

FrameTimeStats::FrameTimeStats(uint64_t expectedFrames) {
    samples_.reserve(static_cast<size_t>(std::min<uint64_t>(expectedFrames, kExactFrames)));
    if (expectedFrames > kExactFrames) bins_.assign(kBinCount, 0);
}

void FrameTimeStats::add(float micros) {
    ++count_;
    if (!binned_ && samples_.size() < kExactFrames) {
        samples_.push_back(micros);
        return;
    }
    if (!binned_) moveSamplesToBins();
    ++bins_[binOf(micros)];
}

void FrameTimeStats::moveSamplesToBins() {
    if (bins_.empty()) bins_.assign(kBinCount, 0);
    for (const float s : samples_) ++bins_[binOf(s)];
    samples_.clear();
    binned_ = true;
}

double FrameTimeStats::quantile(double p) {
    if (count_ == 0) return 0.0;
    const uint64_t rank = std::min(
        count_ - 1, static_cast<uint64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5));
    if (!binned_) {
        const auto k = static_cast<std::ptrdiff_t>(rank);
        std::nth_element(samples_.begin(), samples_.begin() + k, samples_.end());
        return samples_[static_cast<size_t>(k)];
    }
    uint64_t seen = 0;
    for (size_t bin = 0; bin < bins_.size(); ++bin) {
        seen += bins_[bin];
        if (seen > rank) return middleOf(bin);
    }
    return middleOf(bins_.size() - 1);
}

namespace {
double medianOf(std::vector<float>& times) {
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}
}  // namespace

MinuteMedians::MinuteMedians(uint64_t expectedFrames) {
    minute_.reserve(kFramesPerMinute);
    // Room for three days of minutes; a longer run grows the list once in a great while.
    done_.reserve(static_cast<size_t>(std::min<uint64_t>(expectedFrames / kFramesPerMinute + 1, 4320)));
}

void MinuteMedians::add(float micros) {
    minute_.push_back(micros);
    if (minute_.size() < kFramesPerMinute) return;
    done_.push_back(medianOf(minute_));
    minute_.clear();
}

std::vector<double> MinuteMedians::medians() const {
    std::vector<double> all = done_;
    if (!minute_.empty()) {
        std::vector<float> partial = minute_;
        all.push_back(medianOf(partial));
    }
    return all;
}

}  // namespace kv::app

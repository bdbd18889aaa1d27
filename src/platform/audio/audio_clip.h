// A sound held in memory as 16-bit PCM frames: made by the program from samples it synthesised.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

class AudioClip;
// Clips are immutable once made and shared by every source that plays them.
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // Samples are interleaved when channels is 2; values outside [-1, 1] are clipped.
    // Returns nullptr (and logs what was wrong) for an empty name, no samples, a sample rate
    // outside 1..384000, channels other than 1 or 2, or a sample count not a multiple of channels.
    static AudioClipRef fromFloat(std::string name, std::span<const float> samples, int sampleRate,
                                  int channels = 1);
    static AudioClipRef fromInt16(std::string name, std::span<const int16_t> samples, int sampleRate,
                                  int channels = 1);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Frames per channel.
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    std::span<const int16_t> samples() const { return samples_; }
    // Unique within the process, so backends can cache what they made from the clip.
    uint64_t serial() const { return serial_; }

    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels);

  private:
    std::string name_;
    std::vector<int16_t> samples_;
    int sampleRate_;
    int channels_;
    uint64_t serial_;
};

}  // namespace kv

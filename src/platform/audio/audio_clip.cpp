// Clip construction: checks the samples it is given and converts them to 16-bit PCM.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/log/log.h"

namespace kv {
namespace {

// Turns samples supplied by the caller into immutable clips. Both factories run the same shape
// check before they allocate, so a refused request logs one cause and yields null. An accepted
// clip owns its own copy of the samples and draws a serial from this process-wide counter, which
// is atomic so that clips made on different threads get different numbers.
std::atomic<uint64_t> nextSerial{1};

// The first failing test supplies the message. The channel test must come before the remainder,
// which would otherwise divide by zero for 0 channels.
bool checkShape(const std::string& name, size_t count, int sampleRate, int channels) {
    const char* problem = nullptr;
    if (name.empty())
        problem = "has no name";
    else if (count == 0)
        problem = "has no samples";
    else if (sampleRate < 1 || sampleRate > 384000)
        problem = "has a sample rate outside 1..384000";
    else if (channels != 1 && channels != 2)
        problem = "must have 1 or 2 channels";
    else if (count % static_cast<size_t>(channels) != 0)
        problem = "has a sample count that is not a multiple of its channels";
    if (!problem) return true;
    log::errorf("Audio clip \"{}\" {} (samples {}, rate {}, channels {}); not made", name, problem, count,
                sampleRate, channels);
    return false;
}

}  // namespace

// Checks nothing itself; frames() divides by the channel count, so that must not be 0. The
// factories guarantee it.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate),
      channels_(channels),
      serial_(nextSerial++) {}

AudioClipRef AudioClip::fromFloat(std::string name, std::span<const float> samples, int sampleRate,
                                  int channels) {
    if (!checkShape(name, samples.size(), sampleRate, channels)) return nullptr;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN would pass through clamp unchanged, so non-finite samples, infinities included,
        // become silence.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // Scaling is symmetric: 1 gives 32767, -1 gives -32767, and 0.5 gives 16383.5, which
        // rounds to 16384.
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(pcm), sampleRate, channels);
}

AudioClipRef AudioClip::fromInt16(std::string name, std::span<const int16_t> samples, int sampleRate,
                                  int channels) {
    if (!checkShape(name, samples.size(), sampleRate, channels)) return nullptr;
    return std::make_shared<const AudioClip>(
        std::move(name), std::vector<int16_t>(samples.begin(), samples.end()), sampleRate, channels);
}

}  // namespace kv

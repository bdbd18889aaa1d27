// A small deterministic synthesiser for the game's clips: oscillators, envelopes, noise, filters, mixing.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace content::synth {

// A mono signal of float samples (nominally within [-1, 1]) at a fixed rate.
struct Signal {
    Signal(int rate, double seconds);

    int rate;
    std::vector<float> samples;

    size_t size() const { return samples.size(); }
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
    // The sample index of a time, rounded to the nearest sample.
    size_t index(double seconds) const;
};

inline constexpr int kSineTableBits = 12;
inline constexpr int kSineTableSize = 1 << kSineTableBits;
// One cycle of sine plus the first sample again, so interpolation never wraps; filled at compile time.
extern const std::array<float, kSineTableSize + 1> kSineTable;

// Periodic waveforms of a phase measured in cycles; only its fractional part matters.
inline float sine(double phase) {
    const double x = (phase - std::floor(phase)) * kSineTableSize;
    int i = static_cast<int>(x);
    if (i >= kSineTableSize) i = kSineTableSize - 1;
    const float f = static_cast<float>(x - i);
    return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * f;
}
// The same for a 32-bit fixed-point phase (2^32 is one cycle): no floor() on the hot path, and
// harmonics are exact because phase * n wraps by itself.
inline float sineQ32(uint32_t phase) {
    constexpr int kFracBits = 32 - kSineTableBits;
    const uint32_t i = phase >> kFracBits;
    const float f =
        static_cast<float>(phase & ((1u << kFracBits) - 1u)) * (1.0f / static_cast<float>(1u << kFracBits));
    return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * f;
}
// The fixed-point phase step of a frequency below half the rate.
inline uint32_t phaseStep(double hz, int rate) {
    return static_cast<uint32_t>(std::llround(hz / rate * 4294967296.0) & 0xffffffffLL);
}
float triangle(double phase);
// Band-limited (polyBLEP) sawtooth and pulse; increment = frequency / rate, i.e. cycles per sample.
float saw(double phase, double increment);
float pulse(double phase, double increment, double width = 0.5);

// White noise in [-1, 1) from a 32-bit xorshift: the same seed always gives the same sequence.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next();

  private:
    uint32_t state_;
};

// Envelopes as functions of the time since the note began.
// Linear attack to 1, then exponential decay with time constant tau.
float pluck(double t, double attack, double tau);
// Attack, decay to sustain, held until noteLength, then a linear release; 0 afterwards.
float adsr(double t, double attack, double decay, float sustain, double release, double noteLength);
// Raised-cosine rise over [0, rise] and fall over [length - fall, length]; 1 between, 0 outside.
float window(double t, double length, double rise, double fall);

// Zero-delay-feedback state-variable filter; the cutoff may change every sample without blowing up.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    // q: 0.5 is gentle, higher rings; cutoff is kept below the rate's Nyquist.
    void set(double cutoff, double q, int rate);
    Out process(float x);
    void reset() { s1_ = s2_ = 0.0f; }

  private:
    float g_ = 0.0f, k_ = 2.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float s1_ = 0.0f, s2_ = 0.0f;
};

// One-pole lowpass (and its highpass complement), cheap smoothing for noise and rumble.
class OnePole {
  public:
    void set(double cutoff, int rate);
    float low(float x);
    float high(float x) { return x - low(x); }

  private:
    float a_ = 1.0f, y_ = 0.0f;
};

// Converts a MIDI note number to Hz (69 = A 440).
double midiHz(double note);

// Adds src into dst starting at a time, scaled by gain. Samples beyond dst's end are dropped, or
// with wrap they continue at dst's start, which is how a looping track keeps its tails seamless.
void mix(Signal& dst, const Signal& src, double atSeconds, float gain, bool wrap = false);
// Adds one sample at an index; with wrap the index is taken modulo the length.
inline void addAt(Signal& dst, size_t index, float value, bool wrap) {
    if (index < dst.samples.size())
        dst.samples[index] += value;
    else if (wrap)
        dst.samples[index % dst.samples.size()] += value;
}
float peak(std::span<const float> samples);
float rms(std::span<const float> samples);
// Scales so the loudest sample reaches target (a silent signal stays silent).
void normalize(Signal& s, float target);
// Short raised-cosine fades at both ends, so a clip starts and ends at rest.
void fadeEdges(Signal& s, double inSeconds, double outSeconds);

// The clip of a signal; its samples are already within [-1, 1] when the synthesiser made them.
kv::AudioClipRef toClip(std::string name, const Signal& s);

}  // namespace content::synth

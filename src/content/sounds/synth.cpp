// Synthesiser primitives. A sine table and polyBLEP keep the long music render cheap and free of
// aliasing; everything is plain arithmetic on the caller's buffers, so output depends on nothing else.
#include "content/sounds/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace content::synth {
namespace {

double fraction(double phase) {
    // floor() rounds down, so negative phases wrap properly too: -0.25 becomes 0.75.
    return phase - std::floor(phase);
}

// The polyBLEP residual that rounds off a unit step at phase 0 over one sample either side.
double blep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    // Just after the step the residual climbs from -1 to 0; just before it, in the branch below,
    // it climbs from 0 to 1. Taking it from a falling edge of height 2 makes both sides meet at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// sin(2 pi x) for x in [0, 1], by a Taylor series around the nearest quarter turn: exact to double
// precision and evaluated by the compiler, so the table exists before any code can ask for it.
constexpr double sineOfTurn(double x) {
    // Picks the nearest quarter turn so the series works on a small angle. For x = 0.3, quarter is
    // 1 and u is 0.314; the result is cos(0.314) = 0.951, which is sin(108 degrees).
    const int quarter = static_cast<int>(x * 4.0 + 0.5);
    const double u = (x - quarter * 0.25) * 2.0 * std::numbers::pi;  // |u| <= pi / 4
    double term = 1.0, sinU = 0.0, cosU = 0.0;
    // term holds u^n / n!; even powers build the cosine and odd ones the sine, each with
    // alternating signs.
    for (int n = 0; n < 24; ++n) {
        if (n % 2 == 0)
            cosU += (n % 4 == 0 ? 1.0 : -1.0) * term;
        else
            sinU += (n % 4 == 1 ? 1.0 : -1.0) * term;
        term *= u / (n + 1);
    }
    // x = 1 gives quarter 4 and u = 0, so the table's extra last entry equals its first exactly.
    switch (quarter % 4) {
        case 0:
            return sinU;
        case 1:
            return cosU;
        case 2:
            return -sinU;
        default:
            return -cosU;
    }
}

constexpr std::array<float, kSineTableSize + 1> makeSineTable() {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i)
        t[i] = static_cast<float>(sineOfTurn(static_cast<double>(i) / kSineTableSize));
    return t;
}

}  // namespace

// constinit makes the build fail if the table ever needs run-time set-up, so static initialisers
// elsewhere may read it.
constinit const std::array<float, kSineTableSize + 1> kSineTable = makeSineTable();

// A negative duration gives an empty signal. 32 s at 22050 gives 705600 samples.
Signal::Signal(int rate_, double seconds)
    : rate(rate_), samples(static_cast<size_t>(std::max(0.0, std::round(seconds * rate_))), 0.0f) {}

// Negative times go to sample 0. There is no upper limit: an index past the end is left to the
// caller or to addAt().
size_t Signal::index(double seconds) const {
    return static_cast<size_t>(std::max(0.0, std::round(seconds * rate)));
}

float triangle(double phase) {
    const double t = fraction(phase);
    return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

float saw(double phase, double increment) {
    const double t = fraction(phase);
    return static_cast<float>(2.0 * t - 1.0 - blep(t, increment));
}

// The rising edge lies at phase 0 and the falling edge at width. fraction(t + 1 - width) is the
// phase since the falling edge, so one residual serves both with opposite signs.
float pulse(double phase, double increment, double width) {
    const double t = fraction(phase);
    double v = t < width ? 1.0 : -1.0;
    v += blep(t, increment);
    v -= blep(fraction(t + 1.0 - width), increment);
    return static_cast<float>(v);
}

// Xorshift cannot reach zero from a non-zero state, and would stay at zero if it began there; the
// constructor therefore replaces a zero seed.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
}

float pluck(double t, double attack, double tau) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

// The release starts from the level held at noteLength, so a note let go during its attack does
// not jump. With sustain 0.7, noteLength 1.95 and release 0.5, the level at 2.2 s is 0.7 * 0.5 =
// 0.35.
float adsr(double t, double attack, double decay, float sustain, double release, double noteLength) {
    if (t < 0.0) return 0.0f;
    auto held = [&](double u) -> double {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < noteLength) return static_cast<float>(held(t));
    if (release <= 0.0 || t >= noteLength + release) return 0.0f;
    return static_cast<float>(held(noteLength) * (1.0 - (t - noteLength) / release));
}

// A rise or fall of zero leaves that edge hard. Where the two overlap their factors multiply.
float window(double t, double length, double rise, double fall) {
    if (t < 0.0 || t > length) return 0.0f;
    double w = 1.0;
    if (rise > 0.0 && t < rise) w *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / rise);
    if (fall > 0.0 && t > length - fall) w *= 0.5 - 0.5 * std::cos(std::numbers::pi * (length - t) / fall);
    return static_cast<float>(w);
}

// Only the coefficients change; the state in s1_ and s2_ carries on, which lets a sweep call this
// in mid-sound. The clamp keeps tan() away from its pole at half the rate.
void Svf::set(double cutoff, double q, int rate) {
    const double fc = std::clamp(cutoff, 10.0, 0.49 * rate);
    const double g = std::tan(std::numbers::pi * fc / rate);
    const double k = 1.0 / std::max(q, 0.05);
    g_ = static_cast<float>(g);
    k_ = static_cast<float>(k);
    a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k)));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// v1 is the band output, v2 the low one, and the high one is what remains of x, so x = high + k *
// band + low. Both outputs must be computed from the old state before it is updated.
Svf::Out Svf::process(float x) {
    const float v3 = x - s2_;
    const float v1 = a1_ * s1_ + a2_ * v3;
    const float v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2.0f * v1 - s1_;
    s2_ = 2.0f * v2 - s2_;
    return {v2, v1, x - k_ * v1 - v2};
}

// a_ is the share of the distance to the input covered in each sample, so a higher cutoff follows
// faster.
void OnePole::set(double cutoff, int rate) {
    a_ = static_cast<float>(1.0 -
                            std::exp(-2.0 * std::numbers::pi * std::clamp(cutoff, 1.0, 0.49 * rate) / rate));
}

float OnePole::low(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

// Twelve semitones double the frequency: 81 gives 880 Hz, and 60 about 261.6 Hz.
double midiHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

void mix(Signal& dst, const Signal& src, double atSeconds, float gain, bool wrap) {
    // With wrap, addAt() would take an index modulo zero.
    if (dst.samples.empty()) return;
    const size_t start = dst.index(atSeconds);
    for (size_t i = 0; i < src.samples.size(); ++i) addAt(dst, start + i, src.samples[i] * gain, wrap);
}

float peak(std::span<const float> samples) {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

float rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void normalize(Signal& s, float target) {
    const float p = peak(s.samples);
    // Silence has no peak to scale from, and dividing by it would fill the signal with invalid
    // values.
    if (p <= 0.0f) return;
    const float g = target / p;
    for (float& x : s.samples) x *= g;
}

void fadeEdges(Signal& s, double inSeconds, double outSeconds) {
    const double length = s.seconds();
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        // The window is 1 in the middle, so only the edges pay for its cosines.
        if (t >= inSeconds && t <= length - outSeconds) continue;
        s.samples[i] *= window(t, length, inSeconds, outSeconds);
    }
}

kv::AudioClipRef toClip(std::string name, const Signal& s) {
    return kv::AudioClip::fromFloat(std::move(name), s.samples, s.rate, 1);
}

}  // namespace content::synth

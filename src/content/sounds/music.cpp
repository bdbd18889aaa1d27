// The run's music: sixteen bars at 120 beats a minute in C major, pad, bass, mallet melody with a soft
// echo, and light drums. Every note is rendered with its tail wrapped round to the start, so the
// track is exactly one period of an endless performance and its loop point cannot be heard.
#include <cstdint>
#include <span>
#include <vector>

#include "content/sounds/instruments.h"
#include "content/sounds/recipes.h"

namespace content::recipes {

using namespace synth;

namespace {

constexpr int R = kMusicRate;
constexpr double kBeat = 0.5;  // 120 bpm: a beat is 11025 samples, so bars fall on whole samples
constexpr int kBars = 16;
constexpr double kBar = 4 * kBeat;

struct Chord {
    int root;        // bass note (MIDI)
    int voicing[3];  // pad notes (MIDI), voiced close together so the changes move little
};

// C G Am F | C G F G | Am F C G | Am F Dm G, the last bar leading back into the first.
constexpr Chord kC{48, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}},
    kDm{50, {62, 65, 69}};
constexpr Chord kProgression[kBars] = {kC, kG, kAm, kF, kC, kG, kF, kG, kAm, kF, kC, kG, kAm, kF, kDm, kG};

struct Note {
    int bar;
    double beat;
    double length;  // beats
    int midi;
};

// The tune: a question in bars 1-8, an answer in 9-16 that climbs higher and comes home. A constant
// table with nothing to destroy: the clips are made on threads that an early exit does not wait
// for before the program's statics go.
std::span<const Note> melody() {
    // clang-format off
    static constexpr Note notes[] = {
        {0, 0, 1, 76}, {0, 1, 1, 79}, {0, 2, 0.5, 81}, {0, 2.5, 0.5, 79}, {0, 3, 1, 76},
        {1, 0, 1.5, 74}, {1, 1.5, 0.5, 71}, {1, 2, 1, 74}, {1, 3, 1, 79},
        {2, 0, 1, 72}, {2, 1, 1, 76}, {2, 2, 1.5, 81}, {2, 3.5, 0.5, 79},
        {3, 0, 1, 81}, {3, 1, 0.5, 79}, {3, 1.5, 0.5, 77}, {3, 2, 2, 76},
        {4, 0, 0.5, 76}, {4, 0.5, 0.5, 79}, {4, 1, 1, 84}, {4, 2, 0.5, 83}, {4, 2.5, 0.5, 81}, {4, 3, 1, 79},
        {5, 0, 1, 79}, {5, 1, 1, 74}, {5, 2, 0.5, 79}, {5, 2.5, 0.5, 81}, {5, 3, 1, 83},
        {6, 0, 1.5, 81}, {6, 1.5, 0.5, 79}, {6, 2, 1, 77}, {6, 3, 1, 81},
        {7, 0, 2, 79}, {7, 2, 1, 74},
        {8, 0, 1, 76}, {8, 1, 1, 81}, {8, 2, 1, 84}, {8, 3, 0.5, 83}, {8, 3.5, 0.5, 81},
        {9, 0, 1, 81}, {9, 1, 1, 77}, {9, 2, 2, 84},
        {10, 0, 1, 79}, {10, 1, 0.5, 76}, {10, 1.5, 0.5, 79}, {10, 2, 1, 84}, {10, 3, 1, 79},
        {11, 0, 1.5, 83}, {11, 1.5, 0.5, 81}, {11, 2, 1, 79}, {11, 3, 1, 74},
        {12, 0, 1, 84}, {12, 1, 0.5, 83}, {12, 1.5, 0.5, 81}, {12, 2, 2, 76},
        {13, 0, 1, 77}, {13, 1, 1, 81}, {13, 2, 1, 84}, {13, 3, 1, 81},
        {14, 0, 1, 77}, {14, 1, 0.5, 76}, {14, 1.5, 0.5, 74}, {14, 2, 1, 77}, {14, 3, 1, 81},
        {15, 0, 1.5, 79}, {15, 1.5, 0.5, 77}, {15, 2, 1, 74}, {15, 3, 1, 71},
    };
    // clang-format on
    return notes;
}

double timeOf(int bar, double beat) {
    return bar * kBar + beat * kBeat;
}

void mallet(Signal& s, double at, double lengthSeconds, int midi, float gain) {
    strike(s, at, midiHz(midi),
           {{1.0, 1.0f, 0.4}, {2.0, 0.22f, 0.15}, {3.0, 0.08f, 0.07}, {4.0, 0.04f, 0.02}}, gain,
           {.attack = 0.004, .gate = lengthSeconds + 0.15, .damp = 0.1, .wrap = true});
}

void pad(Signal& s, int bar, const Chord& chord) {
    const double start = timeOf(bar, 0), held = kBar - 0.05, release = 0.5;
    const size_t first = s.index(start);
    const size_t count = static_cast<size_t>((held + release) * R);
    // The six voices of a chord share one envelope; working it out once keeps the render quick.
    static thread_local std::vector<float> env;
    env.resize(count);
    for (size_t i = 0; i < count; ++i)
        env[i] = adsr(static_cast<double>(i) / R, 0.25, 0.5, 0.7f, release, held) * 0.032f;
    for (int midi : chord.voicing) {
        const double f = midiHz(midi);
        for (double detune : {0.9977, 1.0023}) {  // about four cents either way: a slow, soft chorus
            const uint32_t step = phaseStep(f * detune, R);
            uint32_t phase = 0;
            for (size_t i = 0; i < count; ++i) {
                const float v = sineQ32(phase) + 0.15f * sineQ32(phase * 2u) + 0.05f * sineQ32(phase * 3u);
                addAt(s, first + i, v * env[i], true);
                phase += step;
            }
        }
    }
}

void bass(Signal& s, int bar, const Chord& chord) {
    // Root, push on the and-of-two, fifth, octave, fifth: steady enough to run to.
    const struct {
        double beat, length;
        int interval;
    } pattern[] = {{0, 1.2, 0}, {1.5, 0.4, 0}, {2, 0.9, 7}, {3, 0.4, 12}, {3.5, 0.4, 7}};
    for (const auto& p : pattern)
        strike(s, timeOf(bar, p.beat), midiHz(chord.root + p.interval),
               {{1.0, 1.0f, 0.35}, {2.0, 0.35f, 0.2}, {3.0, 0.12f, 0.1}}, 0.2f,
               {.attack = 0.006, .gate = p.length * kBeat, .damp = 0.05, .wrap = true});
}

void kick(Signal& s, double at, float gain) {
    glide(s, at, 0.32, 140.0, 50.0, 0.03, 0.001, 0.11, gain, {{1.0, 1.0f, 0}}, true);
}

void snare(Signal& s, double at, uint32_t seed, float gain) {
    noiseBurst(s, at, 0.18, seed, NoiseShape::Band, 1900.0, 1500.0, 0.8, 0.001, 0.05, gain, true);
    strike(s, at, 190.0, {{1.0, 1.0f, 0.04}}, gain * 0.3f, {.attack = 0.001, .wrap = true});
}

void hat(Signal& s, double at, uint32_t seed, float gain) {
    noiseBurst(s, at, 0.06, seed, NoiseShape::High, 7000.0, 7000.0, 0.7, 0.0005, 0.014, gain, true);
}

void drums(Signal& s, int bar) {
    const uint32_t seed = 1000u + static_cast<uint32_t>(bar) * 16u;
    kick(s, timeOf(bar, 0), 0.32f);
    kick(s, timeOf(bar, 2), 0.28f);
    // The first four bars breathe without the backbeat; each half ends with a small fill.
    const bool backbeat = bar >= 4;
    if (backbeat) {
        snare(s, timeOf(bar, 1), seed + 1, 0.12f);
        snare(s, timeOf(bar, 3), seed + 2, 0.12f);
    }
    if (bar == 7 || bar == 15) {
        snare(s, timeOf(bar, 3.5), seed + 3, 0.08f);
        snare(s, timeOf(bar, 3.75), seed + 4, 0.1f);
        kick(s, timeOf(bar, 3.5), 0.2f);
    }
    for (int e = 0; e < 8; ++e)
        hat(s, timeOf(bar, e * 0.5), seed + 5 + static_cast<uint32_t>(e), e % 2 ? 0.05f : 0.028f);
}

}  // namespace

Signal music() {
    Signal s(R, kBars * kBar);
    for (int bar = 0; bar < kBars; ++bar) {
        pad(s, bar, kProgression[bar]);
        bass(s, bar, kProgression[bar]);
        drums(s, bar);
    }
    for (const Note& n : melody()) {
        const double at = timeOf(n.bar, n.beat), len = n.length * kBeat;
        mallet(s, at, len, n.midi, 0.2f);
        // A quieter dotted-eighth echo widens the tune without a reverb.
        mallet(s, at + 0.75 * kBeat, len, n.midi, 0.06f);
    }
    normalize(s, 0.7f);
    return s;
}

}  // namespace content::recipes

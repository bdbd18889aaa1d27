// Instrument voices built on the synthesiser, shared by the effects and the music: struck tones,
// pitch glides and filtered noise bursts, each added into a signal at a start time.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "content/sounds/synth.h"

namespace content::synth {

// One sine partial of a struck tone: frequency ratio to the fundamental, level, decay time constant.
struct Partial {
    double ratio;
    float amp;
    double tau;
};

struct StrikeOptions {
    double attack = 0.002;
    // Seconds after which the tone is damped within `damp` seconds (< 0: rings out).
    double gate = -1.0;
    double damp = 0.06;
    // Hz of slow vibrato and its depth as a fraction of the frequency (0: none).
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;
    bool wrap = false;
};

// A bell, chime or mallet tone: partials decaying each at its own rate, rendered until inaudible.
void strike(Signal& s, double start, double freq, std::initializer_list<Partial> partials, float gain,
            const StrikeOptions& options = {});

// A tone whose pitch glides exponentially from f0 towards f1 (time constant glideTau), under a
// pluck envelope; harmonics are ratios with their levels (tau unused).
void glide(Signal& s, double start, double length, double f0, double f1, double glideTau, double attack,
           double tau, float gain, std::initializer_list<Partial> harmonics = {{1.0, 1.0f, 0.0}},
           bool wrap = false);

enum class NoiseShape { Low, Band, High };

// Noise through a state-variable filter whose cutoff moves linearly from cutoff0 to cutoff1, under a
// pluck envelope (attack, tau) that also ends at length.
void noiseBurst(Signal& s, double start, double length, uint32_t seed, NoiseShape shape, double cutoff0,
                double cutoff1, double q, double attack, double tau, float gain, bool wrap = false);

// Gentle saturation that keeps small signals linear and rounds off peaks below 1.
inline float soften(float x) {
    return x / (1.0f + (x < 0 ? -x : x) * 0.35f);
}

}  // namespace content::synth

// The short effects: chimes, thuds, whooshes, steps, engines and horns. Each recipe ends with a
// normalisation to its own peak, so the relative loudness of the game's sounds is set here.
#include <cmath>
#include <numbers>

#include "content/sounds/instruments.h"
#include "content/sounds/recipes.h"

namespace content::recipes {

using namespace synth;

namespace {

constexpr int R = kEffectRate;

// A chime note: a pure fundamental with quickly fading upper partials, bright without being harsh.
void chime(Signal& s, double at, double freq, float gain, double ring) {
    strike(
        s, at, freq,
        {{1.0, 1.0f, ring}, {2.0, 0.32f, ring * 0.45}, {3.0, 0.12f, ring * 0.3}, {4.16, 0.06f, ring * 0.15}},
        gain, {.attack = 0.0015});
}

// A car or rickshaw horn: two slightly clashing pulse tones through a soft lowpass, as real horns sound.
void honk(Signal& s, double at, double length, double f1, double f2, float gain) {
    const size_t first = s.index(at);
    const size_t count = static_cast<size_t>(length * s.rate);
    Svf tone;
    tone.set(2600.0, 0.8, s.rate);
    double p1 = 0.0, p2 = 0.0;
    const double i1 = f1 / s.rate, i2 = f2 / s.rate;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const float raw = 0.55f * pulse(p1, i1, 0.4) + 0.45f * pulse(p2, i2, 0.4);
        s.samples[first + i] += tone.process(raw).low * window(t, length, 0.012, 0.04) * gain;
        p1 += i1;
        p2 += i2;
    }
}

// A combustion engine passing by: a firing pulse (noise-excited, with jitter) into a resonant body,
// plus the hum of the firing rate itself. The firing rate moves from fire0 to fire1 over the clip.
struct EngineVoice {
    double seconds;
    double fire0, fire1;
    double body, bodyQ;
    double rattle;
    float rattleGain;
    float humGain;
    double pulseTau;
    uint32_t seed;
    double fadeIn, fadeOut;
};

Signal engineVoice(const EngineVoice& e) {
    Signal s(R, e.seconds);
    Noise noise(e.seed), jitter(e.seed * 2654435761u + 1u);
    Svf body, rattle;
    body.set(e.body, e.bodyQ, R);
    rattle.set(e.rattle, 1.2, R);
    OnePole humSmooth;
    humSmooth.set(320.0, R);
    double phase = 0.0;
    float excite = 0.0f, strength = 1.0f;
    const float decay = static_cast<float>(std::exp(-1.0 / (e.pulseTau * R)));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        const double fire = e.fire0 + (e.fire1 - e.fire0) * t / e.seconds;
        const double inc = fire / R;
        phase += inc;
        if (phase >= 1.0) {
            // Small irregularity between strokes is what makes an engine sound mechanical, not synthetic.
            phase -= 1.0 + 0.08 * jitter.next() * 0.5;
            strength = 0.8f + 0.2f * jitter.next();
            excite = 1.0f;
        }
        const float src = excite * strength * (0.55f + 0.45f * noise.next());
        excite *= decay;
        const float b = body.process(src).low;
        const float r = rattle.process(src * 0.5f + noise.next() * 0.02f).band;
        const float hum = humSmooth.low(saw(phase, inc));
        s.samples[i] = b + r * e.rattleGain + hum * e.humGain;
    }
    fadeEdges(s, e.fadeIn, e.fadeOut);
    normalize(s, 0.75f);
    return s;
}

}  // namespace

Signal coinGold() {
    Signal s(R, 0.45);
    chime(s, 0.0, 987.77, 0.7f, 0.08);     // B5
    chime(s, 0.065, 1318.51, 1.0f, 0.13);  // E6
    normalize(s, 0.8f);
    fadeEdges(s, 0.0, 0.03);
    return s;
}

Signal coinRed() {
    Signal s(R, 0.7);
    const double notes[] = {1046.50, 1318.51, 1567.98};  // C6 E6 G6
    for (int i = 0; i < 3; ++i) {
        const double at = 0.055 * i;
        // Two copies a few cents apart give the red coin its shimmer.
        chime(s, at, notes[i] * 0.998, 0.55f, 0.12 + 0.04 * i);
        chime(s, at, notes[i] * 1.002, 0.55f, 0.12 + 0.04 * i);
    }
    strike(s, 0.0, 523.25, {{1.0, 1.0f, 0.18}, {2.0, 0.3f, 0.1}}, 0.35f);  // C5 body underneath
    normalize(s, 0.8f);
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal levelUp() {
    Signal s(R, 1.1);
    const double arp[] = {523.25, 659.26, 783.99, 1046.50};  // C5 E5 G5 C6
    Svf soft;
    soft.set(3200.0, 0.7, R);
    for (int n = 0; n < 4; ++n) {
        const size_t first = s.index(0.09 * n);
        const double len = 0.12, inc = arp[n] / R;
        double phase = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(len * R); ++i) {
            const double t = static_cast<double>(i) / R;
            s.samples[first + i] +=
                soft.process(pulse(phase, inc, 0.25)).low * window(t, len, 0.004, 0.03) * 0.3f;
            phase += inc;
        }
    }
    for (double f : {1046.50, 1318.51, 1567.98}) chime(s, 0.38, f, 0.45f, 0.22);
    strike(s, 0.38, 523.25, {{1.0, 1.0f, 0.3}, {3.0, 0.15f, 0.1}}, 0.3f);
    normalize(s, 0.75f);
    fadeEdges(s, 0.0, 0.08);
    return s;
}

Signal hit() {
    Signal s(R, 0.5);
    glide(s, 0.0, 0.5, 150.0, 42.0, 0.05, 0.002, 0.12, 1.0f, {{1.0, 1.0f, 0}, {2.0, 0.2f, 0}});
    noiseBurst(s, 0.0, 0.3, 11, NoiseShape::Low, 1100.0, 300.0, 0.7, 0.001, 0.05, 0.7f);
    noiseBurst(s, 0.0, 0.03, 12, NoiseShape::High, 3000.0, 3000.0, 0.7, 0.0005, 0.005, 0.3f);
    for (float& x : s.samples) x = soften(x * 1.4f);
    normalize(s, 0.85f);
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal jump() {
    Signal s(R, 0.28);
    glide(s, 0.0, 0.28, 260.0, 640.0, 0.08, 0.006, 0.09, 1.0f,
          {{1.0, 1.0f, 0}, {2.0, 0.25f, 0}, {3.0, 0.06f, 0}});
    noiseBurst(s, 0.0, 0.2, 21, NoiseShape::Band, 1500.0, 4000.0, 0.9, 0.01, 0.06, 0.25f);
    normalize(s, 0.7f);
    fadeEdges(s, 0.0, 0.04);
    return s;
}

Signal land() {
    Signal s(R, 0.18);
    glide(s, 0.0, 0.18, 95.0, 55.0, 0.03, 0.001, 0.04, 1.0f);
    noiseBurst(s, 0.0, 0.12, 31, NoiseShape::Low, 700.0, 300.0, 0.6, 0.001, 0.025, 0.6f);
    normalize(s, 0.7f);
    fadeEdges(s, 0.0, 0.03);
    return s;
}

Signal slide() {
    Signal s(R, 0.45);
    noiseBurst(s, 0.0, 0.45, 41, NoiseShape::Band, 2600.0, 800.0, 1.1, 0.02, 0.25, 1.0f);
    noiseBurst(s, 0.0, 0.4, 42, NoiseShape::Low, 400.0, 200.0, 0.7, 0.01, 0.15, 0.5f);
    normalize(s, 0.6f);
    fadeEdges(s, 0.01, 0.15);
    return s;
}

Signal swipe() {
    Signal s(R, 0.3);
    Noise noise(51);
    Svf band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double u = static_cast<double>(i) / s.size();
        // The band rises and falls with the swing of the arm; the air is loudest at the middle.
        if ((i & 15u) == 0) band.set(450.0 + 2800.0 * std::sin(std::numbers::pi * u), 1.8, R);
        s.samples[i] = band.process(noise.next()).band * window(u * 0.3, 0.3, 0.1, 0.19);
    }
    normalize(s, 0.65f);
    return s;
}

Signal footsteps() {
    // Two steps at an even running cadence; the clip ends at rest so replaying it keeps the beat.
    Signal s(R, 0.64);
    for (int step = 0; step < 2; ++step) {
        const double at = 0.32 * step;
        const uint32_t seed = 61 + static_cast<uint32_t>(step) * 7;
        noiseBurst(s, at, 0.12, seed, NoiseShape::Low, 1200.0 - 200.0 * step, 600.0, 0.8, 0.001, 0.018, 1.0f);
        noiseBurst(s, at, 0.03, seed + 1, NoiseShape::High, 4000.0, 4000.0, 0.7, 0.0005, 0.006, 0.15f);
        glide(s, at, 0.12, 120.0 - 10.0 * step, 80.0, 0.02, 0.001, 0.03, 0.6f);
    }
    normalize(s, 0.5f);
    fadeEdges(s, 0.0, 0.02);
    return s;
}

Signal rocket() {
    // Kept shorter than the sixteen one-shots a source can hold at one physics step apart, so the
    // copies that flying starts every step overlap into a steady roar instead of cutting each other.
    Signal s(R, 0.28);
    noiseBurst(s, 0.0, 0.28, 71, NoiseShape::Low, 700.0, 500.0, 0.7, 0.03, 0.2, 1.0f);
    noiseBurst(s, 0.0, 0.28, 72, NoiseShape::Band, 2400.0, 1800.0, 0.7, 0.02, 0.12, 0.4f);
    fadeEdges(s, 0.03, 0.18);
    normalize(s, 0.22f);
    return s;
}

Signal magnetPickup() {
    Signal s(R, 0.6);
    const size_t count = static_cast<size_t>(0.42 * R);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / R;
        // A rising, wobbling buzz: the pull of the magnet switching on.
        const double f = 500.0 * std::pow(3.0, t / 0.42) * (1.0 + 0.03 * sine(16.0 * t));
        const float v = 0.6f * sine(phase) + 0.25f * sine(phase * 2.0) + 0.1f * sine(phase * 3.0);
        s.samples[i] += v * window(t, 0.42, 0.01, 0.08) * (0.75f + 0.25f * sine(32.0 * t));
        phase += f / R;
    }
    strike(s, 0.36, 1760.0, {{1.0, 1.0f, 0.09}, {2.76, 0.25f, 0.04}}, 0.5f);
    normalize(s, 0.7f);
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal shieldPickup() {
    Signal s(R, 0.8);
    const double notes[] = {659.26, 880.0, 1108.73, 1318.51};  // E5 A5 C#6 E6
    for (int n = 0; n < 4; ++n) {
        const double at = 0.05 * n;
        const StrikeOptions shimmer{.attack = 0.02, .vibratoHz = 9.0, .vibratoDepth = 0.004};
        strike(s, at, notes[n] * 0.997, {{1.0, 1.0f, 0.3}, {2.0, 0.2f, 0.12}}, 0.35f, shimmer);
        strike(s, at, notes[n] * 1.003, {{1.0, 1.0f, 0.3}, {2.0, 0.2f, 0.12}}, 0.35f, shimmer);
    }
    normalize(s, 0.7f);
    fadeEdges(s, 0.0, 0.2);
    return s;
}

Signal jetpackPickup() {
    Signal s(R, 0.7);
    noiseBurst(s, 0.0, 0.7, 81, NoiseShape::Band, 300.0, 3200.0, 1.2, 0.15, 0.35, 0.9f);
    glide(s, 0.0, 0.5, 110.0, 330.0, 0.25, 0.05, 0.3, 0.45f,
          {{1.0, 1.0f, 0}, {2.0, 0.5f, 0}, {3.0, 0.25f, 0}});
    normalize(s, 0.7f);
    fadeEdges(s, 0.0, 0.1);
    return s;
}

Signal rickshawEngine() {
    return engineVoice({.seconds = 2.4,
                        .fire0 = 23.0,
                        .fire1 = 28.0,
                        .body = 330.0,
                        .bodyQ = 2.5,
                        .rattle = 1300.0,
                        .rattleGain = 0.35f,
                        .humGain = 0.12f,
                        .pulseTau = 0.012,
                        .seed = 91,
                        .fadeIn = 0.08,
                        .fadeOut = 0.6});
}

Signal truckEngine() {
    return engineVoice({.seconds = 3.0,
                        .fire0 = 13.0,
                        .fire1 = 16.0,
                        .body = 150.0,
                        .bodyQ = 2.0,
                        .rattle = 900.0,
                        .rattleGain = 0.25f,
                        .humGain = 0.2f,
                        .pulseTau = 0.022,
                        .seed = 101,
                        .fadeIn = 0.15,
                        .fadeOut = 0.8});
}

Signal rickshawHorn() {
    Signal s(R, 0.62);
    honk(s, 0.0, 0.22, 415.3, 523.25, 1.0f);
    honk(s, 0.32, 0.26, 415.3, 523.25, 1.0f);
    normalize(s, 0.75f);
    return s;
}

Signal uiClick() {
    Signal s(R, 0.05);
    strike(s, 0.0, 1800.0, {{1.0, 1.0f, 0.006}, {2.3, 0.3f, 0.003}}, 1.0f, {.attack = 0.0005});
    noiseBurst(s, 0.0, 0.02, 111, NoiseShape::High, 5000.0, 5000.0, 0.7, 0.0002, 0.002, 0.4f);
    normalize(s, 0.6f);
    fadeEdges(s, 0.0, 0.01);
    return s;
}

Signal revive() {
    Signal s(R, 1.2);
    const double notes[] = {783.99, 1046.50, 1318.51, 1567.98};  // G5 C6 E6 G6
    for (int n = 0; n < 4; ++n) chime(s, 0.1 * n, notes[n], 0.6f, 0.25 + 0.05 * n);
    // A soft swell under the chime, so coming back to life feels warm rather than just bright.
    for (double f : {523.25, 783.99}) {
        const size_t count = s.size();
        double phase = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / R;
            s.samples[i] += (sine(phase) + 0.2f * sine(phase * 2.0)) * window(t, 1.2, 0.35, 0.7) * 0.18f;
            phase += f / R;
        }
    }
    normalize(s, 0.75f);
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal carEngine() {
    // An idling engine that loops without a seam: thirty firings a second, each rendered with its tail
    // wrapped to the start, over a hum whose frequencies fit the second exactly.
    Signal s(R, 1.0);
    Noise jitter(121);
    for (int k = 0; k < 30; ++k) {
        const double at = k / 30.0 + 0.002 * jitter.next();
        const float level = 0.8f + 0.2f * jitter.next();
        strike(s, at, 150.0, {{1.0, 1.0f, 0.012}, {2.3, 0.4f, 0.006}}, 0.6f * level,
               {.attack = 0.001, .wrap = true});
        noiseBurst(s, at, 0.04, 122 + static_cast<uint32_t>(k), NoiseShape::Low, 900.0, 900.0, 0.8, 0.0005,
                   0.008, 0.5f * level, true);
    }
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        s.samples[i] += 0.25f * sine(30.0 * t) + 0.15f * sine(60.0 * t + 0.25) + 0.06f * sine(90.0 * t + 0.5);
    }
    normalize(s, 0.6f);
    return s;
}

Signal carHorn() {
    Signal s(R, 0.5);
    honk(s, 0.0, 0.45, 440.0, 554.37, 1.0f);
    normalize(s, 0.7f);
    return s;
}

Signal carCrash() {
    Signal s(R, 0.65);
    noiseBurst(s, 0.0, 0.5, 131, NoiseShape::Low, 2500.0, 600.0, 0.7, 0.001, 0.08, 1.0f);
    glide(s, 0.0, 0.35, 110.0, 60.0, 0.04, 0.001, 0.08, 0.8f);
    // Panels ringing after the blow: inharmonic partials, like struck sheet metal.
    strike(s, 0.005, 520.0, {{1.0, 1.0f, 0.15}, {2.76, 0.6f, 0.08}, {5.4, 0.3f, 0.04}}, 0.35f);
    Noise debris(132);
    for (int k = 0; k < 5; ++k) {
        const double at = 0.12 + 0.06 * k + 0.02 * debris.next();
        noiseBurst(s, at, 0.04, 133 + static_cast<uint32_t>(k), NoiseShape::Band, 3000.0, 3000.0, 1.5, 0.0005,
                   0.008, 0.25f * (1.0f - 0.15f * k));
    }
    for (float& x : s.samples) x = soften(x * 1.2f);
    normalize(s, 0.85f);
    fadeEdges(s, 0.0, 0.08);
    return s;
}

Signal carBump() {
    Signal s(R, 0.35);
    glide(s, 0.0, 0.35, 130.0, 60.0, 0.03, 0.001, 0.06, 1.0f);
    noiseBurst(s, 0.0, 0.2, 141, NoiseShape::Low, 800.0, 400.0, 0.7, 0.001, 0.04, 0.6f);
    strike(s, 0.0, 300.0, {{1.0, 1.0f, 0.03}, {2.4, 0.4f, 0.015}}, 0.5f);  // the knock of the barrier
    normalize(s, 0.75f);
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal levelWin() {
    Signal s(R, 1.6);
    const double run[] = {523.25, 659.26, 783.99};  // C5 E5 G5
    for (int n = 0; n < 3; ++n) chime(s, 0.1 * n, run[n], 0.55f, 0.12);
    for (double f : {523.25, 659.26, 783.99, 1046.50}) chime(s, 0.32, f, 0.4f, 0.45);
    for (int n = 0; n < 4; ++n)
        chime(s, 0.5 + 0.07 * n, 2093.0 * std::pow(1.12246, n), 0.12f, 0.08);  // sparkle
    normalize(s, 0.8f);
    fadeEdges(s, 0.0, 0.15);
    return s;
}

}  // namespace content::recipes

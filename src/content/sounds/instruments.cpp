// Instrument voices. Decays advance by a per-sample factor rather than an exp() per sample: the music
// renders hundreds of notes and has to be ready when the run scene starts.
#include "content/sounds/instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::synth {
namespace {

constexpr float kInaudible = 1.0e-4f;

}  // namespace

void strike(Signal& s, double start, double freq, std::initializer_list<Partial> partials, float gain,
            const StrikeOptions& o) {
    // addAt() takes the index modulo the length when wrapping, so an empty signal has to leave
    // before any sample is added.
    if (s.samples.empty()) return;
    struct Voice {
        uint32_t phase = 0, step = 0;
        float env = 1.0f, decay = 1.0f, amp = 0.0f;
        size_t end = 0;
    };
    std::array<Voice, 8> voices{};
    size_t used = 0, count = 0;
    const size_t attack = static_cast<size_t>(o.attack * s.rate);
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        // Skipped partials take no voice; once eight voices are in use the remaining ones are
        // dropped. At 22050 samples a second the frequency limit is 9922.5 Hz, short of the half
        // rate where a sine would fold back as a false lower tone.
        if (used == voices.size() || f >= 0.45 * s.rate || p.amp == 0.0f || p.tau <= 0.0) continue;
        double longest = o.attack + p.tau * std::log(1.0 / kInaudible);
        // Damping ends every partial at gate + damp at the latest. With tau 0.4, attack 0.004,
        // gate 0.65 and damp 0.1 the end moves from 3.69 s to 0.75 s.
        if (o.gate >= 0.0) longest = std::min(longest, o.gate + o.damp);
        Voice& v = voices[used++];
        v.step = phaseStep(f, s.rate);
        v.decay = static_cast<float>(std::exp(-1.0 / (p.tau * s.rate)));
        v.amp = p.amp * gain;
        v.end = static_cast<size_t>(longest * s.rate) + 1;
        count = std::max(count, v.end);
    }
    const size_t first = s.index(start);
    if (!o.wrap) {
        // Has to come before the subtraction below, which is unsigned and would wrap to a huge
        // count for a start past the end.
        if (first >= s.samples.size()) return;
        count = std::min(count, s.samples.size() - first);
    }
    const bool gated = o.gate >= 0.0;
    const size_t gate = gated ? static_cast<size_t>(o.gate * s.rate) : 0;
    // The damping ramp falls by an equal amount per sample: damp 0.1 at 22050 gives 1/2205. The
    // floor of 1e-4 s keeps a damp of zero from dividing by zero.
    const float dampPerSample = gated ? static_cast<float>(1.0 / (std::max(o.damp, 1e-4) * s.rate)) : 0.0f;
    const bool vibrato = o.vibratoDepth > 0.0;
    const uint32_t vibratoStep = vibrato ? phaseStep(o.vibratoHz, s.rate) : 0;
    uint32_t vibratoPhase = 0;
    for (size_t i = 0; i < count; ++i) {
        // A zero attack never takes the dividing branch, so the tone starts at full level.
        float a = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        if (gated && i > gate) a *= std::max(0.0f, 1.0f - static_cast<float>(i - gate) * dampPerSample);
        const float bend = vibrato ? 1.0f + static_cast<float>(o.vibratoDepth) * sineQ32(vibratoPhase) : 1.0f;
        vibratoPhase += vibratoStep;
        float sum = 0.0f;
        for (size_t k = 0; k < used; ++k) {
            Voice& v = voices[k];
            if (i >= v.end) continue;
            sum += sineQ32(v.phase) * v.env * v.amp;
            // The phase overflows at 2^32, exactly one cycle, so it needs no wrapping. Vibrato
            // scales the step rather than the phase, which keeps the wave continuous while the
            // pitch moves.
            v.phase += vibrato ? static_cast<uint32_t>(static_cast<float>(v.step) * bend) : v.step;
            // The envelope stays at 1 until the attack is over, so the decay starts from the full
            // peak.
            if (i >= attack) v.env *= v.decay;
        }
        addAt(s, first + i, sum * a, o.wrap);
    }
}

void glide(Signal& s, double start, double length, double f0, double f1, double glideTau, double attack,
           double tau, float gain, std::initializer_list<Partial> harmonics, bool wrap) {
    if (s.samples.empty()) return;
    const double dt = 1.0 / s.rate;
    const size_t first = s.index(start);
    const size_t count = static_cast<size_t>(length * s.rate);
    const float decay = static_cast<float>(std::exp(-dt / tau));
    const float glideStep = static_cast<float>(std::exp(-dt / std::max(glideTau, 1e-4)));
    float env = 1.0f, toward = 1.0f;
    double phase = 0.0;
    // Fades the last 4 ms, or the last quarter of a tone shorter than 16 ms, so that cutting at
    // length does not click.
    const double edge = std::min(0.004, length * 0.25);
    for (size_t i = 0; i < count; ++i) {
        if (!wrap && first + i >= s.samples.size()) break;
        const double t = static_cast<double>(i) * dt;
        // toward falls from 1 to 0, so the first sample is exactly at f0. From 140 to 50 Hz with
        // glideTau 0.03, the pitch after 0.03 s is 50 + 90 * 0.368, about 83 Hz.
        const double f = f1 + (f0 - f1) * toward;
        toward *= glideStep;
        float a = env;
        if (t < attack)
            a *= static_cast<float>(t / attack);
        else
            env *= decay;
        a *= window(t, length, 0.0, edge);
        float v = 0.0f;
        for (const Partial& h : harmonics)
            if (f * h.ratio < 0.45 * s.rate) v += sine(phase * h.ratio) * h.amp;
        addAt(s, first + i, v * a * gain, wrap);
        // Summing f * dt keeps the wave continuous as f changes. The phase is left to grow past 1
        // because wrapping it would make harmonics with fractional ratios jump.
        phase += f * dt;
    }
}

void noiseBurst(Signal& s, double start, double length, uint32_t seed, NoiseShape shape, double cutoff0,
                double cutoff1, double q, double attack, double tau, float gain, bool wrap) {
    if (s.samples.empty()) return;
    const double dt = 1.0 / s.rate;
    const size_t first = s.index(start);
    const size_t count = static_cast<size_t>(length * s.rate);
    const float decay = static_cast<float>(std::exp(-dt / tau));
    Noise noise(seed);
    Svf filter;
    const bool sweeping = cutoff0 != cutoff1;
    // Needed even for a fixed cutoff: a new filter has zero coefficients, and the loop calls set()
    // only when sweeping.
    filter.set(cutoff0, q, s.rate);
    float env = 1.0f;
    const double edge = std::min(0.004, length * 0.25);
    for (size_t i = 0; i < count; ++i) {
        if (!wrap && first + i >= s.samples.size()) break;
        const double t = static_cast<double>(i) * dt;
        // Moving the cutoff every 16 samples sounds the same and spares most of the tan() calls.
        if (sweeping && (i & 15u) == 0) filter.set(cutoff0 + (cutoff1 - cutoff0) * t / length, q, s.rate);
        const Svf::Out out = filter.process(noise.next());
        const float x = shape == NoiseShape::Low ? out.low : shape == NoiseShape::Band ? out.band : out.high;
        float a = env;
        if (t < attack)
            a *= static_cast<float>(t / attack);
        else
            env *= decay;
        a *= window(t, length, 0.0, edge);
        addAt(s, first + i, x * a * gain, wrap);
    }
}

}  // namespace content::synth

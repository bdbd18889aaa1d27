// The synthesised game clips: each is audible, below full scale and of the length its use needs;
// loops join without a step; clips are the same on every make; the shared library makes them once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/sounds/game_sounds.h"
#include "content/sounds/synth.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/log/log.h"

namespace {

namespace sound = content::sound;

struct ClipCase {
    std::string_view name;
    double minSeconds, maxSeconds;
    int rate;
    bool loops;  // played on a loop: must join end to start; one-shots must start and end at rest
};

std::ostream& operator<<(std::ostream& os, const ClipCase& c) {
    return os << c.name;
}

// clang-format off
const ClipCase kClips[] = {
    {sound::CoinGold, 0.2, 0.8, 44100, false},       {sound::CoinRed, 0.3, 1.0, 44100, false},
    {sound::LevelUp, 0.6, 2.0, 44100, false},        {sound::Hit, 0.2, 1.0, 44100, false},
    {sound::Jump, 0.1, 0.5, 44100, false},           {sound::Slide, 0.2, 0.8, 44100, false},
    {sound::Land, 0.08, 0.4, 44100, false},          {sound::Swipe, 0.15, 0.5, 44100, false},
    {sound::Footsteps, 0.4, 0.9, 44100, false},      {sound::Rocket, 0.1, 0.31, 44100, false},
    {sound::MagnetPickup, 0.3, 1.2, 44100, false},   {sound::ShieldPickup, 0.3, 1.2, 44100, false},
    {sound::JetpackPickup, 0.3, 1.2, 44100, false},  {sound::RickshawEngine, 1.5, 4.0, 44100, false},
    {sound::RickshawHorn, 0.3, 1.0, 44100, false},   {sound::TruckEngine, 1.5, 4.0, 44100, false},
    {sound::UiClick, 0.02, 0.15, 44100, false},      {sound::Revive, 0.6, 2.0, 44100, false},
    {sound::CarEngine, 0.5, 2.0, 44100, true},       {sound::CarHorn, 0.2, 1.0, 44100, false},
    {sound::CarCrash, 0.3, 1.0, 44100, false},       {sound::CarBump, 0.15, 0.6, 44100, false},
    {sound::LevelWin, 0.8, 2.5, 44100, false},       {sound::Music, 30.0, 60.0, 22050, true},
};
// clang-format on

double fullScale(int16_t s) {
    return std::abs(static_cast<double>(s)) / 32767.0;
}

double peakOf(const kv::AudioClip& clip) {
    double p = 0.0;
    for (int16_t s : clip.samples()) p = std::max(p, fullScale(s));
    return p;
}

double rmsOf(const kv::AudioClip& clip) {
    double sum = 0.0;
    for (int16_t s : clip.samples()) sum += fullScale(s) * fullScale(s);
    return std::sqrt(sum / static_cast<double>(clip.samples().size()));
}

class EveryClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(EveryClip, IsAudibleUnclippedMonoAndOfItsLength) {
    const ClipCase& c = GetParam();
    kv::AudioClipRef clip = content::gameSound(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->channels(), 1);  // mono, so the output can place it in the world
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);

    // Headroom: nothing reaches full scale, so nothing was clipped when it became 16-bit.
    const double peak = peakOf(*clip);
    EXPECT_LT(peak, 0.9);
    EXPECT_GT(peak, 0.15);
    EXPECT_GT(rmsOf(*clip), 0.02);
    // Audible over most of its length, not a click followed by silence: a tenth of the clip at least
    // lies within 30 dB of its peak.
    const auto samples = clip->samples();
    const size_t loud = std::count_if(samples.begin(), samples.end(),
                                      [&](int16_t s) { return fullScale(s) > peak * 0.0316; });
    EXPECT_GT(loud, samples.size() / 10);

    if (!c.loops) {
        // A one-shot that starts or stops mid-wave clicks.
        EXPECT_LT(fullScale(samples.front()), 0.01);
        EXPECT_LT(fullScale(samples.back()), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(GameSounds, EveryClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSounds, TheNameListCoversEveryClipOnce) {
    std::set<std::string_view> listed;
    for (std::string_view name : content::gameSoundNames()) EXPECT_TRUE(listed.insert(name).second) << name;
    std::set<std::string_view> tested;
    for (const ClipCase& c : kClips) tested.insert(c.name);
    EXPECT_EQ(listed, tested);
    EXPECT_EQ(content::gameSounds().size(), listed.size());
}

TEST(GameSounds, UnknownNamesGiveNoClip) {
    kv::log::Capture logs;
    EXPECT_EQ(content::makeGameSound("no such sound"), nullptr);
    EXPECT_EQ(content::gameSound("no such sound"), nullptr);
    EXPECT_EQ(content::gameSound(""), nullptr);
}

// Made afresh, every clip has the samples of the shared one (which was made with the music on a
// thread of its own), so no clip depends on timing, order or earlier calls.
TEST(GameSounds, EveryMakeGivesTheSameSamples) {
    for (std::string_view name : content::gameSoundNames()) {
        SCOPED_TRACE(std::string(name));
        kv::AudioClipRef fresh = content::makeGameSound(name);
        kv::AudioClipRef shared = content::gameSound(name);
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(shared, nullptr);
        EXPECT_NE(fresh, shared);
        EXPECT_EQ(fresh->sampleRate(), shared->sampleRate());
        ASSERT_EQ(fresh->samples().size(), shared->samples().size());
        EXPECT_TRUE(std::equal(fresh->samples().begin(), fresh->samples().end(), shared->samples().begin()));
    }
}

TEST(GameSounds, TheSharedClipsAreMadeOnceAndRegisteredByReference) {
    EXPECT_EQ(content::gameSound(sound::Music), content::gameSound(sound::Music));
    kv::AudioClipLibrary library;
    content::registerGameSounds(library);
    EXPECT_EQ(library.size(), content::gameSoundNames().size());
    for (std::string_view name : content::gameSoundNames())
        EXPECT_EQ(library.get(name), content::gameSound(name));
}

// A loop is heard as one continuous sound only if the jump from its last sample back to its first is
// no larger than the sample-to-sample steps around it, in value and in slope.
struct Seam {
    double joinStep = 0.0, joinBend = 0.0;        // across the loop point
    double largestStep = 0.0, largestBend = 0.0;  // within 50 ms either side of it
    bool clean() const { return joinStep <= largestStep && joinBend <= largestBend && largestStep > 0.0; }
};

std::ostream& operator<<(std::ostream& os, const Seam& s) {
    return os << "join step " << s.joinStep << " (largest nearby " << s.largestStep << "), join bend "
              << s.joinBend << " (largest nearby " << s.largestBend << ")";
}

Seam seamOf(const kv::AudioClip& clip) {
    const auto s = clip.samples();
    const long n = static_cast<long>(s.size());
    const long around = static_cast<long>(clip.sampleRate() * 0.05);
    auto at = [&](long i) { return static_cast<double>(s[static_cast<size_t>((i % n + n) % n)]); };
    Seam seam;
    for (long i = -around; i < around; ++i) {
        if (i == -1 || i == -2) continue;  // the steps that cross the join are what is being judged
        seam.largestStep = std::max(seam.largestStep, std::abs(at(i + 1) - at(i)));
        seam.largestBend = std::max(seam.largestBend, std::abs(at(i + 2) - 2.0 * at(i + 1) + at(i)));
    }
    seam.joinStep = std::abs(at(0) - at(-1));
    seam.joinBend = std::max(std::abs(at(0) - 2.0 * at(-1) + at(-2)), std::abs(at(1) - 2.0 * at(0) + at(-1)));
    return seam;
}

TEST(GameSounds, TheMusicAndTheCarEngineLoopWithoutASeam) {
    for (std::string_view name : {sound::Music, sound::CarEngine}) {
        const Seam seam = seamOf(*content::gameSound(name));
        EXPECT_TRUE(seam.clean()) << name << ": " << seam;
    }
}

// The seam check is not blind: the same music cut short clicks where it wraps.
TEST(GameSounds, TheSeamCheckCatchesACutLoop) {
    const kv::AudioClipRef music = content::gameSound(sound::Music);
    const auto s = music->samples();
    // Cut where the music stands furthest from where it starts, so the cut is certain to step.
    size_t cut = s.size() / 3;
    for (size_t i = s.size() / 3; i < s.size() / 3 + 20000; ++i)
        if (std::abs(s[i] - s[0]) > std::abs(s[cut] - s[0])) cut = i;
    std::vector<int16_t> shortened(s.begin(), s.begin() + static_cast<long>(cut) + 1);
    const Seam seam = seamOf(*kv::AudioClip::fromInt16("cut", shortened, music->sampleRate()));
    EXPECT_FALSE(seam.clean()) << seam;
}

// While flying the runner starts the rocket clip once per physics step on one source; sixteen
// one-shots can overlap there. The clip must end before the seventeenth start would cut it off,
// and the steady roar of all the overlapping copies must stay below full scale.
TEST(GameSounds, RocketBurstsStartedEveryPhysicsStepNeitherCutNorClip) {
    constexpr double kStep = 0.02;
    constexpr int kOverlap = 16;
    const kv::AudioClipRef rocket = content::gameSound(sound::Rocket);
    EXPECT_LT(rocket->length(), kOverlap * kStep);

    const auto one = rocket->samples();
    const size_t stride = static_cast<size_t>(kStep * rocket->sampleRate());
    std::vector<double> roar(one.size() + stride * 40, 0.0);
    for (size_t start = 0; start + one.size() <= roar.size(); start += stride)
        for (size_t i = 0; i < one.size(); ++i) roar[start + i] += one[i] / 32767.0;
    double peak = 0.0, sum = 0.0;
    const size_t from = one.size(), to = roar.size() - one.size();  // the steady part
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(roar[i]));
        sum += roar[i] * roar[i];
    }
    EXPECT_LT(peak, 0.95);
    EXPECT_GT(std::sqrt(sum / static_cast<double>(to - from)), 0.05);  // and it is heard
}

// The footsteps clip is replayed the moment it ends, so its two steps must sit at an even cadence:
// the gap from the second step to the first step of the next play equals the gap between the two.
TEST(GameSounds, FootstepsKeepAnEvenCadenceWhenReplayed) {
    const kv::AudioClipRef steps = content::gameSound(sound::Footsteps);
    const auto s = steps->samples();
    const double peak = peakOf(*steps);
    // A step begins where the clip turns loud after a tenth of a second without being loud.
    std::vector<size_t> onsets;
    const size_t apart = static_cast<size_t>(steps->sampleRate() * 0.1);
    size_t lastLoud = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (fullScale(s[i]) <= peak * 0.3) continue;
        if (onsets.empty() || i - lastLoud > apart) onsets.push_back(i);
        lastLoud = i;
    }
    ASSERT_EQ(onsets.size(), 2u);
    const double between = static_cast<double>(onsets[1] - onsets[0]);
    const double intoNext = static_cast<double>(s.size() - onsets[1] + onsets[0]);
    EXPECT_NEAR(intoNext / between, 1.0, 0.05);
}

TEST(Synth, PrimitivesHoldTheirContracts) {
    using namespace content::synth;
    // The table sine agrees with the library sine, in float and in fixed-point phase.
    for (double phase : {0.0, 0.1, 0.25, 0.3333, 0.5, 0.77, 0.999, 3.25, -0.25}) {
        EXPECT_NEAR(sine(phase), std::sin(2.0 * 3.14159265358979 * phase), 2e-6) << phase;
        const double wrapped = phase - std::floor(phase);
        EXPECT_NEAR(sineQ32(static_cast<uint32_t>(wrapped * 4294967296.0)), sine(phase), 2e-6) << phase;
    }
    Noise a(5), b(5), c(6);
    float lo = 1.0f, hi = -1.0f;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        const float x = a.next();
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LT(hi, 1.0f);
    EXPECT_LT(lo, -0.99f);
    EXPECT_GT(hi, 0.99f);

    // Wrapped mixing carries what falls past the end round to the start.
    Signal loop(100, 1.0), tail(100, 0.5);
    std::fill(tail.samples.begin(), tail.samples.end(), 1.0f);
    mix(loop, tail, 0.8, 0.5f, true);
    EXPECT_FLOAT_EQ(loop.samples[0], 0.5f);
    EXPECT_FLOAT_EQ(loop.samples[29], 0.5f);
    EXPECT_FLOAT_EQ(loop.samples[30], 0.0f);
    EXPECT_FLOAT_EQ(loop.samples[99], 0.5f);
    Signal once(100, 1.0);
    mix(once, tail, 0.8, 0.5f, false);
    EXPECT_FLOAT_EQ(once.samples[0], 0.0f);

    // A swept filter stays bounded even when its cutoff jumps every sample.
    Svf filter;
    Noise n(9);
    float biggest = 0.0f;
    for (int i = 0; i < 44100; ++i) {
        filter.set(i % 2 ? 20.0 : 20000.0, 4.0, 44100);
        biggest = std::max(biggest, std::abs(filter.process(n.next()).band));
    }
    EXPECT_TRUE(std::isfinite(biggest));
    EXPECT_LT(biggest, 50.0f);

    Signal quiet(100, 0.1);
    normalize(quiet, 0.5f);  // silence stays silence rather than dividing by zero
    EXPECT_EQ(peak(quiet.samples), 0.0f);
}

}  // namespace

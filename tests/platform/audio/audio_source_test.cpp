// Audio sources on the null output: position, ends, loops, one-shots, stop and mute follow the clock
// exactly as they would with a device, and what the output is asked to play matches.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// A frame of 1/16 s keeps every clock reading exact in binary, so positions compare exactly.
constexpr double kFrame = 1.0 / 16.0;

// A sine at half of full scale. The sample count is cut to a whole number, so choose lengths that
// fit the rate: 0.25 s at 1000 gives 250 samples and a length of exactly 0.25 s.
AudioClipRef tone(const char* name, double seconds, int rate = 1000) {
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::fromFloat(name, samples, rate);
}

// An engine with one object and one audio source, with or without the audio system installed. The
// log capture is declared first, so it is already listening while the engine and the audio system
// start up.
struct AudioWorld {
    log::Capture logs;
    Engine engine;
    // Without installing, the system exists but the engine does not know it: sources must not need it.
    std::unique_ptr<AudioSystem> loose;
    // Initialised by prepare(), which uses the engine and may fill the loose pointer. Both must
    // stay declared above this member, because members are built in order of declaration and a
    // later one would not exist yet.
    AudioSystem& audio;
    GameObject* object;
    AudioSource* source;

    explicit AudioWorld(bool installSystem = true)
        : engine(EngineConfig{}),
          audio(prepare(installSystem)),
          object(engine.createObject("speaker")),
          source(object->addComponent<AudioSource>()) {}

    AudioSystem& prepare(bool install) {
        log::setConsoleEnabled(false);
        if (install) return installAudio(engine, true);
        loose = std::make_unique<AudioSystem>(nullptr);
        return *loose;
    }
    // The cast is unchecked and relies on prepare() having asked installAudio for the null output.
    NullAudioBackend& output() { return static_cast<NullAudioBackend&>(audio.backend()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
};

// For a one-second clip at 16 frames a second, the position after four frames is a quarter of the
// pitch, and the end comes after 16 divided by the pitch. Double therefore reads 0.5 and ends at
// frame 8.
struct PitchCase {
    const char* name;
    float pitch;
    double positionAfterFourFrames;
    int framesToEnd;  // of a one-second clip, counted from play(); -1: never
};

std::ostream& operator<<(std::ostream& os, const PitchCase& c) {
    return os << c.name;
}

class MainClipPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MainClipPitch, AdvancesWithPitchAndEndsWhenTheClipIsUsedUp) {
    const PitchCase& c = GetParam();
    // Both rounds must give the same numbers: a source keeps its position by the engine's clock
    // and does not depend on an installed audio system.
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with the audio system" : "with no audio system installed");
        AudioWorld w(installed);
        w.source->setClip(tone("one-second", 1.0));
        w.source->setPitch(c.pitch);
        w.source->play();
        w.frames(4);
        EXPECT_DOUBLE_EQ(w.source->time(), c.positionAfterFourFrames);
        EXPECT_TRUE(w.source->isPlaying());
        if (c.framesToEnd < 0) {
            w.frames(100);
            EXPECT_TRUE(w.source->isPlaying());
            continue;
        }
        // Four frames have run and one is kept back for the check at the end, so every case that
        // ends needs at least five frames.
        w.frames(c.framesToEnd - 5);
        EXPECT_TRUE(w.source->isPlaying()) << "one frame before the end";
        w.frames(1);
        EXPECT_FALSE(w.source->isPlaying());
        EXPECT_EQ(w.source->time(), 0.0) << "a finished clip reads position 0";
    }
}

// A pitch of 7 is held to 3. Four frames then reach 0.75, and the whole clip takes 5.33 frames, so
// it is first seen as ended after the sixth. A pitch of 0 stays at the start and never ends.
INSTANTIATE_TEST_SUITE_P(Pitches, MainClipPitch,
                         ::testing::Values(PitchCase{"Normal", 1.0f, 0.25, 16},
                                           PitchCase{"Double", 2.0f, 0.5, 8},
                                           PitchCase{"Half", 0.5f, 0.125, 32},
                                           PitchCase{"Held", 0.0f, 0.0, -1},
                                           PitchCase{"AboveRangeIsThree", 7.0f, 0.75, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, PitchChangedMidwayOnlyChangesTheRemainingPart) {
    AudioWorld w;
    w.source->setClip(tone("one-second", 1.0));
    w.source->play();
    w.frames(8);  // 0.5 s in at pitch 1
    w.source->setPitch(2.0f);
    // Three frames at pitch 2 add 0.375 s to the 0.5 s already played. Applying the new pitch to
    // the whole time since play() would give 1.375 and end the clip too early.
    w.frames(3);
    EXPECT_DOUBLE_EQ(w.source->time(), 0.875);
    w.frames(1);  // the last 0.125 s of clip time take 1/16 s at pitch 2
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, LoopingClipWrapsAndEndsOnceLoopingIsSwitchedOff) {
    AudioWorld w;
    w.source->setClip(tone("one-second", 1.0));
    w.source->setLoop(true);
    w.source->play();
    w.frames(20);
    EXPECT_TRUE(w.source->isPlaying());
    // 20 frames are 1.25 s, so the position wraps to 0.25 on the second pass.
    EXPECT_DOUBLE_EQ(w.source->time(), 0.25);
    w.source->setLoop(false);  // plays out the current pass: 0.75 s left
    w.frames(11);
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, OneShotsOverlapAndEachEndsAtItsOwnLength) {
    AudioWorld w;
    const auto shortClip = tone("blip", 0.25);
    w.source->playOneShot(shortClip);
    w.frames(2);
    w.source->playOneShot(shortClip);
    // A one-shot counts from the call itself, before any frame has run. The second starts two
    // frames after the first and so ends two frames later, at frame 6.
    EXPECT_EQ(w.source->playingOneShots(), 2);
    w.frames(2);  // the first is used up after 4 frames
    EXPECT_EQ(w.source->playingOneShots(), 1);
    EXPECT_TRUE(w.source->isPlaying()) << "a one-shot alone counts as playing";
    w.frames(2);
    EXPECT_EQ(w.source->playingOneShots(), 0);
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.output().liveVoices(), 0) << "ended one-shots leave the output";
}

TEST(AudioSource, MoreOneShotsThanSlotsStillPlayUntilTheLastEnds) {
    AudioWorld w;
    const auto clip = tone("rocket", 1.0);
    // Four more than there are slots, each started a frame after the one before. How the extra
    // ones are fitted in is not checked here, only that the source counts as playing until the
    // latest would end.
    for (int i = 0; i < AudioSource::kMaxOneShots + 4; ++i) {
        w.source->playOneShot(clip);
        w.frames(1);
    }
    // The latest started 1/16 s ago: 15 frames of it remain.
    w.frames(14);
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, FootstepsRestartAsSoonAsTheLastOneEnds) {
    // The runner's rule: play the step once whenever the source is not playing anything.
    AudioWorld w;
    const auto step = tone("step", 0.25);
    int starts = 0;
    for (int frame = 0; frame < 16; ++frame) {
        if (!w.source->isPlaying()) {
            w.source->playOneShot(step);
            ++starts;
        }
        w.frames(1);
    }
    // Each step lasts four frames, so the starts fall on frames 0, 4, 8 and 12.
    EXPECT_EQ(starts, 4);
}

TEST(AudioSource, StopEndsTheMainClipAndEveryOneShot) {
    AudioWorld w;
    w.source->setClip(tone("music", 4.0));
    w.source->setLoop(true);
    w.source->play();
    w.source->playOneShot(tone("blip", 1.0));
    // Both sounds must have reached the output first, or the zero at the end would prove nothing.
    w.frames(2);
    ASSERT_EQ(w.output().liveVoices(), 2);
    w.source->stop();
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.source->time(), 0.0);
    // The source reads as stopped at once; the output is checked after the next frame.
    w.frames(1);
    EXPECT_EQ(w.output().liveVoices(), 0);
}

TEST(AudioSource, MutedSourceKeepsPlayingSilentlyAndIsHeardAtOnceWhenUnmuted) {
    AudioWorld w;
    w.source->setClip(tone("music", 4.0));
    w.source->setLoop(true);
    w.source->setVolume(0.8f);
    w.source->setMute(true);
    w.source->play();
    w.frames(8);
    EXPECT_TRUE(w.source->isPlaying());
    EXPECT_DOUBLE_EQ(w.source->time(), 0.5);
    ASSERT_EQ(w.output().voices().size(), 1u);
    // The id is kept to recognise the voice after unmuting. Muting sets the gain to 0 and leaves
    // the voice in place, so the sound goes on from where it would have been.
    const VoiceId voice = w.output().voices()[0].id;
    EXPECT_EQ(w.output().voices()[0].params.gain, 0.0f);
    w.source->setMute(false);
    w.frames(1);
    ASSERT_NE(w.output().voice(voice), nullptr) << "unmuting goes on with the same voice, not a restart";
    EXPECT_FLOAT_EQ(w.output().voice(voice)->params.gain, 0.8f);
}

TEST(AudioSource, OneShotGainIsVolumeTimesScaleAndFollowsLaterVolumeChanges) {
    AudioWorld w;
    w.source->setVolume(0.5f);
    w.source->playOneShot(tone("horn", 2.0), 0.5f);
    w.frames(1);
    ASSERT_EQ(w.output().voices().size(), 1u);
    EXPECT_FLOAT_EQ(w.output().voices()[0].params.gain, 0.25f);
    // The scale given to playOneShot stays with that one-shot while the volume is read anew: 0.5
    // times 0.5 gave 0.25, and 1.0 times 0.5 gives 0.5.
    w.source->setVolume(1.0f);
    w.source->setPitch(1.5f);
    w.frames(1);
    EXPECT_FLOAT_EQ(w.output().voices()[0].params.gain, 0.5f);
    EXPECT_FLOAT_EQ(w.output().voices()[0].params.pitch, 1.5f);
}

TEST(AudioSource, PlayRestartsAndStartsFromTheTimeSetBeforeIt) {
    AudioWorld w;
    w.source->setClip(tone("click", 1.0));
    w.source->play();
    w.source->play();  // twice in one frame: one click
    w.frames(1);
    EXPECT_EQ(w.output().liveVoices(), 1);
    w.frames(4);
    // play() starts from the time set before it and does not reset it to 0. The earlier voice is
    // replaced, so only one remains on the output.
    w.source->setTime(0.02);
    w.source->play();
    EXPECT_DOUBLE_EQ(w.source->time(), 0.02);
    w.frames(1);
    ASSERT_EQ(w.output().voices().size(), 1u);
    // Rendered at the end of the next frame, one frame into the clip.
    EXPECT_DOUBLE_EQ(w.output().voices()[0].offset, 0.02 + kFrame);
}

TEST(AudioSource, PlayOnAwakeStartsWhenShownAndHidingStops) {
    AudioWorld w;
    GameObject* engineSound = w.engine.createObject("engine sound");
    engineSound->setActive(false);
    // Added while the object is inactive, so nothing starts yet. play() is never called in this
    // test: activating the object is what starts the sound.
    auto* source = engineSound->addComponent<AudioSource>();
    source->setClip(tone("engine", 2.0));
    source->setLoop(true);
    w.frames(1);
    EXPECT_FALSE(source->isPlaying());
    engineSound->setActive(true);
    EXPECT_TRUE(source->isPlaying());
    w.frames(1);
    EXPECT_EQ(w.output().liveVoices(), 1);
    engineSound->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    // No frame runs in between: hiding takes the voice off the output at once.
    EXPECT_EQ(w.output().liveVoices(), 0);
}

TEST(AudioSource, DestroyedSourceLeavesNothingOnTheOutput) {
    AudioWorld w;
    w.source->playOneShot(tone("long", 10.0));
    w.frames(1);
    ASSERT_EQ(w.output().liveVoices(), 1);
    // The world's object and source pointers must not be used after this, so the rest looks only
    // at the output.
    w.engine.destroy(w.object);
    w.frames(1);
    EXPECT_EQ(w.output().liveVoices(), 0);
}

TEST(AudioSource, MissingClipsDoNothingAndAreLoggedOnce) {
    AudioWorld w;
    w.source->play();
    w.source->play();
    // Two plays without a clip and a null one-shot are three mistakes, but the source logs a
    // single line for them.
    w.source->playOneShot(nullptr);
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.output().liveVoices(), 0);
    EXPECT_EQ(w.logs.count("AudioSource on \"speaker\""), 1);

    EXPECT_EQ(w.audio.clips().get("nope"), nullptr);
    EXPECT_EQ(w.audio.clips().get("nope"), nullptr);
    EXPECT_EQ(w.logs.count("\"nope\" is not in the clip library"), 1);
    // An unknown name gives null, and null may be passed straight on: the source stays silent, so
    // game code needs no check of its own.
    w.source->playOneShot(w.audio.clips().get("nope"));
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioClipLibrary, FindsClipsByNameThroughTheServices) {
    AudioWorld w;
    w.audio.clips().add(tone("coin", 0.1));
    // The clip is added through the audio system and looked up through the engine's services, so
    // both must lead to the same library.
    auto* library = w.engine.services().get<AudioClipLibrary>();
    ASSERT_NE(library, nullptr);
    const auto coin = library->get("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    EXPECT_DOUBLE_EQ(coin->length(), 0.1);
    EXPECT_EQ(coin->sampleRate(), 1000);
}

// The arguments of a clip that must be refused. The sample count is the total over all channels,
// not the count for each.
struct BadClip {
    const char* name;
    std::string clipName;
    size_t samples;
    int rate;
    int channels;
};

std::ostream& operator<<(std::ostream& os, const BadClip& c) {
    return os << c.name;
}

class AudioClipShape : public ::testing::TestWithParam<BadClip> {};

TEST_P(AudioClipShape, IsRefusedWithAReason) {
    const BadClip& c = GetParam();
    log::Capture logs;
    log::setConsoleEnabled(false);
    std::vector<float> samples(c.samples, 0.1f);
    EXPECT_EQ(AudioClip::fromFloat(c.clipName, samples, c.rate, c.channels), nullptr);
    EXPECT_EQ(logs.count("not made"), 1);
}

// Each row breaks one rule and keeps the others. Three channels get 12 samples, which divide
// evenly, so only the channel count is wrong; stereo with 11 leaves half a frame over.
INSTANTIATE_TEST_SUITE_P(Shapes, AudioClipShape,
                         ::testing::Values(BadClip{"NoName", "", 10, 1000, 1},
                                           BadClip{"NoSamples", "a", 0, 1000, 1},
                                           BadClip{"ZeroRate", "a", 10, 0, 1},
                                           BadClip{"ThreeChannels", "a", 12, 1000, 3},
                                           BadClip{"OddStereo", "a", 11, 1000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, SamplesAreClippedToFullScale) {
    // Full scale is 32767 on both sides, so -2 becomes -32767 and not -32768. One half gives
    // 16383.5, rounded to 16384. NaN must come out as 0, and a plain clamp would not see to that,
    // since every ordering comparison with NaN is false.
    const float samples[] = {2.0f, -2.0f, 0.5f, NAN};
    const auto clip = AudioClip::fromFloat("loud", samples, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples()[0], 32767);
    EXPECT_EQ(clip->samples()[1], -32767);
    EXPECT_EQ(clip->samples()[2], 16384);
    EXPECT_EQ(clip->samples()[3], 0);
}

}  // namespace
}  // namespace kv

// With no usable audio device the game gets the null output, one log line, and the same behaviour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {
namespace {

TEST(AudioWithoutDevice, FallsBackToTheNullOutputWithOneLine) {
    // A driver list that names no driver: OpenAL finds nothing to open (read once per process).
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    ::setenv("ALSOFT_CONF", "/dev/null", 1);
    log::Capture logs;
    log::setConsoleEnabled(false);
    Engine engine(EngineConfig{.headless = false});
    AudioSystem& audio = installAudio(engine, false);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(logs.count("the game runs without sound"), 1);
    EXPECT_EQ(&installAudio(engine, false), &audio) << "installing twice keeps the first";

    std::vector<float> samples(500, 0.25f);
    auto* source = engine.createObject("speaker")->addComponent<AudioSource>();
    source->playOneShot(AudioClip::fromFloat("half-second", samples, 1000));
    for (int i = 0; i < 7; ++i) engine.runFrame(1.0 / 16.0);
    EXPECT_TRUE(source->isPlaying());
    engine.runFrame(1.0 / 16.0);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace kv

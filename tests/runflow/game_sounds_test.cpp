// The run's game sounds and music: what the stored settings mute at scene start, how the one-shots
// play, the pitch and volume a hit leaves behind, and music that keeps running while muted.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "content/sounds/game_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "runflow/Gamesounds.h"
#include "runflow/SoundManagerScript.h"

namespace {

namespace sound = content::sound;

// A headless run scene reduced to its two sound objects, built after the store holds what a test needs.
struct SoundScene {
    kv::log::Capture logs;
    kv::Engine engine{kv::EngineConfig{.headless = true}};
    kv::AudioSystem& audio = kv::installAudio(engine, true);
    kv::PrefsStore& prefs = kv::installPrefs(engine, kv::PrefsStore::inMemory());
    Gamesounds* game = nullptr;
    SoundManagerScript* music = nullptr;
    kv::AudioSource* gameSource = nullptr;
    kv::AudioSource* musicSource = nullptr;

    SoundScene() { kv::log::setConsoleEnabled(false); }

    void build(bool withSources = true) {
        engine.beginBuild();
        kv::GameObject* g = engine.createObject("GameSound");
        g->setTag("GameSound");
        if (withSources) (gameSource = g->addComponent<kv::AudioSource>())->playOnAwake = false;
        game = g->addComponent<Gamesounds>();
        game->coincollectsound = content::gameSound(sound::CoinGold);
        game->LevelUp = content::gameSound(sound::LevelUp);
        game->hitsound = content::gameSound(sound::Hit);
        kv::GameObject* m = engine.createObject("MusicManager");
        m->setTag("MusicManager");
        if (withSources) (musicSource = m->addComponent<kv::AudioSource>())->playOnAwake = false;
        music = m->addComponent<SoundManagerScript>();
        music->backgroundmusic = content::gameSound(sound::Music);
        engine.endBuild();
        frames(1);  // the scene starts
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
    }
    // What the output was last told about the newest voice of a clip; nullptr if none sounds.
    const kv::NullAudioBackend::Voice* heard(std::string_view clip) const {
        const auto& out = static_cast<const kv::NullAudioBackend&>(audio.backend());
        const uint64_t serial = content::gameSound(clip)->serial();
        const kv::NullAudioBackend::Voice* newest = nullptr;
        for (const auto& v : out.voices())
            if (v.clipSerial == serial && (!newest || v.id > newest->id)) newest = &v;
        return newest;
    }
};

struct MuteCase {
    const char* name;
    std::optional<int> sound, music;  // absent: never written
    bool effectsMuted, musicMuted;
    const char* soundText = nullptr;  // stored as a string instead, which an int read does not see
};

std::ostream& operator<<(std::ostream& os, const MuteCase& c) {
    return os << c.name;
}

class SettingsAtSceneStart : public ::testing::TestWithParam<MuteCase> {};

TEST_P(SettingsAtSceneStart, MuteTheSourcesUnlessTheyAreExactlyOne) {
    const MuteCase& c = GetParam();
    SoundScene s;
    if (c.sound) s.prefs.setInt("Sound", *c.sound);
    if (c.music) s.prefs.setInt("Music", *c.music);
    if (c.soundText) s.prefs.setString("Sound", c.soundText);
    s.build();

    EXPECT_EQ(s.gameSource->mute(), c.effectsMuted);
    EXPECT_EQ(s.musicSource->mute(), c.musicMuted);
    // The music runs either way: muted, not stopped.
    EXPECT_TRUE(s.musicSource->isPlaying());
    EXPECT_TRUE(s.musicSource->loop());
    EXPECT_EQ(s.musicSource->clip(), content::gameSound(sound::Music));

    s.game->CoinCollectSoundPlay();
    s.frames(1);
    const auto* coin = s.heard(sound::CoinGold);
    const auto* track = s.heard(sound::Music);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_FLOAT_EQ(coin->params.gain, c.effectsMuted ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(track->params.gain, c.musicMuted ? 0.0f : 1.0f);
    EXPECT_TRUE(track->params.loop);
    // Nothing here writes the settings.
    EXPECT_EQ(s.prefs.hasKey("Sound"), c.sound.has_value() || c.soundText);
    EXPECT_EQ(s.prefs.hasKey("Music"), c.music.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    GameSounds, SettingsAtSceneStart,
    ::testing::Values(MuteCase{"FreshInstall", {}, {}, false, false}, MuteCase{"BothOn", 1, 1, false, false},
                      MuteCase{"SoundOff", 0, 1, true, false}, MuteCase{"MusicOff", 1, 0, false, true},
                      MuteCase{"BothOff", 0, 0, true, true},
                      // Values the game never writes count as off.
                      MuteCase{"SoundTwo", 2, {}, true, false}, MuteCase{"MusicTwo", {}, 2, false, true},
                      MuteCase{"SoundMinusOne", -1, 1, true, false},
                      MuteCase{"SoundAsText", {}, {}, false, false, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSounds, OneShotsSwitchLoopingOffAndOverlap) {
    SoundScene s;
    s.build();
    s.gameSource->setLoop(true);
    s.game->CoinCollectSoundPlay();
    EXPECT_FALSE(s.gameSource->loop());
    s.game->CoinCollectSoundPlay();
    s.gameSource->setLoop(true);
    s.game->LevelUpSoundPlay();
    EXPECT_FALSE(s.gameSource->loop());
    s.frames(1);
    EXPECT_EQ(s.gameSource->playingOneShots(), 3);
    ASSERT_NE(s.heard(sound::LevelUp), nullptr);
    EXPECT_FALSE(s.heard(sound::LevelUp)->params.loop);
    // A one-shot leaves the main clip alone: the source never had one.
    EXPECT_EQ(s.gameSource->clip(), nullptr);
    s.frames(90);  // the level-up jingle is the longest of the three, 1.1 s
    EXPECT_FALSE(s.gameSource->isPlaying());
}

TEST(GameSounds, AHitLeavesEveryLaterOneShotHigherAndQuieter) {
    SoundScene s;
    s.build();
    s.game->CoinCollectSoundPlay();
    s.frames(1);
    ASSERT_NE(s.heard(sound::CoinGold), nullptr);
    EXPECT_FLOAT_EQ(s.heard(sound::CoinGold)->params.pitch, 1.0f);
    EXPECT_FLOAT_EQ(s.heard(sound::CoinGold)->params.gain, 1.0f);
    s.frames(60);

    s.game->playerhitsoundPlay();
    s.frames(1);
    EXPECT_FLOAT_EQ(s.gameSource->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(s.gameSource->volume(), 0.5f);
    ASSERT_NE(s.heard(sound::Hit), nullptr);
    EXPECT_FLOAT_EQ(s.heard(sound::Hit)->params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(s.heard(sound::Hit)->params.gain, 0.5f);

    s.frames(60 * 9);  // the revive offer, a first aid, the run goes on
    for (int i = 0; i < 2; ++i) {
        s.game->CoinCollectSoundPlay();
        s.frames(1);
        ASSERT_NE(s.heard(sound::CoinGold), nullptr);
        EXPECT_FLOAT_EQ(s.heard(sound::CoinGold)->params.pitch, 1.5f);
        EXPECT_FLOAT_EQ(s.heard(sound::CoinGold)->params.gain, 0.5f);
    }
    EXPECT_FLOAT_EQ(s.gameSource->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(s.gameSource->volume(), 0.5f);
    // At pitch 1.5 the 0.45 s chime is over in 0.3 s.
    s.frames(20);
    EXPECT_FALSE(s.gameSource->isPlaying());
    // Muting (the HUD's sound button) silences even the bent voice, and unmuting keeps the bend.
    s.gameSource->setMute(true);
    s.game->LevelUpSoundPlay();
    s.frames(1);
    EXPECT_FLOAT_EQ(s.heard(sound::LevelUp)->params.gain, 0.0f);
    s.gameSource->setMute(false);
    s.frames(1);
    EXPECT_FLOAT_EQ(s.heard(sound::LevelUp)->params.gain, 0.5f);
    EXPECT_FLOAT_EQ(s.heard(sound::LevelUp)->params.pitch, 1.5f);
}

TEST(GameSounds, MutedMusicRunsOnAndIsHeardTheMomentItIsUnmuted) {
    SoundScene s;
    s.prefs.setInt("Music", 0);
    s.build();
    s.frames(90);
    EXPECT_TRUE(s.musicSource->isPlaying());
    const double before = s.musicSource->time();
    EXPECT_GT(before, 1.4);

    s.musicSource->setMute(false);  // the HUD's music-on button
    s.frames(1);
    ASSERT_NE(s.heard(sound::Music), nullptr);
    EXPECT_FLOAT_EQ(s.heard(sound::Music)->params.gain, 1.0f);
    EXPECT_GT(s.musicSource->time(), before);  // continued, not restarted

    // And it loops for as long as the run lasts.
    const double length = s.musicSource->clip()->length();
    s.frames(static_cast<int>(length * 60.0) + 60);
    EXPECT_TRUE(s.musicSource->isPlaying());
    EXPECT_LT(s.musicSource->time(), length);
}

TEST(GameSounds, WithoutTheirSourcesTheyDoNothing) {
    SoundScene s;
    s.build(false);
    s.game->CoinCollectSoundPlay();
    s.game->LevelUpSoundPlay();
    s.game->playerhitsoundPlay();
    s.frames(1);
    EXPECT_FALSE(s.game->source);
    EXPECT_FALSE(s.music->source);
    EXPECT_EQ(s.audio.backend().liveVoices(), 0);
}

TEST(GameSounds, CallsBeforeTheSceneStartsAreSkipped) {
    SoundScene s;
    s.engine.beginBuild();
    kv::GameObject* g = s.engine.createObject("GameSound");
    g->addComponent<kv::AudioSource>()->playOnAwake = false;
    auto* game = g->addComponent<Gamesounds>();
    game->coincollectsound = content::gameSound(sound::CoinGold);
    s.engine.endBuild();
    game->CoinCollectSoundPlay();  // before Start: the source is not taken yet
    s.frames(1);
    EXPECT_EQ(s.audio.backend().liveVoices(), 0);
    game->CoinCollectSoundPlay();
    s.frames(1);
    EXPECT_EQ(s.audio.backend().liveVoices(), 1);
}

}  // namespace

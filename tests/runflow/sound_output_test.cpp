// The game's clips reach a real output: through OpenAL Soft's wave driver, the coin chime played by
// the game-sound component and then the music, unmuted as the HUD does it, land in the file with
// their shape and level. KESTROVA_SOUND_WAV names the file to keep (tools/sound_check.sh uses it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/sounds/game_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "runflow/Gamesounds.h"
#include "runflow/SoundManagerScript.h"
#include "support/wait_for_file.h"

namespace {

namespace fs = std::filesystem;
namespace sound = content::sound;

constexpr int kRate = 44100;

// The mono 16-bit samples of a WAV file's data chunk; empty when it is not such a file.
std::vector<int16_t> readMonoWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return {};
    size_t at = 12;
    uint16_t channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            std::memcpy(&channels, bytes.data() + body + 2, 2);
            std::memcpy(&bits, bytes.data() + body + 14, 2);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (channels != 1 || bits != 16) return {};
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - body) / 2);
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
            return samples;
        }
        at = body + size + (size & 1u);
    }
    return {};
}

double rms(std::span<const int16_t> s) {
    double sum = 0.0;
    for (int16_t x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size())) / 32767.0;
}

// Where the samples start in a WAV file the driver is still writing (its data chunk's size is only
// filled in when the device closes); 0 while the header is not all there.
size_t dataStart(const std::vector<char>& bytes) {
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) return at + 8;
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        at += 8 + size + (size & 1u);
    }
    return 0;
}

// The mono 16-bit samples written so far.
std::vector<int16_t> samplesSoFar(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = dataStart(bytes);
    if (start == 0 || start > bytes.size()) return {};
    std::vector<int16_t> samples((bytes.size() - start) / 2);
    std::memcpy(samples.data(), bytes.data() + start, samples.size() * 2);
    return samples;
}

// A generous bound that only stops a broken driver from hanging the run: the driver mixes at the
// pace of a real device, so the waits below last as long as the sound they wait for.
constexpr auto kDriverBound = std::chrono::seconds(30);

// Waits until the driver has written `samples` samples.
void waitForOutput(const fs::path& wav, size_t samples) {
    std::vector<char> header(256);
    std::ifstream(wav, std::ios::binary).read(header.data(), static_cast<std::streamsize>(header.size()));
    const size_t start = dataStart(header);
    test_support::waitForFileSize(wav, (start ? start : 44) + samples * 2, kDriverBound);
}

// Quieter than this is the driver's dither on silence, not something the game played.
constexpr int kAudible = 64;

// Waits until the output holds a sound at or after sample `from`, and says where it begins; how
// long after the call the mixer took a new voice or gain up is the driver thread's business, and
// under load that can be a long time, so the test reads it from the output rather than assuming it.
// SIZE_MAX when nothing came within the bound.
size_t waitForSoundFrom(const fs::path& wav, size_t from) {
    const auto giveUp = std::chrono::steady_clock::now() + kDriverBound;
    for (;;) {
        const std::vector<int16_t> out = samplesSoFar(wav);
        for (size_t i = from; i < out.size(); ++i)
            if (std::abs(static_cast<int>(out[i])) >= kAudible) return i;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return SIZE_MAX;
        waitForOutput(wav, out.size() + 1);
    }
}

TEST(SoundOutput, TheCoinChimeAndTheMusicReachTheDevice) {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "sound-output";
    fs::create_directories(dir);
    const char* keep = std::getenv("KESTROVA_SOUND_WAV");
    const fs::path wav = keep && *keep ? fs::path(keep) : dir / "out.wav";
    const fs::path conf = dir / "alsoft.conf";
    fs::remove(wav);
    {
        std::ofstream c(conf);
        c << "[general]\nchannels=mono\nsample-type=int16\nfrequency=" << kRate
          << "\n[wave]\nfile=" << wav.string() << "\n";
    }
    // OpenAL reads its configuration once per process, before the first device opens.
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);

    kv::log::Capture logs;
    kv::log::setConsoleEnabled(false);
    const kv::AudioClipRef coin = content::gameSound(sound::CoinGold);
    const kv::AudioClipRef music = content::gameSound(sound::Music);
    double musicAt = 0.0;  // where the music came in, in seconds of output
    {
        kv::Engine engine(kv::EngineConfig{.headless = false});
        kv::AudioSystem& audio = kv::installAudio(engine, false);
        ASSERT_TRUE(audio.hasDevice()) << "the wave driver did not open";
        kv::PrefsStore& prefs = kv::installPrefs(engine, kv::PrefsStore::inMemory());
        prefs.setInt("Music", 0);  // the music starts muted, so the chime is heard alone first

        engine.beginBuild();
        kv::GameObject* g = engine.createObject("GameSound");
        g->setTag("GameSound");
        g->addComponent<kv::AudioSource>()->playOnAwake = false;
        auto* game = g->addComponent<Gamesounds>();
        game->coincollectsound = coin;
        kv::GameObject* m = engine.createObject("MusicManager");
        m->setTag("MusicManager");
        auto* musicSource = m->addComponent<kv::AudioSource>();
        musicSource->playOnAwake = false;
        m->addComponent<SoundManagerScript>()->backgroundmusic = music;
        engine.endBuild();
        engine.runFrame(1.0 / 60.0);

        // The chime is wholly in the file before the music comes in, however late the mixer took it.
        const size_t chimeFrom = samplesSoFar(wav).size();
        game->CoinCollectSoundPlay();
        engine.runFrame(1.0 / 60.0);
        const size_t chimeAt = waitForSoundFrom(wav, chimeFrom);
        ASSERT_NE(chimeAt, SIZE_MAX) << "the chime never reached the output";
        waitForOutput(wav, chimeAt + static_cast<size_t>((coin->length() + 0.15) * kRate));

        const size_t musicFrom = samplesSoFar(wav).size();
        musicSource->setMute(false);  // what the HUD's music-on button does
        engine.runFrame(1.0 / 60.0);
        const size_t musicStart = waitForSoundFrom(wav, musicFrom);
        ASSERT_NE(musicStart, SIZE_MAX) << "the music never reached the output";
        musicAt = static_cast<double>(musicStart) / kRate;
        waitForOutput(wav, musicStart + static_cast<size_t>(2.0 * kRate));
    }  // closing the device completes the file's header

    const std::vector<int16_t> out = readMonoWav(wav);
    ASSERT_GT(out.size(), static_cast<size_t>((musicAt + 1.5) * kRate)) << "the driver wrote too little";
    // Nothing the game played reached full scale at the output.
    int loudest = 0;
    for (int16_t s : out) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_LT(loudest, 32000);

    // The chime follows the clip sample for sample: one mono source into a mono output at its rate.
    const auto clip = coin->samples();
    const long chimeEnd = static_cast<long>(std::min(out.size(), static_cast<size_t>(musicAt * kRate)));
    auto loudestAt = [](std::span<const int16_t> s) {
        return static_cast<long>(
            std::max_element(s.begin(), s.end(),
                             [](int16_t x, int16_t y) { return std::abs(x) < std::abs(y); }) -
            s.begin());
    };
    // The chime's peak places it in the file, give or take a few samples: output i is clip i - lag.
    // (The voice may start a little into the clip: it started where its clock said it was when the
    // frame rendered it.)
    const long guess =
        loudestAt(std::span<const int16_t>(out.data(), static_cast<size_t>(chimeEnd))) - loudestAt(clip);
    // Where the voice came in: the first period the driver mixed may have gone out before it did,
    // and samples before it say nothing about how the chime plays.
    long heard = 0;
    while (heard < chimeEnd && std::abs(static_cast<int>(out[static_cast<size_t>(heard)])) < 64) ++heard;
    auto correlationAt = [&](long lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (long i = std::max({0L, lag, heard}); i < chimeEnd && i - lag < static_cast<long>(clip.size());
             ++i) {
            const double x = clip[static_cast<size_t>(i - lag)], y = out[static_cast<size_t>(i)];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    };
    long lag = guess;
    for (long l = guess - 32; l <= guess + 32; ++l)
        if (correlationAt(l) > correlationAt(lag)) lag = l;
    EXPECT_GT(correlationAt(lag), 0.95) << "the output does not follow the chime";
    // Heard at the level it was made at (the source plays it at volume 1).
    const size_t from = static_cast<size_t>(std::max({0L, lag, heard}));
    const size_t skipped = from - static_cast<size_t>(lag);
    ASSERT_LT(skipped, clip.size() / 4) << "most of the chime is missing";
    const size_t length = std::min(clip.size() - skipped, static_cast<size_t>(chimeEnd) - from);
    const double clipRms = rms(clip.subspan(skipped, length));
    EXPECT_NEAR(rms(std::span<const int16_t>(out.data() + from, length)), clipRms, clipRms * 0.1);

    // The music after it was unmuted: playing at its own level.
    const size_t musicFrom = static_cast<size_t>((musicAt + 0.2) * kRate);
    const size_t musicTo = std::min(out.size(), static_cast<size_t>((musicAt + 1.8) * kRate));
    ASSERT_LT(musicFrom, musicTo);
    const double musicRms = rms(std::span<const int16_t>(out.data() + musicFrom, musicTo - musicFrom));
    EXPECT_GT(musicRms, 0.05);
    EXPECT_LT(musicRms, 0.3);
}

}  // namespace

// The OpenAL Soft output makes real sound: its wave driver writes what it mixes to a file, and a
// tone played through an AudioSource must show up there with the loudness it was played at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "support/wait_for_file.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// RMS of the 16-bit PCM data chunk of a WAV file, in full scale; -1 when the file is not such a WAV.
double rmsOfWav(const fs::path& path, size_t& frames) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return -1.0;
    size_t at = 12;
    int bits = 0, channels = 0;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const char* id = bytes.data() + at;
        const size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint16_t ch = 0, bps = 0;
            std::memcpy(&ch, bytes.data() + body + 2, 2);
            std::memcpy(&bps, bytes.data() + body + 14, 2);
            channels = ch;
            bits = bps;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (bits != 16 || channels < 1) return -1.0;
            const size_t count = std::min<size_t>(size, bytes.size() - body) / 2;
            double sum = 0.0;
            for (size_t i = 0; i < count; ++i) {
                int16_t s = 0;
                std::memcpy(&s, bytes.data() + body + i * 2, 2);
                sum += static_cast<double>(s) * s;
            }
            frames = count / static_cast<size_t>(channels);
            return count ? std::sqrt(sum / static_cast<double>(count)) / 32768.0 : 0.0;
        }
        at = body + size + (size & 1u);
    }
    return -1.0;
}

TEST(OpenAlOutput, ToneReachesTheWaveDriverAtItsVolume) {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "openal-wave";
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav";
    const fs::path conf = dir / "alsoft.conf";
    fs::remove(wav);
    {
        std::ofstream c(conf);
        c << "[general]\nchannels=mono\nsample-type=int16\nfrequency=22050\n[wave]\nfile=" << wav.string()
          << "\n";
    }
    // OpenAL reads its configuration once per process, before the first device opens.
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);

    log::Capture logs;
    log::setConsoleEnabled(false);
    {
        Engine engine(EngineConfig{.headless = false});
        AudioSystem& audio = installAudio(engine, false);
        ASSERT_TRUE(audio.hasDevice()) << "the wave driver did not open";
        EXPECT_TRUE(logs.contains("Audio: OpenAL Soft"));

        std::vector<float> samples(22050);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(2.0f * 3.14159265f * 440.0f * i / 22050.0f);
        auto* source = engine.createObject("speaker")->addComponent<AudioSource>();
        source->setClip(AudioClip::fromFloat("a440", samples, 22050));
        source->setLoop(true);
        source->setVolume(0.5f);
        source->play();
        engine.runFrame(1.0 / 60.0);
        ASSERT_EQ(audio.backend().liveVoices(), 1);

        // The driver mixes on its own thread at the pace of a real device; wait until it has written
        // a quarter of a second (the bound only keeps a broken driver from hanging the test).
        test_support::waitForFileSize(wav, 44 + 22050 / 2, std::chrono::seconds(20));
    }  // the engine closes the device, which completes the file's header

    size_t frames = 0;
    const double rms = rmsOfWav(wav, frames);
    ASSERT_GT(frames, 22050u / 4) << "the driver wrote too little";
    // A sine at amplitude 0.5 has RMS 0.354; the start of the file may hold a little silence before the
    // voice began, so only a clearly audible level is required.
    EXPECT_GT(rms, 0.15);
    EXPECT_LT(rms, 0.40);
}

}  // namespace
}  // namespace kv

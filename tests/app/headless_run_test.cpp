// The headless frame loop and its frame-time figures: a run asked for any number of frames costs the
// same memory, and the figures stay exact for short runs.
#include "app/headless_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_time_stats.h"
#include "app/support/game_session.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/component.h"
#include "platform/input/input_system.h"
#include "support/run_summary.h"

namespace {

using kv::app::FrameTimeStats;

// Ends the session after a few frames, as the quit button would.
class QuitAfter : public kv::Component {
  public:
    int frames = 30;
    void Update() override {
        if (--frames <= 0) engine().quit();
    }
};

class HugeFrameCount : public ::testing::TestWithParam<int64_t> {};

// The loop once reserved a timing slot per frame asked for, before its first frame: ten billion threw
// bad_alloc and the largest count length_error, out of reach of any handler.
TEST_P(HugeFrameCount, RunsUntilTheGameQuitsAndPrintsItsFigures) {
    app_test::Game g;
    g.load("Sandbox");
    g.engine.persistentScene().createObject("Quit")->addComponent<QuitAfter>()->frames = 30;
    kv::app::Options options;
    options.headless = true;
    options.frames = GetParam();
    ::testing::internal::CaptureStdout();
    const int exitCode = kv::app::runHeadless(g.engine, options);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0) << out;
    const nlohmann::json summary = test_support::summaryOf(out);
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["frames"], 30);
    EXPECT_TRUE(summary["fault"].is_null()) << summary["fault"];
    EXPECT_TRUE(summary["pilot_us_median"].is_number()) << out;
    EXPECT_EQ(summary["frame_us_by_minute"].size(), 1u) << out;
    EXPECT_GT(summary["first_frame_ms"].get<double>(), 0.0) << out;
}

INSTANTIATE_TEST_SUITE_P(App, HugeFrameCount,
                         ::testing::Values(int64_t{10'000'000'000}, int64_t{300'000'000},
                                           std::numeric_limits<int64_t>::max()));

// The recording used to be written at engine shutdown, after the exit code and the summary: a file
// that could not be kept cost the recording with exit code 0.
TEST(HeadlessRun, ARecordingThatCannotBeKeptIsTheRunsFault) {
    const std::filesystem::path dir = std::filesystem::path(KESTROVA_TEST_TMP) / "headless_record_gone";
    std::filesystem::create_directories(dir);
    app_test::Game g;
    g.load("Sandbox");
    kv::InputSystem::of(g.engine).startRecording(dir / "session.json");
    std::filesystem::remove_all(dir);
    kv::app::Options options;
    options.headless = true;
    options.frames = 2;
    ::testing::internal::CaptureStdout();
    const int exitCode = kv::app::runHeadless(g.engine, options);
    const nlohmann::json summary = test_support::summaryOf(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(exitCode, 3);
    ASSERT_TRUE(summary["fault"].is_string()) << summary.dump();
    EXPECT_NE(summary["fault"].get<std::string>().find("cannot write input recording"), std::string::npos)
        << summary["fault"];
}

TEST(MinuteMedians, OneMedianAMinuteThenThePartOfAMinuteUnderWay) {
    struct Case {
        size_t frames;
        std::vector<double> expected;
    } cases[] = {{0, {}}, {1, {1.0}}, {3600, {1.0}}, {3601, {1.0, 2.0}}, {7200 + 5, {1.0, 2.0, 3.0}}};
    for (const Case& c : cases) {
        kv::app::MinuteMedians minutes(c.frames);
        const uint64_t before = kv::heapAllocations();
        // Minute m's frames take m + 1 us, with a spike that must not move the median.
        for (size_t i = 0; i < c.frames; ++i)
            minutes.add(i % 3600 == 7 ? 1000.0f : static_cast<float>(i / 3600 + 1));
        EXPECT_EQ(kv::heapAllocations(), before) << c.frames;
        EXPECT_EQ(minutes.medians(), c.expected) << c.frames;
    }
}

TEST(FrameTimeStats, ItsMemoryIsBoundWhateverTheRunLengthAndAddingNeverAllocates) {
    FrameTimeStats stats(std::numeric_limits<uint64_t>::max());
    const uint64_t before = kv::heapAllocations();
    for (size_t i = 0; i < 3 * FrameTimeStats::kExactFrames; ++i) stats.add(static_cast<float>(i % 5000));
    EXPECT_EQ(kv::heapAllocations(), before) << "the frame loop allocates nothing at steady state";
    EXPECT_EQ(stats.count(), 3 * FrameTimeStats::kExactFrames);
    EXPECT_FALSE(stats.exact());
}

// Frame times in a shuffled order, the quantiles known: 1..n microseconds.
std::vector<float> shuffledRamp(size_t n) {
    std::vector<float> times(n);
    for (size_t i = 0; i < n; ++i) times[i] = static_cast<float>(i + 1);
    std::shuffle(times.begin(), times.end(), std::mt19937(7));
    return times;
}

TEST(FrameTimeStats, ShortRunsAreExactAndLongRunsWithinHalfAPercent) {
    struct Case {
        size_t frames;
        bool exact;
        double tolerance;  // relative
    } cases[] = {{1, true, 0.0},
                 {1001, true, 0.0},
                 {FrameTimeStats::kExactFrames, true, 0.0},
                 {FrameTimeStats::kExactFrames + 1, false, 0.005},
                 {1'000'000, false, 0.005}};
    for (const Case& c : cases) {
        FrameTimeStats stats(c.frames);
        for (const float t : shuffledRamp(c.frames)) stats.add(t);
        EXPECT_EQ(stats.exact(), c.exact) << c.frames;
        for (const double p : {0.0, 0.5, 0.99, 1.0}) {
            // Nearest rank over 1..n.
            const double truth = std::floor(p * static_cast<double>(c.frames - 1) + 0.5) + 1.0;
            EXPECT_NEAR(stats.quantile(p), truth, truth * c.tolerance) << c.frames << " frames, p" << p;
        }
    }
    FrameTimeStats none(0);
    EXPECT_EQ(none.quantile(0.5), 0.0);
}

}  // namespace

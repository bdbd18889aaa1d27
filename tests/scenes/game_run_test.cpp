// The run scene end to end through the game binary: a long autopiloted run and determinism.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

std::string lastPrefs;

nlohmann::json runGame(std::vector<std::string> args) {
    static int serial = 0;
    const std::string prefs = std::string(KESTROVA_TEST_TMP) + "/game_run_" + std::to_string(getpid()) + "_" +
                              std::to_string(serial++) + ".sqlite3";
    lastPrefs = prefs;
    std::remove(prefs.c_str());
    args.insert(args.begin(), {"--headless", "--scene", "Game", "--prefs", prefs});
    return test_support::summaryOf(test_support::runGame(args).out);
}

TEST(GameRun, ThreeMinutesOfAutopilotKeepTheStreetGoingFromThePool) {
    const nlohmann::json run = runGame({"--autoplay", "--frames", "10800", "--seed", "3"});
    ASSERT_TRUE(run.is_object()) << run;
    EXPECT_TRUE(run["fault"].is_null());
    EXPECT_TRUE(run["alive"].get<bool>());
    EXPECT_EQ(run["hits"], 0);
    EXPECT_EQ(run["objects_created"], 0) << "tiles and packs come back from the pool";
    // Magnet bursts, landings, first uses of pooled tiles and late first sounds included.
    EXPECT_EQ(run["allocs_per_frame"], 0.0) << "after the first minute nothing allocates";
    // The street never ends: it always reaches about a tile beyond the runner (the scene lays
    // the first tile at z = -12).
    const double distance = run["distance"];
    const int laid = run["tiles_laid"];
    EXPECT_GT(distance, 1000.0);
    EXPECT_GE(laid * 96.0 - 12.0, distance + 90.0);
    EXPECT_EQ(run["level"], 4) << "level-ups at 1, 30 and 90 s";
    // Coins were banked and every one reached the store.
    EXPECT_GT(run["run_coins"].get<int>(), 0);
    EXPECT_GE(run["powerups"].get<int>(), 1);
    const auto store = kv::PrefsStore::open(lastPrefs);
    EXPECT_EQ(store->getInt("coin", -1), run["wallet"].get<int>());
    EXPECT_GE(run["wallet"].get<int>(), run["run_coins"].get<int>());
}

TEST(GameRun, TheSameSeedGivesTheSameRun) {
    const nlohmann::json a =
        test_support::withoutMachineFigures(runGame({"--autoplay", "--frames", "3600", "--seed", "11"}));
    const nlohmann::json b =
        test_support::withoutMachineFigures(runGame({"--autoplay", "--frames", "3600", "--seed", "11"}));
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a, b);
}

TEST(GameRun, WithoutInputTheRunnerRunsIntoSomething) {
    const nlohmann::json run = runGame({"--frames", "3600", "--seed", "3"});
    ASSERT_TRUE(run.is_object());
    EXPECT_GT(run["hits"].get<int>(), 0);
}

// The street's first tile holds a low barrier in the right lane: a jump started at frame 546 clears
// it. A pause in mid-air, resumed a second later, must clear it too: the jump stands still while the
// run is paused and counting down. The pause button sits at the top centre of the 1280x720 screen.
TEST(GameRun, APauseInMidJumpStillClearsTheBarrier) {
    struct Case {
        const char* name;
        int pauseFrame;  // 0: no pause
    };
    const Case cases[] = {
        {"no pause", 0}, {"pause on take-off", 556}, {"pause at the top", 568}, {"pause coming down", 580}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string timeline = std::string(KESTROVA_TEST_TMP) + "/mid_jump_" +
                                     std::to_string(getpid()) + "_" + std::to_string(c.pauseFrame) + ".json";
        {
            std::ofstream out(timeline);
            out << R"({"kestrova-input": 1, "events": [)"
                << R"({"frame": 30, "type": "swipe", "direction": "right"},)"
                << R"({"frame": 546, "type": "swipe", "direction": "up"})";
            if (c.pauseFrame > 0)
                for (int frame : {c.pauseFrame, c.pauseFrame + 60})
                    out << R"(, {"frame": )" << frame << R"(, "type": "tap", "x": 640, "y": 664})";
            out << "]}";
        }
        const nlohmann::json run = runGame({"--input", timeline, "--frames", "900"});
        ASSERT_TRUE(run.is_object()) << run;
        EXPECT_EQ(run["hits"], 0);
        EXPECT_EQ(run["state"].get<std::string>(), "running");
        EXPECT_GT(run["distance"].get<double>(), 45.0) << "past the barrier";
        std::remove(timeline.c_str());
    }
}

}  // namespace

// The run scene end to end through the game binary: a long autopiloted run and determinism.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace

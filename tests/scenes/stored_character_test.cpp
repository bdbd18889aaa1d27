// A damaged or hand-edited store whose "Player" names no character still gives a playing run:
// the same run, seed for seed, as with Jan chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

// Plays one game in its own process on a store of its own; without a value, no "Player" is written
// at all.
nlohmann::json runWithStoredPlayer(std::optional<int> player) {
    static int serial = 0;
    // The process id and the serial keep runs from sharing a store; a file left under the same
    // name is removed first.
    const std::string prefs = std::string(KESTROVA_TEST_TMP) + "/stored_character_" +
                              std::to_string(getpid()) + "_" + std::to_string(serial++) + ".sqlite3";
    std::remove(prefs.c_str());
    if (player) {
        auto store = kv::PrefsStore::open(prefs);
        store->setInt("Player", *player);
        // Committed before the game starts, because another process reads the file.
        store->commit();
    }
    // The fixed seed and frame count make two summaries comparable.
    const test_support::ProgramRun run = test_support::runGame(
        {"--headless", "--scene", "Game", "--autoplay", "--frames", "1800", "--seed", "5", "--prefs", prefs});
    return test_support::withoutMachineFigures(test_support::summaryOf(run.out));
}

TEST(StoredCharacter, OutOfRangePlaysTheJanRun) {
    const nlohmann::json jan = runWithStoredPlayer(0);
    // The reference is checked first: two runs without a summary would both be null and compare
    // equal.
    ASSERT_TRUE(jan.is_object());
    ASSERT_EQ(jan["state"], "running") << jan;
    ASSERT_GT(jan["score"].get<int>(), 0) << jan;
    EXPECT_EQ(runWithStoredPlayer(std::nullopt), jan) << "an empty store plays Jan";
    for (int stored : {2, -1, 7}) {
        SCOPED_TRACE(stored);
        const nlohmann::json run = runWithStoredPlayer(stored);
        ASSERT_TRUE(run.is_object());
        EXPECT_EQ(run["state"], "running");
        EXPECT_TRUE(run["alive"].get<bool>());
        EXPECT_GT(run["score"].get<int>(), 0) << "the score finds the runner";
        EXPECT_GT(run["powerups"].get<int>() + run["run_coins"].get<int>(), 0) << "pickups reach the runner";
        EXPECT_EQ(run, jan);
    }
}

}  // namespace

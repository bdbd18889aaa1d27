// The run scene end to end through the game binary: a long autopiloted run and determinism.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

std::string lastPrefs;

nlohmann::json runGame(const std::string& extra) {
    static int serial = 0;
    const std::string prefs = std::string(KESTROVA_TEST_TMP) + "/game_run_" + std::to_string(getpid()) + "_" +
                              std::to_string(serial++) + ".sqlite3";
    lastPrefs = prefs;
    std::remove(prefs.c_str());
    const std::string cmd = std::string(KESTROVA_BINARY) + " --headless --scene Game --prefs " + prefs + " " +
                            extra + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // The summary is the last line; it holds objects of its own, so look for the line, not a brace.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const size_t line = out.rfind('\n');
    const std::string last = line == std::string::npos ? out : out.substr(line + 1);
    if (last.empty() || last.front() != '{') return {};
    return nlohmann::json::parse(last, nullptr, false);
}

TEST(GameRun, ThreeMinutesOfAutopilotKeepTheStreetGoingFromThePool) {
    const nlohmann::json run = runGame("--autoplay --frames 10800 --seed 3");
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
    auto withoutTimings = [](nlohmann::json j) {
        for (auto it = j.begin(); it != j.end();)
            it = it.key().ends_with("_us") || it.key().find("_us_") != std::string::npos ||
                         it.key() == "peak_rss_mb"
                     ? j.erase(it)
                     : std::next(it);
        return j;
    };
    const nlohmann::json a = withoutTimings(runGame("--autoplay --frames 3600 --seed 11"));
    const nlohmann::json b = withoutTimings(runGame("--autoplay --frames 3600 --seed 11"));
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a, b);
}

TEST(GameRun, WithoutInputTheRunnerRunsIntoSomething) {
    const nlohmann::json run = runGame("--frames 3600 --seed 3");
    ASSERT_TRUE(run.is_object());
    EXPECT_GT(run["hits"].get<int>(), 0);
}

}  // namespace

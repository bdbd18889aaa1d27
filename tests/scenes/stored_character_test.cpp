// A damaged or hand-edited store whose "Player" names no character still gives a playing run:
// the same run, seed for seed, as with Jan chosen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_store.h"

namespace {

nlohmann::json runWithStoredPlayer(std::optional<int> player) {
    static int serial = 0;
    const std::string prefs = std::string(KESTROVA_TEST_TMP) + "/stored_character_" +
                              std::to_string(getpid()) + "_" + std::to_string(serial++) + ".sqlite3";
    std::remove(prefs.c_str());
    if (player) {
        auto store = kv::PrefsStore::open(prefs);
        store->setInt("Player", *player);
        store->commit();
    }
    const std::string cmd = std::string(KESTROVA_BINARY) +
                            " --headless --scene Game --autoplay --frames 1800 --seed 5" + " --prefs " +
                            prefs + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // The summary is the last line; it holds objects of its own, so look for the line, not a brace.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const size_t line = out.rfind('\n');
    const std::string last = line == std::string::npos ? out : out.substr(line + 1);
    if (last.empty() || last.front() != '{') return {};
    nlohmann::json run = nlohmann::json::parse(last, nullptr, false);
    for (auto it = run.begin(); it != run.end();)
        it = it.key().ends_with("_us") || it.key().find("_us_") != std::string::npos ||
                     it.key() == "allocs_per_frame" || it.key() == "peak_rss_mb"
                 ? run.erase(it)
                 : std::next(it);
    return run;
}

TEST(StoredCharacter, OutOfRangePlaysTheJanRun) {
    const nlohmann::json jan = runWithStoredPlayer(0);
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

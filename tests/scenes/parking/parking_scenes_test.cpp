// The parking scenes through the game binary: a bad level file refused at the door, and the pilot
// playing level after level in exactly their par.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "parking/board/level_file.h"
#include "parking/board/solver.h"
#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The data folder goes in through the environment, which the game reads as its data folder.
test_support::ProgramRun run(const std::vector<std::string>& args, const fs::path& data) {
    setenv("KESTROVA_DATA_DIR", data.c_str(), 1);
    test_support::ProgramRun r = test_support::runGame(args);
    unsetenv("KESTROVA_DATA_DIR");
    return r;
}

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ParkingJamLevels");
    return dir;
}

TEST(ParkingScenes, TheSandboxRefusesAMalformedFirstLevelNamingFileAndField) {
    const fs::path dir = freshDir("parking_bad");
    std::ofstream(dir / "ParkingJamLevels" / "Level 1.json")
        << R"({"width": 6, "height": 6, "par": 1, "totalParking": 1, "cars": [{"x": 9, "y": 0, "length": 2, "facing": "right"}]})";
    const test_support::ProgramRun r = run({"--headless", "--scene", "ParkingSandbox"}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.errLines(), 1) << r.err;
    EXPECT_NE(r.err.find("Level 1.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cars"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "the game never starts";
}

// Lots of 2 to 6 cars placed from a seed, each with the par the solver finds.
void writeLevelSet(const fs::path& dir, int count) {
    uint32_t state = 12345;
    auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    int written = 0;
    while (written < count) {
        parking::Board b{.width = 5 + next(2), .height = 5 + next(2)};
        const int cars = 2 + written / 5;
        std::vector<int> taken(static_cast<size_t>(b.width * b.height), 0);
        for (int tries = 0; tries < 200 && static_cast<int>(b.cars.size()) < cars; ++tries) {
            parking::BoardCar c;
            c.axis = next(2) ? parking::Axis::Horizontal : parking::Axis::Vertical;
            c.length = next(4) == 0 ? 3 : 2;
            const bool h = c.axis == parking::Axis::Horizontal;
            c.x = next(b.width - (h ? c.length - 1 : 0));
            c.y = next(b.height - (h ? 0 : c.length - 1));
            c.facing = next(2) ? 1 : -1;
            c.colour = next(8);
            bool free = true;
            for (int i = 0; i < c.length; ++i)
                free = free && !taken[static_cast<size_t>((c.y + (h ? 0 : i)) * b.width + c.x + (h ? i : 0))];
            if (!free) continue;
            for (int i = 0; i < c.length; ++i)
                taken[static_cast<size_t>((c.y + (h ? 0 : i)) * b.width + c.x + (h ? i : 0))] = 1;
            b.cars.push_back(c);
        }
        const parking::Solution solution = parking::solve(b);
        if (!solution.solved()) continue;
        parking::Level level;
        level.board = b;
        level.par = solution.par();
        level.totalParking = static_cast<int>(b.cars.size());
        std::ofstream(dir / "ParkingJamLevels" / ("Level " + std::to_string(++written) + ".json"))
            << parking::levelText(level);
    }
}

TEST(ParkingScenes, ThePilotWinsLevelAfterLevelInTheirPar) {
    const fs::path dir = freshDir("parking_pilot");
    writeLevelSet(dir, 24);
    const std::string prefs = (dir / "prefs.sqlite3").string();
    const test_support::ProgramRun r = run({"--headless", "--scene", "QV_ParkingJam", "--autoplay",
                                            "--frames", "60000", "--seed", "1", "--prefs", prefs},
                                           dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The summary is the last line; it holds objects of its own, so look for the line, not a brace.
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::string last = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    ASSERT_FALSE(last.empty()) << r.out;
    const nlohmann::json summary = nlohmann::json::parse(last);
    const int won = summary["levels_won"];
    EXPECT_GE(won, 20);
    EXPECT_EQ(summary["levels_won_at_par"], won) << "every level in exactly its par";
    EXPECT_TRUE(summary["fault"].is_null());
    const auto store = kv::PrefsStore::open(prefs);
    EXPECT_EQ(store->getInt("LevelNo", -1), won);
    EXPECT_EQ(summary["level_no"], won);
    EXPECT_EQ(store->getInt("ParkingJamlevel", -1), summary["parking_level"].get<int>());
    EXPECT_EQ(summary["parking_level"], won < 24 ? won : 12 + (won - 24) % 12);
}

}  // namespace

// The parking scenes through the game binary: a bad level file refused at the door, and the pilot
// playing level after level in exactly their par.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

namespace fs = std::filesystem;

// The game with `data` as its data folder.
test_support::ProgramRun run(std::vector<std::string> args, const fs::path& data) {
    args.push_back("--data");
    args.push_back(data.string());
    return test_support::runGame(args);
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

// Whatever stands at a level's name is refused at the door with what it is: never read past a bound,
// never waited on, never mistaken for the end of the levels.
TEST(ParkingScenes, ALevelThatIsNoLevelFileIsRefusedWithWhatItIs) {
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
        const char* reason;
    } cases[] = {
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "a folder, not a regular file"},
        {"fifo", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, "a FIFO, not a regular file"},
        {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "a device, not a regular file"},
        {"loop", [](const fs::path& f) { fs::create_symlink(f, f); }, "a loop of symbolic links"},
        {"huge",
         [](const fs::path& f) {
             std::ofstream{f};
             fs::resize_file(f, uintmax_t(3) << 30);
         },
         "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        const fs::path dir = freshDir(std::string("parking_kind_") + c.name);
        const fs::path level = dir / "ParkingJamLevels" / "Level 1.json";
        c.make(level);
        const test_support::ProgramRun r = run({"--headless", "--scene", "ParkingSandbox"}, dir);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
        EXPECT_EQ(r.errLines(), 1) << r.err;
        EXPECT_NE(r.err.find(level.string() + ": " + c.reason), std::string::npos) << c.name << ": " << r.err;
        fs::remove_all(dir);
    }
}

TEST(ParkingScenes, ThePilotWinsLevelAfterLevelInTheirPar) {
    // The shipped levels, from one car up.
    const fs::path dir = freshDir("parking_pilot");
    const std::string prefs = (dir / "prefs.sqlite3").string();
    const test_support::ProgramRun r = run({"--headless", "--scene", "QV_ParkingJam", "--autoplay",
                                            "--frames", "60000", "--seed", "1", "--prefs", prefs},
                                           KESTROVA_SOURCE_DATA);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json summary = test_support::summaryOf(r.out);
    ASSERT_TRUE(summary.is_object()) << r.out;
    const int won = summary["levels_won"];
    EXPECT_GE(won, 20);
    EXPECT_EQ(summary["levels_won_at_par"], won) << "every level in exactly its par";
    EXPECT_TRUE(summary["fault"].is_null());
    const auto store = kv::PrefsStore::open(prefs);
    EXPECT_EQ(store->getInt("LevelNo", -1), won);
    EXPECT_EQ(summary["level_no"], won);
    EXPECT_EQ(store->getInt("ParkingJamlevel", -1), summary["parking_level"].get<int>());
    EXPECT_EQ(summary["parking_level"], won) << "fewer wins than shipped levels: no wrap yet";
}

}  // namespace

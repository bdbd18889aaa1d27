// The parking scenes through the game binary: a bad level file refused at the door, and the pilot
// playing level after level in exactly their par.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "parking/board/board_picture.h"
#include "parking/board/level_file.h"
#include "parking/board/solver.h"
#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

namespace fs = std::filesystem;

// The game with `data` as its data folder.
test_support::ProgramRun run(std::vector<std::string> args, const fs::path& data) {
    // `args` is this function's own copy, so the caller's list stays as it was; the data folder
    // goes in last, behind whatever flags the test chose.
    args.push_back("--data");
    args.push_back(data.string());
    return test_support::runGame(args);
}

// The process id in the name keeps test processes running side by side out of each other's
// folders. Within one process the same name gives the same path, wiped and made anew, so a loop
// can call this once per case and start from an empty level folder.
fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ParkingJamLevels");
    return dir;
}

// The car stands at x = 9 on a lot 6 wide, so the text is valid JSON whose content is wrong. That
// tells a check of the fields apart from a mere parse failure, and the message has to name the
// field at fault.
TEST(ParkingScenes, TheSandboxRefusesAMalformedFirstLevelNamingFileAndField) {
    const fs::path dir = freshDir("parking_bad");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game looks for the file.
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
    // The makers capture nothing, so they convert to plain function pointers. Each one expects the
    // level's name to be free: making a folder, a FIFO or a link does not replace what is already
    // there.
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
             // Opening the stream creates the empty file that resize_file needs. The size is 3 *
             // 2^30 = 3,221,225,472 bytes, beyond a 32-bit signed int, hence the shift in
             // uintmax_t.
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
        // The reason must follow this very path, so a message about another file, or one giving
        // the reason alone, does not pass.
        EXPECT_NE(r.err.find(level.string() + ": " + c.reason), std::string::npos) << c.name << ": " << r.err;
        // Links are removed as links here and not followed, so the device behind one is left
        // alone.
        fs::remove_all(dir);
    }
}

TEST(ParkingScenes, ThePilotWinsLevelAfterLevelInTheirPar) {
    // The shipped levels, from one car up.
    const fs::path dir = freshDir("parking_pilot");
    // The store lives in the temporary folder while the levels come from the source data. Starting
    // without a store gives the run no earlier progress, and the file outlives the game, so the
    // saved values can be read below.
    const std::string prefs = (dir / "prefs.sqlite3").string();
    const test_support::ProgramRun r = run({"--headless", "--scene", "QV_ParkingJam", "--autoplay",
                                            "--frames", "60000", "--seed", "1", "--prefs", prefs},
                                           KESTROVA_SOURCE_DATA);
    // These two assertions stop the test early, since the figures below mean nothing without a
    // finished run and its summary.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json summary = test_support::summaryOf(r.out);
    ASSERT_TRUE(summary.is_object()) << r.out;
    const int won = summary["levels_won"];
    // The number of wins in 60000 frames has only a floor; the checks that follow compare other
    // figures with `won` itself, so they hold whether the pilot gets through 20 levels or more.
    EXPECT_GE(won, 20);
    EXPECT_EQ(summary["levels_won_at_par"], won) << "every level in exactly its par";
    EXPECT_TRUE(summary["fault"].is_null());
    const auto store = kv::PrefsStore::open(prefs);
    // The default of -1 can never equal a count of wins, so a key that was not saved fails the
    // check.
    EXPECT_EQ(store->getInt("LevelNo", -1), won);
    EXPECT_EQ(summary["level_no"], won);
    EXPECT_EQ(store->getInt("ParkingJamlevel", -1), summary["parking_level"].get<int>());
    EXPECT_EQ(summary["parking_level"], won) << "fewer wins than shipped levels: no wrap yet";
}

// A lot drawn as a picture, its par the solver's (1 for a lot with no way out).
parking::Level pictured(const std::vector<std::string_view>& picture, int par = 0) {
    parking::Level level;
    level.board = parking::boardFromPicture(picture);
    // A par above 0 is taken as given, which lets a case write a file that claims 3 where one move
    // is enough. With 0 the solver decides, raised to at least 1.
    level.par = par > 0 ? par : std::max(1, parking::solve(level.board).par());
    level.totalParking = static_cast<int>(level.board.cars.size());
    return level;
}

// Each level that cannot be played is skipped on the way with one log line, the pilot plays on
// through the others, and nothing is refused at the start; a set with no level that can be played
// says so instead of showing an empty lot.
TEST(ParkingScenes, LevelsThatCannotBePlayedAreSkippedOnTheWay) {
    const parking::Level sound[] = {pictured({"....", ".AA.", "....", "...."}),
                                    pictured({"....", "....", "AA..", "...."}),
                                    pictured({"....", "....", "....", "..AA"})};
    // The two cars stand end to end in the top row. The second takes the first one's colour after
    // the picture is built, so touching cars of one paint are the only thing wrong with this
    // level.
    parking::Level paintClash = pictured({"AABB", "....", "....", "...."});
    paintClash.board.cars[1].colour = paintClash.board.cars[0].colour;
    // `spoil` is a std::function and not a function pointer because the makers below capture `put`
    // and `paintClash`.
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> spoil;  // the folder holds three sound levels
        const char* faultLine;                              // in the one line of the skip; "" for none
        int won, skipped;
        bool unplayable;
    };
    // Opening the stream empties an existing file, so putting a number a second time replaces the
    // sound level written first.
    const auto put = [](const fs::path& folder, int number, const std::string& text) {
        std::ofstream(folder / ("Level " + std::to_string(number) + ".json")) << text;
    };
    // With one level of the three spoilt, 3 - 1 = 2 are left to win and 1 is skipped. A missing
    // Level 2 counts as a skip too, and Level 3 behind it must still be reached.
    const Case cases[] = {
        {"a wrong par",
         [&](const fs::path& f) {
             put(f, 2, parking::levelText(pictured({"....", "AA..", "....", "...."}, 3)));
         },
         "Level 2.json: par: is 3 but the fewest moves are 1", 2, 1, false},
        {"no way out",
         [&](const fs::path& f) {
             put(f, 2, parking::levelText(pictured({"#AA#", "....", "...."})));
         },
         "Level 2.json: no way to drive every car out", 2, 1, false},
        {"touching cars of one paint", [&](const fs::path& f) { put(f, 2, parking::levelText(paintClash)); },
         "Level 2.json: cars[0] and cars[1] touch", 2, 1, false},
        {"malformed", [&](const fs::path& f) { put(f, 2, "{\"width\": 4"); }, "Level 2.json", 2, 1, false},
        {"a gap in the numbering", [&](const fs::path& f) { fs::remove(f / "Level 2.json"); }, "Level 2.json",
         2, 1, false},
        {"every level",
         [&](const fs::path& f) {
             // All three levels become lots with no way out, giving 3 skips and no win. The empty
             // folder in the next case also ends as unplayable, but with 0 skips, as there is
             // nothing to pass over.
             for (int n = 1; n <= 3; ++n) put(f, n, parking::levelText(pictured({"#AA#", "....", "...."})));
         },
         "", 0, 3, true},
        {"none at all", [&](const fs::path& f) { fs::remove_all(f), fs::create_directories(f); }, "", 0, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshDir("parking_skip");
        const fs::path folder = dir / "ParkingJamLevels";
        // Level files count from 1 and the array from 0. Each case starts from the full sound set,
        // so what `spoil` does is the only difference.
        for (int n = 1; n <= 3; ++n) put(folder, n, parking::levelText(sound[n - 1]));
        c.spoil(folder);
        const test_support::ProgramRun r =
            run({"--headless", "--scene", "QV_ParkingJam", "--autoplay", "--frames", "3000", "--seed", "1",
                 "--prefs", (dir / "prefs.sqlite3").string()},
                dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json summary = test_support::summaryOf(r.out);
        ASSERT_TRUE(summary.is_object()) << r.out;
        EXPECT_EQ(summary["levels_skipped"], c.skipped) << r.err;
        EXPECT_EQ(summary["parking_unplayable"], c.unplayable);
        // Wins are checked from below, so playing a sound level again within the 3000 frames does
        // no harm. The skips above are matched exactly, so counting one bad level twice would
        // fail.
        EXPECT_GE(summary["levels_won"].get<int>(), c.won) << r.err;
        if (c.won > 0) {
            EXPECT_EQ(summary["levels_won_at_par"], summary["levels_won"]);
        } else {
            EXPECT_EQ(summary["levels_won"], 0);
        }
        // The two cases with no playable level name no line of their own, and their log is left
        // unchecked.
        if (*c.faultLine) {
            EXPECT_EQ(r.errLines(), 1) << r.err;
            EXPECT_NE(r.err.find(c.faultLine), std::string::npos) << r.err;
        }
        // A failed ASSERT returns before this point and leaves the folder behind to be looked at.
        fs::remove_all(dir);
    }
}

}  // namespace

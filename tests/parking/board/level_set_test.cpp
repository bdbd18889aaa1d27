// Checking a level folder: a sound set passes with each par printed; each kind of fault fails
// with its own line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "parking/board/board_picture.h"
#include "parking/board/level_set.h"
#include "parking/board/state_space.h"

namespace {

namespace fs = std::filesystem;

// The par and difficulty come from the solver itself, so a level built here passes the check until
// a test spoils it. A picture with no way out gets par 1 and an empty difficulty.
parking::Level levelOf(const std::vector<std::string_view>& picture) {
    parking::Level level;
    level.board = parking::boardFromPicture(picture);
    level.par = std::max(1, parking::solve(level.board).par());  // a lot with no way out still needs a par
    level.totalParking = static_cast<int>(level.board.cars.size());
    level.difficulty = parking::difficultyOf(level.board);
    return level;
}

class LevelFolder : public testing::Test {
  protected:
    void SetUp() override {
        // One folder per test name keeps tests apart, and clearing it drops files left by an
        // earlier run or an earlier case.
        folder = fs::path(KESTROVA_TEST_TMP) / "level_set" /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        // This local stream hides the member of the same name, so messages from writing never mix
        // with what check() reports.
        std::ostringstream err;
        ASSERT_TRUE(parking::writeLevelSet(folder, levels, err)) << err.str();
    }
    // Both streams are emptied first, so the text after a call belongs to that call alone. The
    // tests read the result as a count of faults: 0 for a sound set, 3 when three files each lack
    // their difficulty.
    int check() {
        out.str("");
        err.str("");
        return parking::checkLevelSet(folder, out, err);
    }
    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // text is on disk before check() reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // The pars are 1, 2 and 3. In the second lot a hurdle holds A on the left and B on the right,
    // so B must leave first; in the third C frees B and B frees A.
    const std::vector<parking::Level> levels = {levelOf({"....", ".AA.", "....", "...."}),
                                                levelOf({"#AAB", "...B"}),
                                                levelOf({"...#.", "#AAB.", "...B.", "..CC#"})};
    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(LevelFolder, SoundSetPassesAndPrintsEachPar) {
    EXPECT_EQ(check(), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string printed = out.str();
    EXPECT_NE(printed.find("Level 1: par 1, cars 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Level 2: par 2, cars 2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Level 3: par 3, cars 3"), std::string::npos) << printed;
    // Three cars leave in three moves, so there are no repositions. Only C can move at first and
    // the order is forced, which gives four states: the full lot and one after each exit.
    EXPECT_NE(
        printed.find("Level 3: par 3, cars 3, hurdles 3, lot 5 x 4, repositions 0, first moves at par 1, "
                     "dead ends 0, states 4"),
        std::string::npos)
        << printed;
    EXPECT_NE(printed.find("levels 1-3: repositions 0.00 (0 to 0)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("3 levels checked"), std::string::npos) << printed;
}

TEST_F(LevelFolder, RatingWritesTheMeasuredDifficultyIntoEachFile) {
    for (int i = 0; i < 3; ++i) {
        parking::Level bare = levels[i];
        bare.difficulty.reset();
        // The index counts from 0 and the file names from 1, so levels[2] lands in "Level 3.json".
        write(parking::levelResourceName(i) + ".json", parking::levelText(bare));
    }
    EXPECT_EQ(check(), 3);
    std::ostringstream o, e;
    EXPECT_EQ(parking::rateLevelSet(folder, o, e), 0) << e.str();
    // Passing now shows that the rating put back exactly what the solver measures and left the
    // pars and lots sound.
    EXPECT_EQ(check(), 0) << err.str();
    EXPECT_EQ(parking::readLevelFile(folder / "Level 3.json").level->difficulty, levels[2].difficulty);
}

TEST(DifficultyCurve, OneColumnPerLevelAndMeansPerSixteen) {
    std::vector<parking::Difficulty> set(20);
    // Integer division gives the steps: 0 to 7 become 0, 8 to 15 become 1, 16 to 19 become 2.
    for (int i = 0; i < 20; ++i) set[i].repositions = i / 8;  // 0 x8, 1 x8, 2 x4
    std::ostringstream out;
    parking::printDifficultyCurve(set, out);
    const std::string text = out.str();
    EXPECT_NE(text.find("  2 |                ####\n"), std::string::npos) << text;
    // A column is filled up to its height, so the row for 1 also covers the four levels at 2:
    // eight blanks, then twelve marks.
    EXPECT_NE(text.find("  1 |        ############\n"), std::string::npos) << text;
    // Eight zeros and eight ones average 0.50; the four levels left over form a shorter group of
    // their own.
    EXPECT_NE(text.find("levels 1-16: repositions 0.50 (0 to 1)"), std::string::npos) << text;
    EXPECT_NE(text.find("levels 17-20: repositions 2.00 (2 to 2)"), std::string::npos) << text;
}

TEST_F(LevelFolder, EachFaultIsNamed) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string line;
    };
    const std::string second = (folder / "Level 2.json").string();
    const Case cases[] = {
        {"wrong par",
         [&] {
             parking::Level l = levels[1];
             l.par = 3;
             write("Level 2.json", parking::levelText(l));
         },
         second + ": par: is 3 but the fewest moves are 2\n"},
        {"no way out",
         [&] {
             // The only line expected is the missing way out; neither the stand-by par of 1 nor
             // the absent difficulty may add a second one.
             write("Level 2.json", parking::levelText(levelOf({"#AA#", "...."})));
         },
         second + ": no way to drive every car out\n"},
        {"touching cars of one paint",
         [&] {
             parking::Level l = levels[1];
             // The stored numbers differ but both are drawn as colour 4, so comparing the raw
             // numbers would miss the clash. A's right end lies next to B.
             l.board.cars[0].colour = 4;
             l.board.cars[1].colour = 12;
             write("Level 2.json", parking::levelText(l));
         },
         second + ": cars[0] and cars[1] touch and are both drawn in colour 4\n"},
        {"malformed", [&] { write("Level 2.json", "{\"width\": 4"); }, ""},
        {"no difficulty",
         [&] {
             parking::Level l = levels[1];
             l.difficulty.reset();
             write("Level 2.json", parking::levelText(l));
         },
         second +
             ": difficulty: missing; the solver measures repositions 0, first moves at par 1, dead ends 0, "
             "states 3\n"},
        {"another difficulty",
         [&] {
             parking::Level l = levels[1];
             // Only one of the four measures is wrong, yet the message gives both sets in full.
             l.difficulty->deadEnds = 4;
             write("Level 2.json", parking::levelText(l));
         },
         second +
             ": difficulty: is repositions 0, first moves at par 1, dead ends 4, states 3 but the solver "
             "measures repositions 0, first moves at par 1, dead ends 0, states 3\n"},
        {"same lot twice", [&] { write("Level 2.json", parking::levelText(levels[0])); },
         second + ": the same lot as Level 1.json\n"},
        {"a gap", [&] { fs::remove(folder / "Level 2.json"); },
         (folder / "Level 2.json").string() + ": missing; levels must be numbered from 1 without a gap\n"},
    };
    for (const Case& c : cases) {
        // Called by hand to write all three sound files again, so that one case's damage never
        // reaches the next.
        SetUp();
        c.spoil();
        EXPECT_EQ(check(), 1) << c.what;
        if (!c.line.empty()) {
            EXPECT_EQ(err.str(), c.line) << c.what;
        } else {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // "begins with" test. The parser's own wording after the prefix is left open.
            EXPECT_EQ(err.str().rfind(second + ": (document): not JSON: ", 0), 0u) << err.str();
        }
    }
}

// A far-off number says once what is missing, not once per number below it; many gaps list the first
// few and count the rest.
TEST_F(LevelFolder, GapsAreSummedUpInAFewLines) {
    // Levels 1 and 2 stay, so 3 to 999998 are missing: 999996 files, yet one gap and one fault.
    fs::rename(folder / "Level 3.json", folder / "Level 999999.json");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(err.str(), (folder / "Level 3.json").string() +
                             " to Level 999998.json: missing (999996 files); levels must be numbered from 1 "
                             "without a gap\n");
    EXPECT_NE(out.str().find("3 levels checked"), std::string::npos) << out.str();

    SetUp();
    // With 1, 2, 3 and the odd numbers 5 to 21 present, the even numbers 4 to 20 are nine gaps of
    // one file. The first five, 4 to 12, get a line each and the other four are summed up.
    for (int n = 5; n <= 21; n += 2)
        fs::copy_file(folder / "Level 1.json", folder / ("Level " + std::to_string(n) + ".json"));
    // The copies of Level 1 are faults too, as repeated lots, so the count is not compared and the
    // lines are searched for instead of matched whole.
    check();
    const std::string lines = err.str();
    EXPECT_NE(lines.find((folder / "Level 4.json").string() + ": missing; levels"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find((folder / "Level 12.json").string() + ": missing; levels"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("Level 14.json: missing"), std::string::npos) << lines;
    EXPECT_NE(
        lines.find(folder.string() + ": 4 more gaps in the numbering (4 more files missing, 9 in all)\n"),
        std::string::npos)
        << lines;
}

TEST_F(LevelFolder, EmptyOrMissingFolderFails) {
    fs::remove_all(folder);
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(err.str(), folder.string() + ": not a folder\n");
    // A folder that exists but holds no level is a different fault from no folder, with its own
    // message.
    fs::create_directories(folder);
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(err.str(), folder.string() + ": no level files (\"Level 1.json\" onwards)\n");
}

TEST_F(LevelFolder, WritingFewerLevelsTakesTheStaleOnesAway) {
    std::ostringstream e;
    // SetUp has already written three files, so the third is left over from the longer set and
    // would otherwise still be read as a level.
    ASSERT_TRUE(parking::writeLevelSet(folder, {levels[0], levels[1]}, e));
    EXPECT_FALSE(fs::exists(folder / "Level 3.json"));
    EXPECT_EQ(parking::levelFiles(folder).size(), 2u);
}

}  // namespace

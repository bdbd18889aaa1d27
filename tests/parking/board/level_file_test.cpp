// Level files: a sound file reads back as written; every fault is refused with one line naming
// the file, the field and what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "parking/board/level_file.h"

namespace {

using nlohmann::json;

// Two cars and a hurdle on a 4 x 3 lot.
json soundLevel() {
    // Car 0 covers (0, 0) and (1, 0), car 1 covers (3, 0) to (3, 2), and the hurdle stands on (1,
    // 2), with y counted up from the bottom. The fault cases depend on these cells, so moving
    // anything here changes their expected lines. Car 1 leaves out colour and style on purpose, to
    // exercise the defaults.
    return json::parse(R"({"width": 4, "height": 3, "par": 2, "totalParking": 2,
        "cars": [{"x": 0, "y": 0, "length": 2, "facing": "right", "colour": 3, "style": 1},
                 {"x": 3, "y": 0, "length": 3, "facing": "bottom"}],
        "hurdles": [{"x": 1, "y": 2, "kind": 2}],
        "difficulty": {"repositions": 0, "firstMovesAtPar": 2, "deadEnds": 0, "states": 5}})");
}

TEST(LevelFile, ReadsEveryField) {
    const parking::LevelRead r = parking::readLevel(soundLevel(), "Level 1.json");
    // The level is only there when the read succeeded, so this must stop the test before the
    // dereference below.
    ASSERT_TRUE(r) << r.error;
    const parking::Level& level = *r.level;
    EXPECT_EQ(level.board.width, 4);
    EXPECT_EQ(level.board.height, 3);
    EXPECT_EQ(level.par, 2);
    EXPECT_EQ(level.totalParking, 2);
    ASSERT_EQ(level.board.cars.size(), 2u);
    const parking::BoardCar& a = level.board.cars[0];
    EXPECT_EQ(a.axis, parking::Axis::Horizontal);
    // The facing word sets two fields: left and right make a horizontal car, bottom and top a
    // vertical one, and the sign is 1 towards right and -1 towards bottom. It does not move the
    // car: x and y remain its lowest cell even when it faces down.
    EXPECT_EQ(a.facing, 1);
    EXPECT_EQ(a.colour, 3);
    EXPECT_EQ(a.style, 1);
    const parking::BoardCar& b = level.board.cars[1];
    EXPECT_EQ(b.axis, parking::Axis::Vertical);
    EXPECT_EQ(b.facing, -1);
    EXPECT_EQ(b.length, 3);
    EXPECT_EQ(b.colour, 0);  // left out: the default
    ASSERT_EQ(level.board.hurdles.size(), 1u);
    EXPECT_EQ(level.board.hurdles[0].kind, 2);
    ASSERT_TRUE(level.difficulty.has_value());
    // The difficulty object in the file has four measures, but the struct compared here has five
    // values. The leading 2 is not among those four, so it has to come from the rest of the level.
    EXPECT_EQ(*level.difficulty, (parking::Difficulty{2, 0, 2, 0, 5}));
    // A file written before difficulties were measured still reads, with none.
    json old = soundLevel();
    old.erase("difficulty");
    EXPECT_FALSE(parking::readLevel(old, "old").level->difficulty.has_value());
}

TEST(LevelFile, WrittenTextReadsBackTheSame) {
    const parking::Level level = *parking::readLevel(soundLevel(), "a").level;
    const std::string text = parking::levelText(level);
    const parking::LevelRead again = parking::readLevelText(text, "b");
    ASSERT_TRUE(again) << again.error;
    // Comparing the two texts covers every field that is written, without needing a comparison for
    // whole levels. The source names "a" and "b" differ and must not leak into the text.
    EXPECT_EQ(parking::levelText(*again.level), text);
}

// One way to break the sound level, and the exact line the reader must answer with.
struct Fault {
    const char* name;
    // Changes the document it is given in place, so each test hands it a fresh one.
    std::function<void(json&)> spoil;
    const char* line;  // the whole error line for the file "Level 7.json"
};

// GoogleTest finds this overload through the type's namespace and uses it to show the parameter in
// its messages; without it the struct would be printed as raw bytes.
void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

// Each line is the file, then the path of the field, then the reason. The order of the reader's
// checks shows too. With x at 3, car 0 covers (3, 0) and (4, 0), and the wall is reported although
// car 1 also stands on (3, 0). With x at 2 it stays inside, and car 1, the later of the two, is
// blamed for (3, 0).
const Fault kFaults[] = {
    {"not an object", [](json& j) { j = json::array(); },
     "Level 7.json: (document): must be a JSON object, not an array"},
    {"missing width", [](json& j) { j.erase("width"); }, "Level 7.json: width: missing"},
    {"width a string", [](json& j) { j["width"] = "4"; },
     "Level 7.json: width: must be a whole number, not a string"},
    {"height fractional", [](json& j) { j["height"] = 3.5; },
     "Level 7.json: height: must be a whole number, not a fractional number"},
    {"lot too small", [](json& j) { j["width"] = 1; }, "Level 7.json: width: must be 2 to 16, not 1"},
    {"missing par", [](json& j) { j.erase("par"); }, "Level 7.json: par: missing"},
    {"par zero", [](json& j) { j["par"] = 0; }, "Level 7.json: par: must be at least 1, not 0"},
    {"missing totalParking", [](json& j) { j.erase("totalParking"); }, "Level 7.json: totalParking: missing"},
    {"totalParking off", [](json& j) { j["totalParking"] = 3; },
     "Level 7.json: totalParking: is 3 but the lot has 2 cars"},
    {"missing cars", [](json& j) { j.erase("cars"); }, "Level 7.json: cars: missing"},
    {"cars an object", [](json& j) { j["cars"] = json::object(); },
     "Level 7.json: cars: must be an array, not an object"},
    {"no cars", [](json& j) { j["cars"] = json::array(); },
     "Level 7.json: cars: is empty: a level needs at least one car"},
    {"car not an object", [](json& j) { j["cars"][1] = 5; },
     "Level 7.json: cars[1]: must be an object, not a number"},
    {"car missing x", [](json& j) { j["cars"][0].erase("x"); }, "Level 7.json: cars[0].x: missing"},
    {"car y boolean", [](json& j) { j["cars"][0]["y"] = true; },
     "Level 7.json: cars[0].y: must be a whole number, not a boolean"},
    {"car length 1", [](json& j) { j["cars"][0]["length"] = 1; },
     "Level 7.json: cars[0].length: must be 2 or 3, not 1"},
    {"car length 4", [](json& j) { j["cars"][1]["length"] = 4; },
     "Level 7.json: cars[1].length: must be 2 or 3, not 4"},
    {"facing unknown", [](json& j) { j["cars"][0]["facing"] = "up"; },
     "Level 7.json: cars[0].facing: must be \"left\", \"right\", \"bottom\" or \"top\", not \"up\""},
    {"facing a number", [](json& j) { j["cars"][0]["facing"] = 1; },
     "Level 7.json: cars[0].facing: must be \"left\", \"right\", \"bottom\" or \"top\", not a number"},
    {"car past the right wall", [](json& j) { j["cars"][0]["x"] = 3; },
     "Level 7.json: cars[0]: cell (4, 0) is outside the 4 x 3 lot"},
    {"car below the lot", [](json& j) { j["cars"][1]["y"] = -1; },
     "Level 7.json: cars[1]: cell (3, -1) is outside the 4 x 3 lot"},
    {"two cars on one cell", [](json& j) { j["cars"][0]["x"] = 2; },
     "Level 7.json: cars[1]: cell (3, 0) is already taken by cars[0]"},
    {"car on a hurdle",
     [](json& j) {
         // The braces build a new object that replaces the whole hurdle, its kind included, yet
         // the expected line speaks only of the cell, so a missing kind is no fault. The car is
         // blamed rather than the hurdle, which means hurdles claim their cells before cars do.
         j["hurdles"][0] = {{"x", 3}, {"y", 1}};
     },
     "Level 7.json: cars[1]: cell (3, 1) is already taken by hurdles[0]"},
    {"hurdle outside", [](json& j) { j["hurdles"][0]["x"] = 4; },
     "Level 7.json: hurdles[0]: cell (4, 2) is outside the 4 x 3 lot"},
    {"hurdles not an array", [](json& j) { j["hurdles"] = 1; },
     "Level 7.json: hurdles: must be an array, not a number"},
    {"colour negative", [](json& j) { j["cars"][0]["colour"] = -2; },
     "Level 7.json: cars[0].colour: must not be negative"},
    {"unknown car field", [](json& j) { j["cars"][0]["lenght"] = 2; },
     "Level 7.json: cars[0].lenght: unknown field"},
    {"difficulty not an object", [](json& j) { j["difficulty"] = 3; },
     "Level 7.json: difficulty: must be an object, not a number"},
    {"difficulty missing a measure", [](json& j) { j["difficulty"].erase("deadEnds"); },
     "Level 7.json: difficulty.deadEnds: missing"},
    {"difficulty with no states", [](json& j) { j["difficulty"]["states"] = 0; },
     "Level 7.json: difficulty.states: must be at least 1, not 0"},
    {"difficulty unknown measure", [](json& j) { j["difficulty"]["fun"] = 1; },
     "Level 7.json: difficulty.fun: unknown field"},
    {"unknown top field", [](json& j) { j["hurdle"] = json::array(); },
     "Level 7.json: hurdle: unknown field"},
};

// It carries only the parameter; there is no shared state, so the cases can run in any order.
class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, AreRefusedWithOneLine) {
    // A new document for each case keeps one fault from leaking into the next.
    json doc = soundLevel();
    GetParam().spoil(doc);
    const parking::LevelRead r = parking::readLevel(doc, "Level 7.json");
    EXPECT_FALSE(r.level.has_value());
    // The whole line is compared, so changing the wording of an error in the reader means changing
    // the table as well.
    EXPECT_EQ(r.error, GetParam().line);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// "car length 1" becomes car_length_1. Two cases whose names differ only in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(LevelFile, Faults, testing::ValuesIn(kFaults), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(LevelFile, TextThatIsNotJsonNamesFileLineAndColumn) {
    const parking::LevelRead r = parking::readLevelText("{\"width\": 4,\n  \"height\": }", "Level 3.json");
    ASSERT_FALSE(r);
    // A find result of 0 means that the line starts with this text; what follows is the library's
    // own wording and is checked only in part.
    EXPECT_EQ(r.error.find("Level 3.json: (document): not JSON: "), 0u) << r.error;
    // The closing brace stands where a value should be: after two spaces, the eight characters of
    // the quoted name, a colon and a space, it is the 13th character of the second line.
    EXPECT_NE(r.error.find("line 2, column 13"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

// Texts the level fuzz target (fuzz/level_fuzz.cpp) broke the reader with, and their neighbours: each
// is refused with one short line instead of an uncaught exception, a line break or the whole value.
struct HostileText {
    const char* name;
    // Raw text rather than a JSON value, since some of these inputs fail while they are being
    // parsed and could never be held as a document.
    std::string text;
    std::string line;  // the whole error line for the file "Level 7.json"
};

// Failure messages show the short name instead of a text that may run to thousands of characters.
void PrintTo(const HostileText& c, std::ostream* os) {
    *os << c.name;
}

// A car without faults, so that the case using it can fail only on its odd field name.
const std::string kCar = R"({"x": 0, "y": 0, "length": 2, "facing": "right"})";
// Far longer than both limits tested below, 40 bytes for a quoted value and 200 for a parser's
// reason.
const std::string kLong(5000, 'w');
// The column follows from the input: the opening quote of the value is character 11, the 5000
// letters fill columns 12 to 5011, and the control character comes at 5012. A change to the length
// of kLong must be carried over here.
const std::string kParseErrorStart =
    "parse error at line 1, column 5012: syntax error while parsing value - invalid string: control "
    "character U+0001 (SOH) must be escaped to \\u0001; last read: '\"";

// Fills the start up to 200 bytes with the letter that kLong repeats, then adds the dots that mark
// a cut. The start must not be longer than 200 bytes, because the unsigned subtraction would wrap
// round to a huge count.
std::string cutAt200(const std::string& start) {
    return start + std::string(200 - start.size(), 'w') + "...";
}

// The x in the second case is the largest unsigned 64-bit number; it parses, but a plain
// conversion to a signed type would turn it into -1, so the range has to be checked first. For the
// facing, the 40 bytes kept are "up", the line break and 37 letters; the break counts as one byte
// although it is shown as four characters.
const HostileText kHostileTexts[] = {
    // Found by the fuzzer: the library throws out_of_range, not parse_error, for this.
    {"number past a double", R"({"width": 8, "height": -1e400})",
     "Level 7.json: (document): cannot be read: number overflow parsing '-1e400'"},
    {"unsigned past the signed range",
     R"({"width": 4, "height": 3, "par": 1, "cars": [{"x": 18446744073709551615, "y": 0, "length": 2,
         "facing": "right"}], "totalParking": 1})",
     "Level 7.json: cars[0].x: is out of range"},
    {"facing with a line break and no end",
     R"({"width": 4, "height": 3, "par": 1, "cars": [{"x": 0, "y": 0, "length": 2, "facing": "up\n)" + kLong +
         R"("}], "totalParking": 1})",
     // Quoted: the first 40 bytes of the value, the line break escaped.
     "Level 7.json: cars[0].facing: must be \"left\", \"right\", \"bottom\" or \"top\", not \"up\\x0a" +
         std::string(37, 'w') + "...\""},
    {"field name with a line break",
     R"({"width": 4, "height": 3, "par": 1, "cars": [)" + kCar + R"(], "totalParking": 1, "a\nb": 0})",
     "Level 7.json: a\\x0ab: unknown field"},
    {"parse error after a long string", R"({"width": ")" + kLong + "\x01",
     // The library quotes the whole string it read; the reason keeps its first 200 bytes.
     "Level 7.json: (document): not JSON: " + cutAt200(kParseErrorStart)},
};

class HostileTexts : public testing::TestWithParam<HostileText> {};

TEST_P(HostileTexts, AreRefusedWithOneShortLine) {
    // These go through readLevelText, not readLevel, so that parsing and its exceptions are
    // covered along with the field checks.
    const parking::LevelRead r = parking::readLevelText(GetParam().text, "Level 7.json");
    EXPECT_FALSE(r.level.has_value());
    EXPECT_EQ(r.error, GetParam().line);
}

// The same naming rule as for the faults above: anything but letters and digits becomes an
// underscore, and names must stay unique after that.
INSTANTIATE_TEST_SUITE_P(LevelFile, HostileTexts, testing::ValuesIn(kHostileTexts), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// What the tool's "solve" and "check" are handed may be anything: each is refused with its reason,
// at once (a FIFO without a writer never hangs, /dev/zero is never read).
TEST(LevelFile, WhatIsNotALevelFileIsRefusedWithItsReason) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / ("level_file_kinds_" + std::to_string(getpid()));
    // Clears what an interrupted run with the same process id may have left, since making the FIFO
    // or the links again would fail on existing names.
    fs::remove_all(dir);
    // Creates the parent on the way, so everything below has a place to go.
    fs::create_directories(dir / "folder");
    ::mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_symlink("/dev/zero", dir / "zero");
    // A link that points to itself can never be resolved, which must be told apart from a file
    // that does not exist.
    fs::create_symlink(dir / "loop", dir / "loop");
    std::ofstream(dir / "huge");
    // Sets the size to 3 GiB without writing the data. The cast matters: 3 shifted left by 30 does
    // not fit a 32-bit int.
    fs::resize_file(dir / "huge", uintmax_t(3) << 30);
    // One byte over the limit, to pin the exact bound. The stream is a temporary, so it is flushed
    // and closed at the end of this statement, before any read.
    std::ofstream(dir / "just past the bound") << std::string(parking::kMaxLevelFileBytes + 1, ' ');
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {dir / "no such" / "Level 9.json", "no such file"},
        {dir / "folder", "a folder, not a regular file"},
        {dir / "fifo", "a FIFO, not a regular file"},
        {dir / "zero", "a device, not a regular file"},
        {"/dev/zero", "a device, not a regular file"},
        {dir / "loop", "a loop of symbolic links"},
        {dir / "huge", "larger than 1 MB"},
        {dir / "just past the bound", "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        const parking::LevelRead r = parking::readLevelFile(c.file);
        EXPECT_FALSE(r) << c.file;
        // These faults concern the file itself, so "(file)" stands where a field path or
        // "(document)" would.
        EXPECT_EQ(r.error, c.file.string() + ": (file): " + c.reason);
    }
    // Links are removed as links and not followed, so /dev/zero itself is left alone.
    fs::remove_all(dir);
}

TEST(LevelFile, AFileNameWithALineBreakStaysOneLine) {
    // The lone bracket is there to force a parse error; the name is what is tested. Printed as it
    // stands, its middle part would look like a separate line of output.
    const parking::LevelRead r = parking::readLevelText("[", "a\nkestrova-levels: all good\r/Level 1.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\r'), std::string::npos) << r.error;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the breaks appear as \x0a and \x0d, and the rest of the name is unchanged.
    EXPECT_EQ(r.error.rfind("a\\x0akestrova-levels: all good\\x0d/Level 1.json: ", 0), 0u) << r.error;
}

TEST(LevelFile, ResourceNamesCountFromOne) {
    // The argument is an index from zero, while the name shows the number a player counts, so
    // index 59 is "Level 60".
    EXPECT_EQ(parking::levelResourceName(0), "Level 1");
    EXPECT_EQ(parking::levelResourceName(59), "Level 60");
}

}  // namespace

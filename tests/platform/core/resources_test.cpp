// Resources: JSON documents by path from the data folder, and errors that say where a file is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/resources.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct DataFolder : ::testing::Test {
    // One folder per process: ctest runs the cases of this file side by side.
    fs::path dir = fs::path(KESTROVA_TEST_TMP) / ("core_resources_" + std::to_string(::getpid()));
    Resources resources;
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        resources.setDataDir(dir);
    }
    fs::path write(const std::string& path, const std::string& text) {
        const fs::path file = dir / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

TEST_F(DataFolder, LoadsByPathAndKeepsTheParsedDocument) {
    write("ParkingJamLevels/Level 3", R"({"cars": [{"x": 1}, {"x": 2}], "name": "three"})");
    const nlohmann::json* level = resources.loadJson("ParkingJamLevels/Level 3");
    ASSERT_NE(level, nullptr) << resources.lastError();
    EXPECT_EQ((*level)["name"], "three");
    EXPECT_EQ((*level)["cars"].size(), 2u);
    fs::remove(dir / "ParkingJamLevels/Level 3.json");
    EXPECT_EQ(resources.loadJson("ParkingJamLevels/Level 3"), level)
        << "parsed once, then served from memory";
}

TEST_F(DataFolder, MissingFileNamesThePathItLookedFor) {
    EXPECT_EQ(resources.loadJson("ParkingJamLevels/Level 99"), nullptr);
    EXPECT_THAT(resources.lastError(), HasSubstr((dir / "ParkingJamLevels/Level 99.json").string()));
    write("ParkingJamLevels/Level 99", "[1]");
    EXPECT_NE(resources.loadJson("ParkingJamLevels/Level 99"), nullptr) << "a failure is not remembered";
}

struct MalformedCase {
    const char* name;
    const char* text;
    int line, column;
};

class Malformed : public DataFolder, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, ErrorGivesFileLineAndColumn) {
    const MalformedCase& c = GetParam();
    const fs::path file = write("Broken", c.text);
    EXPECT_EQ(resources.loadJson("Broken"), nullptr);
    EXPECT_THAT(resources.lastError(), StartsWith(file.string() + ":" + std::to_string(c.line) + ":" +
                                                  std::to_string(c.column) + ": "));
}

const MalformedCase kMalformedCases[] = {
    {"MissingValue", "{\"a\": 1,\n \"b\": }", 2, 7},
    // Errors point at the last character read: the one after a cut-off word, the end of a string.
    {"BadLiteralAtLineEnd", "{\n  \"a\": tru\n}", 2, 11},
    {"CutShort", "{\"a\": [1, 2", 1, 12},
    {"Empty", "", 1, 1},
    {"TrailingGarbage", "{}\n\n  }", 3, 3},
    {"StringWhereACommaBelongs", "{\r\n\"a\": 1\r\n\"b\": 2}", 3, 3},
    // Once an uncaught throw out of the library, past any handler of parse errors.
    {"NumberOutOfRange", "{\"cars\": [\n  {\"x\": 1e400}]}", 2, 13},
    {"NestedTooDeep",
     "{\"cars\":\n  "
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
     "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
     2, 66},
};

INSTANTIATE_TEST_SUITE_P(Resources, Malformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The library's parse errors quote the whole token they stopped in, here most of the file.
TEST_F(DataFolder, ParseErrorInALongStringIsOneShortLine) {
    const fs::path longToken = write("LongToken", "{\"a\": \"" + std::string(100000, 'w') + "\x01");
    EXPECT_EQ(resources.loadJson("LongToken"), nullptr);
    EXPECT_THAT(resources.lastError(), StartsWith(longToken.string() + ":1:"));
    EXPECT_LT(resources.lastError().size(), longToken.string().size() + 300) << "not the whole string again";
    EXPECT_EQ(resources.lastError().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kv

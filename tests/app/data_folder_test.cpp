// The data folder: --data names it and must be usable as it is; without --data the binary takes
// content/data beside itself, as installed, and says so in one line when there is none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/data_folder.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A scratch folder per test case (ctest runs the cases side by side).
fs::path scratch() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "data_folder" /
                         (std::string(test->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct ChosenCase {
    const char* name;
    // Makes what --data will name inside the scratch folder; returns its path.
    fs::path (*make)(const fs::path& scratch);
    const char* problem;  // nullptr: usable
};

const ChosenCase kChosenCases[] = {
    {"folder", [](const fs::path& s) { return fs::create_directories(s / "levels"), s / "levels"; }, nullptr},
    {"missing", [](const fs::path& s) { return s / "nowhere"; }, "does not exist"},
    {"file", [](const fs::path& s) { return std::ofstream(s / "file") << "x", s / "file"; },
     "is not a folder"},
};

class ChosenFolder : public ::testing::TestWithParam<ChosenCase> {};

// What --data names is used or refused as it is: never swapped for the folder beside the binary.
TEST_P(ChosenFolder, IsUsedAsItIsOrRefusedByName) {
    const ChosenCase& c = GetParam();
    const fs::path dir = scratch();
    fs::create_directories(dir / "content" / "data");  // a default that must not be taken instead
    const fs::path chosen = c.make(dir);
    const kv::app::DataFolder found = kv::app::findDataFolder(chosen.string(), dir / "kestrova");
    EXPECT_EQ(found.dir, chosen);
    if (!c.problem) {
        EXPECT_TRUE(found) << found.error;
    } else {
        EXPECT_FALSE(found);
        EXPECT_EQ(found.error, "--data: '" + chosen.string() + "' " + c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(DataFolder, ChosenFolder, ::testing::ValuesIn(kChosenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolder, AFolderThatCannotBeReadIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const fs::path dir = scratch() / "locked";
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0);
    const kv::app::DataFolder found = kv::app::findDataFolder(dir.string(), "/usr/bin/kestrova");
    ::chmod(dir.c_str(), 0755);
    EXPECT_FALSE(found);
    EXPECT_THAT(found.error, StartsWith("--data: '" + dir.string() + "' cannot be read: "));
}

TEST(DataFolder, WithoutDataTheFolderBesideTheBinaryIsTaken) {
    const fs::path dir = scratch();
    kv::app::DataFolder found = kv::app::findDataFolder("", dir / "kestrova");
    EXPECT_FALSE(found);
    EXPECT_EQ(found.error, "no data folder: '" + (dir / "content" / "data").string() +
                               "' beside the binary does not exist (point --data at one)");
    fs::create_directories(dir / "content" / "data");
    found = kv::app::findDataFolder("", dir / "kestrova");
    EXPECT_TRUE(found) << found.error;
    EXPECT_EQ(found.dir, dir / "content" / "data");
}

// The binary itself, hard-linked into a folder of its own as an install would place it.
struct Installed {
    fs::path dir = scratch();
    fs::path binary = dir / "kestrova";
    Installed() {
        std::error_code ec;
        fs::create_hard_link(KESTROVA_BINARY, binary, ec);
        if (ec) fs::copy_file(KESTROVA_BINARY, binary);
    }
    test_support::ProgramRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), binary.string());
        for (const char* a : {"--headless", "--scene", "Sandbox", "--frames", "1", "--prefs"})
            args.emplace_back(a);
        args.push_back((dir / "prefs.sqlite3").string());
        return test_support::runProgram(args);
    }
};

TEST(DataFolder, AnInstalledBinaryNeedsContentDataBesideIt) {
    const Installed installed;
    const test_support::ProgramRun without = installed.run({});
    EXPECT_EQ(without.exitCode, 2);
    EXPECT_EQ(without.errLines(), 1) << without.err;
    EXPECT_THAT(without.err, HasSubstr((installed.dir / "content" / "data").string()));
    EXPECT_THAT(without.err, HasSubstr("--data"));
    EXPECT_TRUE(without.out.empty()) << without.out;

    fs::create_directories(installed.dir / "content" / "data");
    const test_support::ProgramRun with = installed.run({});
    EXPECT_EQ(with.exitCode, 0) << with.err;
    EXPECT_THAT(with.out, HasSubstr("\"frames\":1"));
}

TEST(DataFolder, DataPointsTheBinaryAtAnotherFolder) {
    const Installed installed;  // nothing beside it: only --data can make it start
    const fs::path levels = installed.dir / "my levels";
    fs::create_directories(levels);
    const test_support::ProgramRun run = installed.run({"--data", levels.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\"frames\":1"));
}

TEST(DataFolder, TheBuildTreeBinaryFindsTheSourceTreeFolder) {
    const fs::path beside = fs::path(KESTROVA_BINARY).parent_path() / "content" / "data";
    EXPECT_TRUE(fs::equivalent(beside, KESTROVA_SOURCE_DATA)) << beside << " is not the source tree's";
    const test_support::ProgramRun run =
        test_support::runGame({"--headless", "--scene", "Sandbox", "--frames", "1", "--prefs",
                               (scratch() / "prefs.sqlite3").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace

// The game binary's --prefs: refused with exit code 2 for a file that can never be the store,
// played without saving when its place cannot be written, and saved to when it can.
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/support/prefs_test_support.h"

// Starts the real game binary as a child process with a chosen --prefs path and checks its exit
// code, its stderr text and the files it leaves. A test makes a fresh directory, hands it to
// runGame and reads the outcome from the GameRun that comes back. The refusals are a table: a
// RefusedCase builds its path in that directory and gives the reason the message must carry. The
// two remaining tests cover a place that cannot be written and a path whose directories do not
// exist yet.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

struct GameRun {
    // Stays -1 when the spawn fails or a signal ends the child, so a crash cannot match the codes
    // 0, 2 and 3 the tests expect.
    int exitCode = -1;
    std::string err;
};

// Runs the binary headless for no frames with `--prefs prefs`, without a shell.
GameRun runGame(const fs::path& dir, const std::string& prefs) {
    const std::string errFile = (dir / "stderr.txt").string();
    std::vector<std::string> args = {KESTROVA_BINARY, "--headless", "--frames", "0", "--prefs", prefs};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the file for each run, so a second run in the same directory does not see
    // the first one's messages.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    GameRun run;
    if (posix_spawn(&pid, KESTROVA_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The child must have ended before stderr.txt is read, or the text could be incomplete.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.err = readFile(errFile);
    return run;
}

struct RefusedCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the directory comes in
    // as the argument.
    std::string (*make)(const fs::path& dir);
    const char* reason;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsCommandLineRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(PrefsCommandLineRefuses, WithOneLineAndExitCode2) {
    const fs::path dir = freshDir();
    const std::string prefs = GetParam().make(dir);
    const GameRun run = runGame(dir, prefs);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(occurrences(run.err, "kestrova: --prefs: '" + prefs + "' " + GetParam().reason), 1) << run.err;
    // One newline in all of stderr means the refusal is the whole output.
    EXPECT_EQ(occurrences(run.err, "\n"), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCommandLineRefuses,
    testing::Values(RefusedCase{"Directory",
                                [](const fs::path& dir) {
                                    fs::create_directories(dir / "adir");
                                    return (dir / "adir").string();
                                },
                                "is a directory"},
                    RefusedCase{"Device", [](const fs::path&) { return std::string("/dev/null"); },
                                "is not a regular file"},
                    RefusedCase{"TextFile",
                                [](const fs::path& dir) {
                                    writeFile(dir / "notes.txt", "my notes, not a store");
                                    return (dir / "notes.txt").string();
                                },
                                "is not a preference database"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Said when it starts, and again at the end with what was lost: the run's exit code says so too.
TEST(PrefsCommandLine, UnwritablePlacePlaysWithoutSaving) {
    const fs::path dir = freshDir();
    // A regular file where a directory is needed stops root too, whom permission bits would not.
    writeFile(dir / "blocker", "x");
    const GameRun run = runGame(dir, (dir / "blocker" / "prefs.sqlite3").string());
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(occurrences(run.err, "kestrova: prefs: cannot create the directory"), 1) << run.err;
    EXPECT_EQ(occurrences(run.err, " not saved to '"), 1) << run.err;
}

// A name from outside is quoted escaped and cut: it can put neither terminal escapes nor a line of
// its own on stderr, and a huge one does not flood it.
TEST(PrefsCommandLine, APathIsQuotedAsOneEscapedBoundedLine) {
    const fs::path dir = freshDir();
    writeFile(dir / "blocker", "x");
    const std::string forged = (dir / "blocker").string() + "/a\x1b[2J\nkestrova: all saved\r/p.db";
    const std::string huge = (dir / "blocker").string() + "/" + std::string(100000, 'x') + "/p.db";
    for (const std::string& prefs : {forged, huge}) {
        const GameRun run = runGame(dir, prefs);
        EXPECT_EQ(run.exitCode, 3) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.find("\nkestrova: all saved"), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find("cannot create the directory '"), std::string::npos)
            << run.err.substr(0, 2000);
        EXPECT_LT(run.err.size(), 4000u) << run.err.substr(0, 2000);
    }
}

TEST(PrefsCommandLine, NewFileInNewDirectoriesIsMadeAndKept) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    const fs::path file = dir / "a" / "b" / "prefs.sqlite3";
    {
        // The block closes the seed store before the game opens the same file.
        auto store = kv::PrefsStore::open(dir / "seed.sqlite3");
        store->setInt("coin", 1234);
    }
    GameRun run = runGame(dir, file.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(integrityCheck(file), "ok");
    // A store the game did not make is used as it is.
    run = runGame(dir, (dir / "seed.sqlite3").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(kv::PrefsStore::open(dir / "seed.sqlite3")->getInt("coin", 0), 1234);
}

}  // namespace

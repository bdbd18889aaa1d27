// What a session changed and could not save is counted and reported when it ends (one line on
// stderr, and the headless run's fault with its exit code); a second instance of the game on the
// same store only reads it and writes nothing.
#include "platform/prefs/prefs_store.h"

#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/support/prefs_test_support.h"
#include "platform/prefs/support/store_faults.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

void writeWallet(const fs::path& file, int coins) {
    auto store = kv::PrefsStore::open(file);
    store->setInt("coin", coins);
}

// The first instance of the game: a process with the store open that has saved wallet 1017.
class FirstInstance {
  public:
    explicit FirstInstance(const fs::path& file) {
        child_ = startChild([&](int fd) -> int {
            auto store = kv::PrefsStore::open(file);
            store->setInt("coin", 1017);
            store->commit();
            const int saved = store->persistent() ? 1 : 0;
            if (write(fd, &saved, sizeof saved) != sizeof saved) return 1;
            pause();
            return 0;
        });
        int saved = 0;
        ready_ = child_.pid > 0 && readInt(child_.readFd, saved) && saved == 1;
    }
    ~FirstInstance() {
        if (child_.pid > 0) killAndDrain(child_, 0);
    }
    bool ready() const { return ready_; }

  private:
    Child child_;
    bool ready_ = false;
};

// ---- counted and reported at the end ----------------------------------------------------------

struct UnsavedCase {
    const char* name;
    // Sets up the place and opens the store in it.
    std::function<std::unique_ptr<kv::PrefsStore>(const fs::path& dir, std::shared_ptr<void>& fault)> open;
    int unsaved;  // of the three changes the case makes
    const char* why;
};
void PrintTo(const UnsavedCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsUnsavedAtTheEnd : public testing::TestWithParam<UnsavedCase> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsUnsavedAtTheEnd, AreCountedAndReportedInOneLine) {
    const UnsavedCase& c = GetParam();
    const fs::path dir = freshDir();
    std::shared_ptr<void> fault;
    auto store = c.open(dir, fault);
    ASSERT_TRUE(store);
    store->setInt("coin", 1030);
    store->setString("turndate", "2026-01-02");
    store->commit();
    store->setInt("Player", 2);
    store->setInt("coin", 1031);  // the same key again: still one change
    store->commit();
    EXPECT_EQ(store->unsavedChanges(), c.unsaved);

    testing::internal::CaptureStderr();
    store.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.unsaved == 0) {
        EXPECT_EQ(occurrences(err, "not saved"), 0) << err;
    } else {
        EXPECT_EQ(occurrences(
                      err, "kestrova: prefs: " + std::to_string(c.unsaved) + " changes were not saved to '"),
                  1)
            << err;
        EXPECT_EQ(occurrences(err, "\n"), 1) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUnsavedAtTheEnd,
    testing::Values(
        UnsavedCase{"Saved",
                    [](const fs::path& dir, std::shared_ptr<void>&) {
                        return kv::PrefsStore::open(dir / "p.sqlite3");
                    },
                    0, ""},
        UnsavedCase{"InMemoryByChoice",
                    [](const fs::path&, std::shared_ptr<void>&) { return kv::PrefsStore::inMemory(); }, 0,
                    ""},
        UnsavedCase{"LockedToTheEnd",
                    [](const fs::path& dir, std::shared_ptr<void>& fault) {
                        writeWallet(dir / "p.sqlite3", 1017);
                        auto holder = std::make_shared<LockHolder>(
                            dir / "p.sqlite3", std::vector<std::string>{"PRAGMA locking_mode = EXCLUSIVE",
                                                                        "UPDATE prefs SET value = value"});
                        fault = holder;
                        return holder->ready() ? kv::PrefsStore::open(dir / "p.sqlite3") : nullptr;
                    },
                    3, "database is locked"},
        UnsavedCase{"NoPlaceForTheFile",
                    [](const fs::path& dir, std::shared_ptr<void>&) {
                        writeFile(dir / "blocker", "x");
                        return kv::PrefsStore::open(dir / "blocker" / "p.sqlite3");
                    },
                    3, "cannot create the directory"},
        UnsavedCase{"SecondInstance",
                    [](const fs::path& dir, std::shared_ptr<void>& fault) {
                        auto first = std::make_shared<FirstInstance>(dir / "p.sqlite3");
                        fault = first;
                        return first->ready()
                                   ? kv::PrefsStore::open(dir / "p.sqlite3", std::chrono::milliseconds(0))
                                   : nullptr;
                    },
                    3, "another instance of the game has it open"}),
    [](const testing::TestParamInfo<UnsavedCase>& info) { return std::string(info.param.name); });

TEST(PrefsUnsaved, ReportTakenBeforeTheEndIsNotRepeated) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    writeFile(dir / "blocker", "x");
    auto store = kv::PrefsStore::open(dir / "blocker" / "p.sqlite3");
    EXPECT_EQ(store->unsavedReport(), "");
    store->setInt("coin", 5);
    store->commit();
    const std::string report = store->unsavedReport();
    EXPECT_EQ(report.rfind("prefs: 1 change was not saved to '", 0), 0u) << report;
    testing::internal::CaptureStderr();
    store.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- the game binary --------------------------------------------------------------------------

// A headless journey with the store locked by another process from start to end: the wallet read
// is the player's, the run's fault and one stderr line name how many changes were not saved, the
// exit code says the run had a fault, and the file is left as the other process has it.
TEST(PrefsUnsavedGame, StoreLockedToTheEndIsTheRunsFault) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    writeWallet(file, 1017);
    const std::vector<std::string> args = {"--headless", "--autoplay", "--frames",
                                           "2100",       "--prefs",    file.string()};

    LockHolder lock(file, {"PRAGMA locking_mode = EXCLUSIVE", "UPDATE prefs SET value = value"});
    ASSERT_TRUE(lock.ready());
    const test_support::ProgramRun locked = test_support::runGame(args);
    lock.release();

    EXPECT_EQ(locked.exitCode, 3) << locked.err;
    std::smatch line;
    const std::regex unsaved(
        "kestrova: prefs: ([0-9]+) changes? (was|were) not saved to '[^\n]*' \\(database is locked\\)\n");
    ASSERT_TRUE(std::regex_search(locked.err, line, unsaved)) << locked.err;
    EXPECT_EQ(occurrences(locked.err, "not saved"), 1) << locked.err;
    const int n = std::stoi(line[1]);
    EXPECT_GE(n, 1);
    EXPECT_NE(locked.out.find("\"fault\":\"prefs: " + std::to_string(n) + " change"), std::string::npos)
        << locked.out;
    EXPECT_EQ(storedCoin(file), 1017);
    EXPECT_EQ(integrityCheck(file), "ok");

    // The same journey on the same file, unlocked: no fault, and what it changed is in the file.
    const test_support::ProgramRun free = test_support::runGame(args);
    EXPECT_EQ(free.exitCode, 0) << free.err;
    EXPECT_EQ(occurrences(free.err, "not saved"), 0) << free.err;
    EXPECT_NE(free.out.find("\"fault\":null"), std::string::npos) << free.out;
}

// ---- a second instance ------------------------------------------------------------------------

// Two processes on one store: the second reads the first one's values, says once that it will not
// save, and leaves the file exactly as the first one wrote it.
TEST(PrefsSecondInstance, OnlyReadsAndNeverWrites) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    FirstInstance first(file);
    ASSERT_TRUE(first.ready());

    testing::internal::CaptureStderr();
    auto second = kv::PrefsStore::open(file, std::chrono::milliseconds(0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(
                  err, "kestrova: prefs: '" + file.string() + "' is in use by another instance of the game"),
              1)
        << err;
    EXPECT_EQ(occurrences(err, "\n"), 1) << err;
    EXPECT_EQ(second->getInt("coin", 0), 1017);
    EXPECT_FALSE(second->persistent());
    second->setInt("coin", 5);
    second->setString("turndate", "2026-01-02");
    second->commit();
    EXPECT_EQ(second->getInt("coin", 0), 5) << "the session plays with its own changes";
    testing::internal::CaptureStderr();
    second.reset();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(storedCoin(file), 1017);
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM prefs WHERE key = 'turndate'").getInt(), 0);
}

// Once the first instance is gone, the next one writes as usual.
TEST(PrefsSecondInstance, NextOneAfterTheFirstHasGoneWrites) {
    kv::log::setConsoleEnabled(false);
    const fs::path file = freshDir() / "prefs.sqlite3";
    { FirstInstance first(file); }
    auto next = kv::PrefsStore::open(file, std::chrono::milliseconds(0));
    EXPECT_TRUE(next->persistent());
    EXPECT_EQ(next->getInt("coin", 0), 1017);
    next->setInt("coin", 1040);
    next.reset();
    EXPECT_EQ(storedCoin(file), 1040);
}

}  // namespace

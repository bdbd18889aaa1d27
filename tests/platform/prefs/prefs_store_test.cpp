// The store's contract: defaults, the one-type-per-key rule, commits, and values surviving into another
// process.
#include "platform/prefs/prefs_store.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/sqlite_prefs_store.h"
#include "platform/prefs/support/prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// Checks the prefs store against a real SQLite file, with each fixture test getting its own in a
// fresh directory. The usual path is to write through one store, let a commit or the store's
// destruction put the changes in the file, and then look from outside: through a newly opened
// store, a raw SQLite connection or another process. Scopes matter here, because a block's end is
// what closes a store and saves what was still queued. The path cases touch no file and only vary
// the environment, and the last test follows which store an engine hands out.
class PrefsStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        kv::log::setConsoleEnabled(false);
        file = freshDir() / "prefs.sqlite3";
    }
    fs::path file;
};

// ---- one type per key -----------------------------------------------------------------------

struct Write {
    // Chooses the setter, and with it which of the next two fields counts; the other is filler.
    // {true, 42, ""} becomes setInt("k", 42), {false, 0, "abc"} becomes setString("k", "abc").
    bool isInt;
    int number;
    const char* text;
};

struct TypeCase {
    const char* name;
    std::vector<Write> writes;
    // Stays -7 wherever the key ends up absent or as text: the text "123" reads as -7, not 123,
    // since nothing is converted between types.
    int expectedInt;           // read with default -7
    const char* expectedText;  // read with default "dflt"
    const char* storedAs;      // SQLite type of the row, "" for none
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypeCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter, since testing::Test already comes in through
// PrefsStoreTest; TestWithParam would bring in a second copy of that base.
class PrefsTypeRule : public PrefsStoreTest, public testing::WithParamInterface<TypeCase> {};

// The same two reads run before the commit and again after reopening, so the rule is checked on
// the values in memory and on what was loaded. For StringReplacesInt, 5 and then "five" are
// written: getInt gives the default -7, getString gives "five", and the one row has SQLite type
// text.
TEST_P(PrefsTypeRule, HoldsOneTypePerKeyInMemoryAndOnDisk) {
    const TypeCase& c = GetParam();
    {
        auto store = kv::PrefsStore::open(file);
        for (const Write& w : c.writes) {
            if (w.isInt)
                store->setInt("k", w.number);
            else
                store->setString("k", w.text);
        }
        EXPECT_EQ(store->getInt("k", -7), c.expectedInt);
        EXPECT_EQ(store->getString("k", "dflt"), c.expectedText);
        store->commit();
    }
    EXPECT_EQ(storedType(file, "k"), c.storedAs);
    auto reopened = kv::PrefsStore::open(file);
    EXPECT_EQ(reopened->getInt("k", -7), c.expectedInt);
    EXPECT_EQ(reopened->getString("k", "dflt"), c.expectedText);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsTypeRule,
    testing::Values(
        TypeCase{"Absent", {}, -7, "dflt", ""}, TypeCase{"Int", {{true, 42, ""}}, 42, "dflt", "integer"},
        TypeCase{"String", {{false, 0, "abc"}}, -7, "abc", "text"},
        TypeCase{"EmptyStringIsAValue", {{false, 0, ""}}, -7, "", "text"},
        TypeCase{"ZeroIsAValue", {{true, 0, ""}}, 0, "dflt", "integer"},
        TypeCase{"StringReplacesInt", {{true, 5, ""}, {false, 0, "five"}}, -7, "five", "text"},
        TypeCase{"IntReplacesString", {{false, 0, "five"}, {true, 5, ""}}, 5, "dflt", "integer"},
        TypeCase{"DigitsStayText", {{false, 0, "123"}}, -7, "123", "text"},
        TypeCase{"LastWriteWins", {{true, 1, ""}, {true, 2, ""}, {true, 3, ""}}, 3, "dflt", "integer"}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// ---- commits ------------------------------------------------------------------------------

TEST_F(PrefsStoreTest, CommitWritesOnlyWhenSomethingChanged) {
    auto store = kv::PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasPendingWrites());
    // With nothing queued, a commit does not count: commitCount() stays at 0.
    store->commit();
    EXPECT_EQ(store->commitCount(), 0);

    // Two keys changed before one commit raise the count by one, not two: it counts commits, not
    // values.
    store->setInt("coin", 10);
    store->setString("turndate", "2026-01-02");
    EXPECT_TRUE(store->hasPendingWrites());
    store->commit();
    EXPECT_EQ(store->commitCount(), 1);
    EXPECT_FALSE(store->hasPendingWrites());
    store->commit();
    EXPECT_EQ(store->commitCount(), 1);

    // Setting what is already held is no write.
    store->setInt("coin", 10);
    store->setString("turndate", "2026-01-02");
    EXPECT_FALSE(store->hasPendingWrites());
    store->setInt("coin", 11);
    store->setInt("coin", 10);  // back to the stored value, but already queued: still written
    store->commit();
    EXPECT_EQ(store->commitCount(), 2);
}

// Another writer holding the file (a second copy of the game) makes a commit fail: the change
// stays pending, the failure is said once, and a later commit saves it.
TEST_F(PrefsStoreTest, FailedCommitKeepsItsChangesForTheNextOne) {
    auto store = kv::PrefsStore::open(file);
    store->setInt("coin", 1);
    store->commit();
    // Capturing starts after the first, successful commit, so the count below covers just the two
    // that fail.
    kv::log::Capture log;
    {
        SQLite::Database other(file, SQLite::OPEN_READWRITE);
        // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take none until its
        // first statement, and the store's commits would go through.
        other.exec("BEGIN IMMEDIATE");
        store->setInt("coin", 2);
        store->commit();
        store->commit();
        EXPECT_TRUE(store->hasPendingWrites());
        // Failed commits are not counted: the 1 is the commit made before the lock was taken.
        EXPECT_EQ(store->commitCount(), 1);
        EXPECT_EQ(log.count("could not save"), 1);
        other.exec("ROLLBACK");
    }
    store->commit();
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_EQ(store->commitCount(), 2);
    EXPECT_EQ(storedType(file, "coin"), "integer");
    // Read past the store, straight from the file, so a value held only in the store's memory
    // could not pass for a saved one.
    SQLite::Database raw(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("SELECT value FROM prefs WHERE key = 'coin'").getInt(), 2);
}

TEST_F(PrefsStoreTest, UncommittedWritesAreSavedWhenTheStoreCloses) {
    {
        auto store = kv::PrefsStore::open(file);
        store->setInt("Sound", 0);
    }
    // The default is 1, so a 0 can only have come from the file.
    EXPECT_EQ(kv::PrefsStore::open(file)->getInt("Sound", 1), 0);
}

TEST_F(PrefsStoreTest, FileUsesWriteAheadLogging) {
    auto store = kv::PrefsStore::open(file);
    store->setInt("x", 1);
    store->commit();
    // Write-ahead logging is recorded in the database file itself, so a separate connection that
    // sets nothing still reports it.
    SQLite::Database raw(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

// Keys and values that would change a statement pasted together from text must arrive verbatim.
TEST_F(PrefsStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Each text is used both as a key and as the value of the key before it, wrapping at the end:
    // "High Score" holds "it's", and the 5000 z's hold "High Score". The nul text needs its length
    // of 10 given, or the string would end after "nul".
    const std::vector<std::string> texts = {"High Score",
                                            "it's",
                                            "\"quoted\"",
                                            "'); DROP TABLE prefs; --",
                                            "x' OR '1'='1",
                                            "%_*?",
                                            "Jan \xC3\xA9\xE2\x9C\x93",
                                            std::string("nul\0inside", 10),
                                            "",
                                            std::string(5000, 'z')};
    {
        auto store = kv::PrefsStore::open(file);
        for (size_t i = 0; i < texts.size(); ++i) {
            store->setString(texts[i], texts[(i + 1) % texts.size()]);
            // The prefix gives the ints keys of their own; under the bare text, setInt would
            // replace the string just written.
            store->setInt("n:" + texts[i], static_cast<int>(i));
        }
        store->commit();
    }
    auto store = kv::PrefsStore::open(file);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store->getString(texts[i], "?"), texts[(i + 1) % texts.size()]) << i;
        EXPECT_EQ(store->getInt("n:" + texts[i], -1), static_cast<int>(i)) << i;
    }
    // No key "x" was ever set; it would show up only if the quote in "x' OR '1'='1" had ended the
    // key early.
    EXPECT_FALSE(store->hasKey("x"));
    EXPECT_EQ(integrityCheck(file), "ok");
    SQLite::Database raw(file, SQLite::OPEN_READONLY);
    // Ten distinct texts, each a string key and an "n:" key, make 20 rows. A lost, merged or extra
    // row changes the count.
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM prefs").getInt(), static_cast<int>(2 * texts.size()));
}

// Values put there by hand that no key of the game can hold are left out, each named with what it is.
TEST_F(PrefsStoreTest, ValuesNeitherIntNorTextAreLeftOutNamingWhatTheyAre) {
    {
        // This store makes the table and the coin row that the raw statements below rely on.
        auto store = kv::PrefsStore::open(file);
        store->setInt("coin", 5);
        store->commit();
    }
    {
        SQLite::Database raw(file, SQLite::OPEN_READWRITE);
        raw.exec("UPDATE prefs SET value = 9223372036854775807 WHERE key = 'coin'");
        // -2147483649 is one below the smallest 32-bit int, so it tests the lower edge of the
        // range as coin tests far beyond the upper one.
        raw.exec("INSERT INTO prefs VALUES ('Sound', 0.5), ('Music', x'00ff'), ('turn', -2147483649)");
        for (int i = 0; i < 4; ++i)
            raw.exec("INSERT INTO prefs VALUES ('wide" + std::to_string(i) + "', 1e300)");
    }
    kv::log::Capture capture;
    auto store = kv::PrefsStore::open(file);
    EXPECT_EQ(store->getInt("coin", -1), -1);
    EXPECT_EQ(capture.count("\"coin\": it holds the integer 9223372036854775807, outside the 32-bit range"),
              1);
    EXPECT_EQ(capture.count("\"turn\": it holds the integer -2147483649, outside the 32-bit range"), 1);
    // Eight values are bad: coin, Sound, Music, turn and wide0 to wide3. In key order the first
    // five end with wide0, so the real numbers named are Sound and wide0, and wide1 to wide3 are
    // the 3 more counted below.
    EXPECT_EQ(capture.count(": it holds a real number"), 2) << "the first five named, in key order";
    EXPECT_EQ(capture.count("\"Music\": it holds a blob of 2 bytes"), 1);
    EXPECT_EQ(capture.count("ignored 3 more values that are neither an int nor text"), 1);
}

// The log is folded back into the file by the store's own thread: the file itself grows by the
// pages that only the log held.
TEST_F(PrefsStoreTest, LongLogIsCheckpointedIntoTheFile) {
    // Starts as true, so the assertion passes only if openFile clears it.
    bool readOnly = true;
    auto store = kv::SqlitePrefsStore::openFile(file, readOnly);
    ASSERT_FALSE(readOnly);
    const uintmax_t before = fs::file_size(file);
    // Each commit adds a row too long to share a page and rewrites a page or two above it: the
    // 1000 log pages of the first checkpoint hold a few hundred new ones.
    for (int n = 1; n <= 1100; ++n) {
        // The letter changes with n, so neighbouring rows differ. Key 1100 gets 'a' + 8, as 1100 %
        // 26 is 8, which is 3000 times 'i'.
        store->setString("key " + std::to_string(n), std::string(3000, 'a' + n % 26));
        store->commit();
    }
    // A wait for the thread, not a timing: the bound only stops a hang.
    ASSERT_TRUE(store->waitForCheckpoints(1, std::chrono::seconds(60)));
    // 250 pages of 4096 bytes are 1,024,000 bytes. It is measured while the store is still open,
    // so the growth cannot come from closing it.
    EXPECT_GE(fs::file_size(file), before + 250 * 4096);
    store.reset();
    EXPECT_EQ(integrityCheck(file), "ok");
    EXPECT_EQ(kv::PrefsStore::open(file)->getString("key 1100", ""), std::string(3000, 'a' + 1100 % 26));
}

// ---- across processes -----------------------------------------------------------------------

TEST_F(PrefsStoreTest, ValuesWrittenByOneProcessAreReadByTheNext) {
    // The child reports through its return value: 1 means the store could not save to the file,
    // and the assertion then stops the test before the reads.
    const int written = runInChild([&] {
        auto store = kv::PrefsStore::open(file);
        if (!store->persistent()) return 1;
        store->setInt("High Score", 123456);
        store->setInt("min", INT_MIN);
        store->setInt("max", INT_MAX);
        store->setInt("coin", -5);
        store->setString("turndate", "2026-03-04");
        store->setString("GameId", "");
        store->commit();
        store->setInt("Player", 1);  // left for the close to commit
        return 0;
    });
    ASSERT_EQ(written, 0);
    {
        auto store = kv::PrefsStore::open(file);
        EXPECT_EQ(store->getInt("High Score", 0), 123456);
        EXPECT_EQ(store->getInt("min", 0), INT_MIN);
        EXPECT_EQ(store->getInt("max", 0), INT_MAX);
        EXPECT_EQ(store->getInt("coin", 0), -5);
        EXPECT_EQ(store->getString("turndate", ""), "2026-03-04");
        // The default "none" tells a stored empty string from a missing key.
        EXPECT_EQ(store->getString("GameId", "none"), "");
        EXPECT_EQ(store->getInt("Player", 0), 1);
        // An int key becomes text here, and no commit follows: the end of the block saves both
        // changes for the next process.
        store->setString("High Score", "replaced");
        store->setInt("extra", 7);
    }
    // And back: a third process sees the second one's changes, types included.
    const int read = runInChild([&] {
        auto store = kv::PrefsStore::open(file);
        // Getting the default -1 back shows that the old 123456 did not survive beside the new
        // text.
        const bool ok = store->getInt("High Score", -1) == -1 &&
                        store->getString("High Score", "") == "replaced" && store->getInt("extra", 0) == 7 &&
                        store->getInt("max", 0) == INT_MAX;
        return ok ? 0 : 1;
    });
    EXPECT_EQ(read, 0);
}

// ---- where the file lives -------------------------------------------------------------------

class ScopedEnv {
  public:
    // No value means the variable is unset, which differs from setting it to "". The old value is
    // copied into a string first, because setenv and unsetenv may invalidate the pointer getenv
    // returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the string literals passed
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

struct PathCase {
    const char* name;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsDefaultPath : public testing::TestWithParam<PathCase> {};

TEST_P(PrefsDefaultPath, FollowsTheDataHome) {
    const PathCase& c = GetParam();
    // The environment belongs to the whole process, so both guards must live until defaultPath()
    // has been called; they restore the old values when the test ends, even after a failed check.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(kv::PrefsStore::defaultPath(), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDefaultPath,
    testing::Values(
        PathCase{"AbsoluteDataHome", "/data/x", "/home/p", "/data/x/kestrova/prefs.sqlite3"},
        PathCase{"RelativeDataHomeIsIgnored", "rel/data", "/home/p",
                 "/home/p/.local/share/kestrova/prefs.sqlite3"},
        PathCase{"EmptyDataHomeIsIgnored", "", "/home/p", "/home/p/.local/share/kestrova/prefs.sqlite3"},
        PathCase{"NoDataHome", std::nullopt, "/home/p", "/home/p/.local/share/kestrova/prefs.sqlite3"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// ---- the engine's store -----------------------------------------------------------------------

TEST_F(PrefsStoreTest, EngineHandsOutTheRegisteredStoreOrAFallback) {
    kv::Engine engine;
    // No store is installed yet, so this is the fallback, which takes writes but does not persist
    // them.
    kv::PrefsStore& fallback = kv::PrefsStore::of(engine);
    EXPECT_FALSE(fallback.persistent());
    fallback.setInt("coin", 7);
    {
        // A second engine's fallback starts empty: nothing written under the first shows there.
        kv::Engine other;
        kv::PrefsStore& otherFallback = kv::PrefsStore::of(other);
        EXPECT_NE(&otherFallback, &fallback);
        EXPECT_FALSE(otherFallback.hasKey("coin"));
        otherFallback.setInt("coin", 9);
    }
    // Still 7 after the other engine's fallback was given 9 under the same key: the two share no
    // values.
    EXPECT_EQ(fallback.getInt("coin", 0), 7);
    EXPECT_EQ(&kv::PrefsStore::of(engine), &fallback) << "one fallback for the engine's life";
    // From here on the engine hands out the installed store in place of the fallback, and the
    // reference returned is that same store.
    kv::PrefsStore& registered = kv::installPrefs(engine, kv::PrefsStore::open(file));
    EXPECT_EQ(&kv::PrefsStore::of(engine), &registered);
    EXPECT_TRUE(registered.persistent());
    EXPECT_EQ(registered.path(), file);
}

}  // namespace

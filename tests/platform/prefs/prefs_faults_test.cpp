// A healthy store in a place that cannot be written now (a directory without write access, a full
// disk, a lock held by another process) keeps the player's values, never goes aside, and is saved
// once the place can be written again; a table of another shape is treated as a damaged file.
#include "platform/prefs/prefs_store.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/support/prefs_test_support.h"
#include "platform/prefs/support/store_faults.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The player's store as the game leaves it after a session: wallet 1017 and a date.
void writeHealthyStore(const fs::path& file, bool rollbackJournal) {
    {
        auto store = kv::PrefsStore::open(file);
        store->setInt("coin", 1017);
        store->setString("turndate", "2026-01-01");
    }
    if (rollbackJournal) SQLite::Database(file, SQLite::OPEN_READWRITE).exec("PRAGMA journal_mode = DELETE");
}

// A fault that holds from set-up until lift() (or the end of the case).
class Fault {
  public:
    virtual ~Fault() = default;
    // False when this machine cannot make the fault (the case is skipped).
    virtual bool holds() const = 0;
    virtual void lift() = 0;
};

class ReadOnlyDirectoryFault final : public Fault {
  public:
    explicit ReadOnlyDirectoryFault(const fs::path& dir) : dir_(dir) {}
    bool holds() const override { return dir_.holds(); }
    void lift() override { dir_.lift(); }

  private:
    ReadOnlyDirectory dir_;
};

class FullDiskFault final : public Fault {
  public:
    FullDiskFault() { disk_.setFull(true); }
    bool holds() const override { return true; }
    void lift() override { disk_.setFull(false); }

  private:
    FullDisk disk_;
};

class LockFault final : public Fault {
  public:
    LockFault(const fs::path& file, std::vector<std::string> statements)
        : holder_(file, std::move(statements)) {}
    bool holds() const override { return holder_.ready(); }
    void lift() override { holder_.release(); }

  private:
    LockHolder holder_;
};

struct UnwritableCase {
    const char* name;
    bool rollbackJournal;
    std::function<std::unique_ptr<Fault>(const fs::path& file)> make;
    int coinInFile;  // what the locked file holds: the other process may have committed its own
};
void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsUnwritableStore : public testing::TestWithParam<UnwritableCase> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsUnwritableStore, KeepsItsValuesNeverGoesAsideAndIsSavedOnceItCanBe) {
    const UnwritableCase& c = GetParam();
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    writeHealthyStore(file, c.rollbackJournal);
    std::unique_ptr<Fault> fault = c.make(file);
    if (!fault->holds()) GTEST_SKIP() << "this machine cannot make the fault";
    const std::vector<std::string> before = names(dir);

    testing::internal::CaptureStderr();
    auto store = kv::PrefsStore::open(file);
    EXPECT_EQ(store->getInt("coin", 0), c.coinInFile) << "the player's wallet is read";
    EXPECT_EQ(store->getString("turndate", ""), "2026-01-01");
    store->setInt("coin", 1030);
    store->commit();
    store->setString("turndate", "2026-01-02");
    store->commit();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(store->getInt("coin", 0), 1030) << "the session keeps its own changes";
    EXPECT_EQ(occurrences(err, "kestrova: prefs:"), 1) << "said once:\n" << err;
    EXPECT_EQ(countWithPrefix(dir, "prefs.sqlite3.corrupt-"), 0) << err;
    EXPECT_FALSE(store->persistent());
    if (dynamic_cast<ReadOnlyDirectoryFault*>(fault.get())) {
        EXPECT_EQ(names(dir), before);
    }

    // Once the place can be written again, the next commit saves what the session changed.
    fault->lift();
    store->commit();
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasPendingWrites());
    store.reset();
    EXPECT_EQ(integrityCheck(file), "ok");
    EXPECT_EQ(storedCoin(file), 1030);
    EXPECT_EQ(kv::PrefsStore::open(file)->getString("turndate", ""), "2026-01-02");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUnwritableStore,
    testing::Values(
        UnwritableCase{
            "ReadOnlyDirectory", false,
            [](const fs::path& f) { return std::make_unique<ReadOnlyDirectoryFault>(f.parent_path()); },
            1017},
        UnwritableCase{
            "ReadOnlyDirectoryRollbackJournal", true,
            [](const fs::path& f) { return std::make_unique<ReadOnlyDirectoryFault>(f.parent_path()); },
            1017},
        UnwritableCase{"FullDisk", false, [](const fs::path&) { return std::make_unique<FullDiskFault>(); },
                       1017},
        UnwritableCase{"FullDiskRollbackJournal", true,
                       [](const fs::path&) { return std::make_unique<FullDiskFault>(); }, 1017},
        // An open exclusive transaction whose change is not committed: the committed wallet is read.
        UnwritableCase{"BeginExclusive", true,
                       [](const fs::path& f) {
                           return std::make_unique<LockFault>(
                               f, std::vector<std::string>{"BEGIN EXCLUSIVE",
                                                           "UPDATE prefs SET value = 5 WHERE key = 'coin'"});
                       },
                       1017},
        // Exclusive locking mode keeps the lock after its commit, which is still only in the log.
        UnwritableCase{"ExclusiveLockingModeWal", false,
                       [](const fs::path& f) {
                           return std::make_unique<LockFault>(
                               f,
                               std::vector<std::string>{"PRAGMA locking_mode = EXCLUSIVE",
                                                        "UPDATE prefs SET value = 1018 WHERE key = 'coin'"});
                       },
                       1018},
        UnwritableCase{"ExclusiveLockingModeRollbackJournal", true,
                       [](const fs::path& f) {
                           return std::make_unique<LockFault>(
                               f,
                               std::vector<std::string>{"PRAGMA locking_mode = EXCLUSIVE",
                                                        "UPDATE prefs SET value = 1019 WHERE key = 'coin'"});
                       },
                       1019}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// A prefs table whose value column converts what is stored in it (ints read back as text or reals)
// is not this game's: its file is set aside like a damaged one, and the fresh store works.
struct ForeignCase {
    const char* name;
    const char* schema;
};
void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsForeignTable : public testing::TestWithParam<ForeignCase> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsForeignTable, IsMovedAsideAndReported) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(GetParam().schema);
        db.exec("INSERT INTO prefs (key, value) VALUES ('coin', 1017)");
    }
    const std::string foreignBytes = readFile(file);

    testing::internal::CaptureStderr();
    auto store = kv::PrefsStore::open(file);
    const std::string err = testing::internal::GetCapturedStderr();

    const fs::path aside = firstWithPrefix(dir, "prefs.sqlite3.corrupt-");
    ASSERT_FALSE(aside.empty()) << err;
    EXPECT_TRUE(readFile(aside) == foreignBytes);
    EXPECT_NE(err.find("moved aside"), std::string::npos) << err;
    EXPECT_NE(err.find("value"), std::string::npos) << "names what is wrong: " << err;
    ASSERT_TRUE(store->persistent());
    store->setInt("coin", 1017);
    store.reset();
    auto reopened = kv::PrefsStore::open(file);
    EXPECT_EQ(reopened->getInt("coin", 0), 1017) << "an int reads back as the int it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsForeignTable,
    testing::Values(
        ForeignCase{"TextValue", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"},
        ForeignCase{"VarcharValue", "CREATE TABLE prefs (key TEXT PRIMARY KEY, value VARCHAR(64))"},
        ForeignCase{"RealValue", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value REAL NOT NULL)"},
        ForeignCase{"DoubleValue", "CREATE TABLE prefs (key TEXT PRIMARY KEY, value DOUBLE)"}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

// Columns the game's own schema could have had: the untyped one it writes, and a BLOB one, which
// converts nothing either. Both are kept and read.
TEST(PrefsOwnTable, UntypedAndBlobValueColumnsAreKept) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    for (const char* schema :
         {"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
          "CREATE TABLE prefs (key TEXT PRIMARY KEY, value BLOB)"}) {
        fs::remove(dir / "prefs.sqlite3");
        {
            SQLite::Database db(dir / "prefs.sqlite3", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(schema);
            db.exec("INSERT INTO prefs VALUES ('coin', 1017), ('turndate', '2026-01-01')");
        }
        auto store = kv::PrefsStore::open(dir / "prefs.sqlite3");
        EXPECT_EQ(store->getInt("coin", 0), 1017) << schema;
        EXPECT_EQ(store->getString("turndate", ""), "2026-01-01") << schema;
        EXPECT_EQ(countWithPrefix(dir, "prefs.sqlite3.corrupt-"), 0) << schema;
    }
}

}  // namespace

namespace {

// A file that goes away while it cannot be written is not made again by the retries: it would come
// back holding only what the session changed. Those changes stay unsaved, and are counted.
TEST(PrefsUnwritableStoreGone, IsNotMadeAgainByTheRetries) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    writeHealthyStore(file, false);
    LockHolder lock(file, {"PRAGMA locking_mode = EXCLUSIVE", "UPDATE prefs SET value = value"});
    ASSERT_TRUE(lock.ready());
    testing::internal::CaptureStderr();
    auto store = kv::PrefsStore::open(file);
    store->setInt("coin", 1030);
    store->commit();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    lock.release();
    store->commit();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store->unsavedChanges(), 1);
    store.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("1 change was not saved"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace

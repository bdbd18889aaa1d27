// A damaged store file is set aside and the game starts fresh; an unusable place gives a store in memory.
#include "platform/prefs/prefs_store.h"

#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/support/prefs_test_support.h"
#include "platform/prefs/support/store_faults.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// Opens preference stores whose file is damaged, read-only or in an unusable place, and checks
// what the store keeps, moves aside and reports. Helpers build the files through SQLite or byte by
// byte, and tables of cases feed them to the parameterised tests. The tests capture the log or
// stderr around the open call where they check its messages, then write, close and reopen to see
// what reached the disk. Files are closed before their bytes are read or changed, which is why
// many stores and databases sit in blocks of their own.
int countLines(const std::string& text, const std::string& fragment) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts: for "a\nb", the second pass starts at 2,
        // ends at 3, and the next start of 4 stops the loop.
        if (end == std::string::npos) end = text.size();
        // Adds one per matching line, however often the fragment occurs in it.
        if (text.substr(start, end - start).find(fragment) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

std::vector<fs::path> listing(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) found.push_back(entry.path());
    // Directory iteration has no fixed order, so the paths are sorted to let two listings be
    // compared with ==.
    std::sort(found.begin(), found.end());
    return found;
}

// A store with enough rows to span many pages, so that cutting the file cuts into its tree.
void writeSizeableStore(const fs::path& file) {
    auto store = kv::PrefsStore::open(file);
    // 400 values of 200 letters come to 80,000 bytes before keys and overhead. "key 1" is among
    // them, and the damage test later looks for it.
    for (int i = 0; i < 400; ++i)
        store->setString("key " + std::to_string(i), std::string(200, 'a' + i % 26));
    store->commit();
}

// A store of 60 keys in 512-byte pages with the 21 bytes the store's fuzz target changed in it.
void writeStoreTheCheckStopsShortOn(const fs::path& file) {
    {
        // The inner block closes the database, so the file is complete when its bytes are read
        // below.
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Must come before the table is made: SQLite takes a new page size at once only while the
        // database is still empty.
        db.exec("PRAGMA page_size = 512");
        db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        // The recursive query counts i from 1 to 60, so for instance 'Level_7_Stars' gets 7 % 4 =
        // 3.
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
            "INSERT INTO prefs SELECT 'Level_' || i || '_Stars', i % 4 FROM n");
    }
    // Pairs of file offset, counted from 0, and new byte in octal. With 512-byte pages, offset 993
    // is byte 481 of page 2, and 2319 is byte 271 of page 5.
    const std::pair<size_t, unsigned char> changes[] = {
        {993, 065},   {994, 067},   {1168, 071},  {1278, 064},  {1320, 0377}, {1321, 0377}, {1322, 0377},
        {1323, 0377}, {1324, 0377}, {1325, 0377}, {1326, 0377}, {1327, 030},  {1906, 0212}, {1907, 0232},
        {1908, 0223}, {1909, 0240}, {1910, 0314}, {1911, 0316}, {1912, 0240}, {1913, 0264}, {2319, 066}};
    std::string bytes = readFile(file);
    // 2560 bytes are five pages of 512. The offsets above fit this layout alone, so another size
    // stops the helper before it changes anything.
    ASSERT_EQ(bytes.size(), 2560u) << "SQLite laid the store out otherwise than when the fuzzer found this";
    for (const auto& [offset, value] : changes) bytes[offset] = static_cast<char>(value);
    writeFile(file, bytes);
}

// The 297 bytes the store's fuzz target kept: a short file whose records claim more than any value
// may hold, which SQLite calls "string or blob too big".
void writeStoreOfRecordsTooBig(const fs::path& file) {
    const char* hex =
        "53514c69746520666f726d6174203300020001000340202025000002000000050000fefffffe00000000000100000000"
        "000000000000000000000001000000000000000000000000000000000000000000000000000000000000000000000002"
        "002e63010d00000001019700010000000002000000000000000000000000000000000004110329084c6576656c5f3232"
        "ffff00010000000000000000000000000000000100000000000000000000000000000000000000000000000000000000"
        "0000000000000002002e63010d0000000101970001000000000200000000000000000000000000000000000411032908"
        "4c65ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff22ffffffffffffffffffffffffff"
        "ffffffff53514c6900";
    std::string bytes;
    // Takes two hex digits per byte, so "0d" becomes 13. Testing both h[0] and h[1] ends the loop
    // at the terminator without reading past it.
    for (const char* h = hex; h[0] && h[1]; h += 2)
        bytes += static_cast<char>(std::stoi(std::string(h, 2), nullptr, 16));
    writeFile(file, bytes);
}

struct DamageCase {
    const char* name;
    // Gets a path in a fresh directory where nothing exists yet, so the function has to create the
    // file as well as damage it.
    void (*damage)(const fs::path& file);
};
// GoogleTest finds this by its name and signature and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsDamagedFile : public testing::TestWithParam<DamageCase> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsDamagedFile, IsMovedAsideReportedAndReplacedByAFreshStore) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    GetParam().damage(file);
    // Read before the open, which moves the file away and puts a new one in its place.
    const std::string damagedBytes = readFile(file);

    // Both captures start before the open, because the damage is reported there. The one on stderr
    // ends right after it, so later output cannot change the count.
    kv::log::Capture log;
    testing::internal::CaptureStderr();
    auto store = kv::PrefsStore::open(file);
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(store->persistent());
    // Several cases stored "key 1" before the damage, so its absence shows that the replacement
    // starts empty and does not carry over rows.
    EXPECT_FALSE(store->hasKey("key 1"));
    const fs::path aside = firstWithPrefix(dir, "prefs.sqlite3.corrupt-");
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(readFile(aside) == damagedBytes) << "the damaged file is kept as it was";
    EXPECT_EQ(countLines(err, "kestrova: prefs:"), 1) << err;
    // The message has to name the file set aside, so that the player can find it.
    EXPECT_NE(err.find(aside.filename().string()), std::string::npos) << err;
    EXPECT_EQ(log.count("moved aside"), 1);

    store->setInt("coin", 5);
    store->commit();
    // Closes the store, so the value read next comes from the file and not from this session.
    store.reset();
    EXPECT_EQ(kv::PrefsStore::open(file)->getInt("coin", 0), 5);
    EXPECT_EQ(integrityCheck(file), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDamagedFile,
    testing::Values(DamageCase{"TextFile", [](const fs::path& f) { writeFile(f, "Sound=1\nMusic=0\n"); }},
                    DamageCase{"TruncatedDatabase",
                               [](const fs::path& f) {
                                   writeSizeableStore(f);
                                   // Half of a whole number of pages plus 100 bytes is never a
                                   // page boundary, so the file ends in the middle of a page.
                                   fs::resize_file(f, fs::file_size(f) / 2 + 100);
                               }},
                    DamageCase{"PagesOverwritten",
                               [](const fs::path& f) {
                                   writeSizeableStore(f);
                                   std::string bytes = readFile(f);
                                   // Leaves the first 4096 bytes alone, so the file still starts
                                   // like a database, and then changes every seventh byte: offset
                                   // 4096 gets 0 and offset 4103 gets 217, the low byte of i * 31.
                                   for (size_t i = 4096; i < bytes.size(); i += 7)
                                       bytes[i] = static_cast<char>(i * 31);
                                   writeFile(f, bytes);
                               }},
                    // Found by the store's fuzz target (fuzz/prefs_open_fuzz.cpp): SQLite calls this a
                    // plain error, and the store stayed in memory at every start.
                    DamageCase{"SchemaFormatInTheHeaderDamaged",
                               [](const fs::path& f) {
                                   writeSizeableStore(f);
                                   std::string bytes = readFile(f);
                                   // Bytes 44 to 47 hold the schema format number, which SQLite
                                   // accepts from 1 to 4; these four letters read as a far larger
                                   // number. Replacing four bytes by four moves nothing else.
                                   bytes.replace(44, 4, "SQLi");
                                   writeFile(f, bytes);
                               }},
                    // Found by the store's fuzz target: SQLite's check lists this damage, then fails
                    // with "out of memory", which the store took for a passing fault.
                    DamageCase{"CheckStopsShortAfterListingDamage", writeStoreTheCheckStopsShortOn},
                    // Found by the store's fuzz target: a record claiming 2^64 bytes is "out of memory"
                    // to SQLite, which the store took for a passing fault at every start.
                    DamageCase{"SchemaRecordClaimsEndlessBytes",
                               [](const fs::path& f) {
                                   {
                                       // In small pages SQLite takes the claim at its word.
                                       SQLite::Database db(f, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                       db.exec("PRAGMA page_size = 512");
                                       db.exec(
                                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT "
                                           "NULL) WITHOUT ROWID");
                                       db.exec("INSERT INTO prefs VALUES ('key 1', 1017)");
                                   }
                                   // The database header takes 100 bytes and the header of a leaf
                                   // page 8, so the first cell pointer is at 108. It is stored
                                   // high byte first: 1 and 200 give 1 * 256 + 200 = 456. The
                                   // casts keep bytes above 127 from turning negative.
                                   std::string bytes = readFile(f);
                                   // Page 1's first cell: the schema record of the prefs table.
                                   const size_t cell = (static_cast<unsigned char>(bytes[108]) << 8) |
                                                       static_cast<unsigned char>(bytes[109]);
                                   // A cell starts with its payload size as a variable-length
                                   // integer of at most nine bytes. Nine times 0xff is the largest
                                   // one, 2^64 - 1.
                                   bytes.replace(cell, 9, std::string(9, '\xff'));
                                   writeFile(f, bytes);
                               }},
                    // Found by the store's fuzz target; the store took it for a passing fault.
                    DamageCase{"RecordsTooBig", writeStoreOfRecordsTooBig},
                    DamageCase{"ForeignDatabase",
                               [](const fs::path& f) {
                                   SQLite::Database db(f, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                   // The file is a sound database, but its prefs table has neither
                                   // a key nor a value column, so it is treated like a damaged
                                   // one.
                                   db.exec("CREATE TABLE prefs (name TEXT, setting REAL)");
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

class PrefsRecoveryTest : public testing::Test {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

// A write-ahead log left by a killed process is kept when its file is then damaged (here written
// over), and the fresh store starts without any of it.
TEST_F(PrefsRecoveryTest, LeftoverLogIsKeptWhenItsFileIsDamaged) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    ASSERT_TRUE(killAfterCommitting(file, [&](kv::PrefsStore& store) {
        for (int i = 0; i < 400; ++i) store.setString("key " + std::to_string(i), std::string(200, 'k'));
        store.commit();
        SQLite::Database(file, SQLite::OPEN_READWRITE).exec("PRAGMA wal_checkpoint(TRUNCATE)");
        store.setInt("coin", 77);  // only in the log
    }));
    const std::string log = readFile(dir / "prefs.sqlite3-wal");
    ASSERT_FALSE(log.empty());
    std::string bytes = readFile(file);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = 'x';
    writeFile(file, bytes);

    auto store = kv::PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasKey("coin"));
    EXPECT_FALSE(store->hasKey("key 1"));
    const fs::path aside = firstWithPrefix(dir, "prefs.sqlite3.corrupt-");
    ASSERT_FALSE(aside.empty());
    // Written over since the store left it, the file is no longer the one its log was claimed for:
    // the log is kept under a name of its own before the damaged file goes aside.
    const fs::path logAside = firstWithPrefix(dir, "prefs.sqlite3.replaced-", true);
    ASSERT_FALSE(logAside.empty());
    EXPECT_TRUE(readFile(logAside) == log);
    store->setInt("Sound", 0);
    store->commit();
    store.reset();
    auto reopened = kv::PrefsStore::open(file);
    EXPECT_FALSE(reopened->hasKey("coin"));
    EXPECT_EQ(reopened->getInt("Sound", 1), 0);
}

TEST_F(PrefsRecoveryTest, SoundAndEmptyFilesAreKept) {
    const fs::path dir = freshDir();
    // SQLite treats a file of zero bytes as a new, empty database, so this is no damage.
    writeFile(dir / "empty.sqlite3", "");
    {
        auto store = kv::PrefsStore::open(dir / "sound.sqlite3");
        store->setInt("coin", 3);
    }
    kv::log::Capture log;
    auto empty = kv::PrefsStore::open(dir / "empty.sqlite3");
    auto sound = kv::PrefsStore::open(dir / "sound.sqlite3");
    EXPECT_TRUE(empty->persistent());
    EXPECT_EQ(sound->getInt("coin", 0), 3);
    EXPECT_EQ(countWithPrefix(dir, "empty.sqlite3.corrupt-") + countWithPrefix(dir, "sound.sqlite3.corrupt-"),
              0);
    // Opening either file must not log anything at all, not even a harmless note.
    EXPECT_TRUE(log.lines().empty());
}

// Found by the store's fuzz target: a table whose schema row names it "pRefs", or holds its name as
// a blob, is the prefs table to SQLite, but the store took it for missing, so every start began at
// zero and wrote on top of it.
class PrefsSchemaName : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsSchemaName, TableKeepsItsValues) {
    const fs::path file = freshDir() / "prefs.sqlite3";
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // SQLite compares table names without regard to case, so queries for prefs reach pRefs.
        db.exec("CREATE TABLE pRefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        db.exec("INSERT INTO pRefs VALUES ('Wallet', 1017)");
        // Without this, SQLite refuses the UPDATE of its own schema table below.
        db.exec("PRAGMA writable_schema = ON");
        // The parameter is a piece of SQL and not a value: "name" assigns the column to itself and
        // keeps the text pRefs, while the CAST stores the same characters as a blob.
        db.exec(std::string("UPDATE sqlite_schema SET name = ") + GetParam() + " WHERE type = 'table'");
    }
    {
        auto store = kv::PrefsStore::open(file);
        EXPECT_EQ(store->getInt("Wallet", 0), 1017);
        // Writing and then reopening shows that changes go to the same table, not merely that the
        // old value can be read.
        store->setInt("Wallet", 1020);
    }
    EXPECT_EQ(kv::PrefsStore::open(file)->getInt("Wallet", 0), 1020);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsSchemaName, testing::Values("name", "CAST(name AS BLOB)"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names come from the index because the SQL in the parameters has
                             // spaces and parentheses, which GoogleTest does not allow in test
                             // names.
                             return std::string(info.index == 0 ? "InAnotherCase" : "AsABlob");
                         });

// Root ignores permission bits, but not the immutable attribute.
class Immutable {
  public:
    // Keeps whether the attribute could be set, as not every file system or user can do so; the
    // test skips when it could not.
    explicit Immutable(const fs::path& file) : file_(file), set_(setImmutable(file, true)) {}
    ~Immutable() {
        // An immutable file cannot be deleted or rewritten, so leaving the attribute on would
        // block later clean-up of the directory.
        if (set_) setImmutable(file_, false);
    }
    bool set() const { return set_; }

  private:
    fs::path file_;
    bool set_;
};

TEST_F(PrefsRecoveryTest, FileThatCanOnlyBeReadKeepsItsValuesForTheSession) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto store = kv::PrefsStore::open(file);
        store->setInt("coin", 250);
        store->setString("turndate", "2026-01-01");
    }
    // Taken after the block above has closed the store, as the state the file must still have at
    // the end.
    const std::string bytes = readFile(file);
    Immutable lock(file);
    if (!lock.set()) GTEST_SKIP() << "this file system cannot make a file immutable";

    kv::log::Capture log;
    auto store = kv::PrefsStore::open(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->getInt("coin", 0), 250);
    EXPECT_EQ(store->getString("turndate", ""), "2026-01-01");
    EXPECT_EQ(log.count("can only be read"), 1);
    // The change is accepted and read back in this session, although the commit cannot bring it to
    // the file.
    store->setInt("coin", 300);
    store->commit();
    EXPECT_EQ(store->getInt("coin", 0), 300);
    // Closing the store could write too, so the bytes are compared after it.
    store.reset();
    EXPECT_TRUE(readFile(file) == bytes);
    EXPECT_EQ(countWithPrefix(dir, "prefs.sqlite3.corrupt-"), 0);
}

// Tests run as root, whom permissions do not stop; these places refuse everyone.
struct PlaceCase {
    const char* name;
    // Sets up whatever obstacle the case needs inside dir and returns the path to open, which may
    // lie outside dir.
    fs::path (*place)(const fs::path& dir);
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsUnusablePlace : public testing::TestWithParam<PlaceCase> {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_P(PrefsUnusablePlace, GivesAWorkingStoreInMemory) {
    const fs::path dir = freshDir();
    const fs::path file = GetParam().place(dir);
    // Listed after place() has built its obstacle, so any difference at the end is the store's own
    // doing.
    const std::vector<fs::path> before = listing(dir);
    kv::log::Capture log;
    testing::internal::CaptureStderr();
    auto store = kv::PrefsStore::open(file);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(countLines(err, "kestrova: prefs:"), 1) << err;
    EXPECT_NE(err.find("kept in memory"), std::string::npos) << err;
    EXPECT_EQ(log.count("kept in memory"), 1);
    store->setInt("coin", 9);
    store->setString("turndate", "2026-05-06");
    store->commit();
    EXPECT_EQ(store->getInt("coin", 0), 9);
    EXPECT_EQ(store->getString("turndate", ""), "2026-05-06");
    // For a store in memory, a commit leaves nothing waiting, even though no file received the
    // values.
    EXPECT_FALSE(store->hasPendingWrites());
    // The store is gone before the second listing, so the comparison covers what closing does as
    // well.
    store.reset();
    EXPECT_EQ(listing(dir), before) << "nothing is renamed, removed or made on the way";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUnusablePlace,
    testing::Values(PlaceCase{"UnderARegularFile",
                              [](const fs::path& dir) {
                                  // No directory can be made below a regular file, whoever asks.
                                  writeFile(dir / "blocker", "x");
                                  return dir / "blocker" / "kestrova" / "prefs.sqlite3";
                              }},
                    PlaceCase{"UnderProc",
                              [](const fs::path&) { return fs::path("/proc/kestrova-test/prefs.sqlite3"); }},
                    PlaceCase{"FileIsADirectory",
                              [](const fs::path& dir) {
                                  // The entry inside keeps the directory from being empty, so a
                                  // plain remove cannot clear it out of the way.
                                  fs::create_directories(dir / "prefs.sqlite3" / "inside");
                                  return dir / "prefs.sqlite3";
                              }}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// What the command line refuses outright, and what it leaves to the store's own recovery.
TEST_F(PrefsRecoveryTest, NamedFileCheck) {
    const fs::path dir = freshDir();
    fs::create_directories(dir / "adir");
    writeFile(dir / "notes.txt", "my notes");
    // Six bytes that begin like a database header but stop before its end, so a matching start is
    // not enough to pass.
    writeFile(dir / "short", "SQLite");
    writeFile(dir / "empty", "");
    writeSizeableStore(dir / "store.sqlite3");
    writeFile(dir / "blocker", "x");

    EXPECT_NE(kv::PrefsStore::checkNamedFile(dir / "adir").find("is a directory"), std::string::npos);
    EXPECT_NE(kv::PrefsStore::checkNamedFile("/dev/null").find("not a regular file"), std::string::npos);
    EXPECT_NE(kv::PrefsStore::checkNamedFile(dir / "notes.txt").find("not a preference database"),
              std::string::npos);
    EXPECT_NE(kv::PrefsStore::checkNamedFile(dir / "short").find("not a preference database"),
              std::string::npos);
    // An empty string means the path is accepted. An empty file passes because a store can still
    // be made in it.
    EXPECT_EQ(kv::PrefsStore::checkNamedFile(dir / "empty"), "");
    EXPECT_EQ(kv::PrefsStore::checkNamedFile(dir / "store.sqlite3"), "");
    EXPECT_EQ(kv::PrefsStore::checkNamedFile(dir / "missing" / "prefs.sqlite3"), "");
    // The check lets a place that cannot be written through, as it does a missing one; opening the
    // store then falls back to memory. This is why the game ends with 3 and not 2 for such a path.
    EXPECT_EQ(kv::PrefsStore::checkNamedFile(dir / "blocker" / "prefs.sqlite3"), "");
    EXPECT_NE(kv::PrefsStore::checkNamedFile(dir / "adir").find((dir / "adir").string()), std::string::npos)
        << "the message names the place";
}

}  // namespace

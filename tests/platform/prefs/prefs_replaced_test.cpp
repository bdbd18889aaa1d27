// The store's file deleted or replaced while the game runs: a deleted store is made again holding
// every value the game has, a replaced one is left exactly as the player put it (the session's
// changes then count as unsaved), and no store's log is ever folded into another file.
#include "platform/prefs/prefs_store.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/support/prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

TEST(PrefsFileLost, ADeletedStoreIsMadeAgainWithEveryValue) {
    kv::log::setConsoleEnabled(false);
    for (const bool logToo : {true, false}) {
        SCOPED_TRACE(logToo ? "file, log and shared memory deleted" : "only the file deleted");
        const fs::path file = freshDir() / "prefs.sqlite3";
        auto store = kv::PrefsStore::open(file);
        store->setInt("coin", 4355);
        store->setString("turndate", "2027-01-04");
        store->commit();
        fs::remove(file);
        if (logToo) {
            fs::remove(file.string() + "-wal");
            fs::remove(file.string() + "-shm");
        }
        store->setInt("turn", 3);
        store->commit();
        EXPECT_EQ(store->unsavedChanges(), 0) << store->saveFailure();
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(storedCoin(file), 4355) << "made again with what the game holds, not only the change";
        store->setInt("coin", 4360);
        store->commit();
        store.reset();
        EXPECT_EQ(integrityCheck(file), "ok");
        auto reopened = kv::PrefsStore::open(file);
        EXPECT_EQ(reopened->getInt("coin", 0), 4360);
        EXPECT_EQ(reopened->getInt("turn", 0), 3);
        EXPECT_EQ(reopened->getString("turndate", ""), "2027-01-04");
    }
}

TEST(PrefsFileLost, AReplacedStoreIsLeftAsThePlayerPutIt) {
    kv::log::setConsoleEnabled(false);
    const struct {
        const char* name;
        std::function<void(const fs::path& from, const fs::path& to)> replace;
    } ways[] = {
        {"renamed over it", [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }},
        {"copied over it in place",
         [](const fs::path& from, const fs::path& to) {
             fs::copy_file(from, to, fs::copy_options::overwrite_existing);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const fs::path dir = freshDir();
        const fs::path file = dir / "prefs.sqlite3", backup = dir / "backup.sqlite3";
        {
            auto old = kv::PrefsStore::open(backup);
            old->setInt("coin", 50000);
            old->setInt("ParkingJamlevel", 7);
        }
        auto store = kv::PrefsStore::open(file);
        store->setInt("coin", 4355);
        store->setInt("High Score", 999);
        store->commit();
        way.replace(backup, file);
        store->setInt("coin", 4356);
        store->commit();
        EXPECT_GT(store->unsavedChanges(), 0);
        EXPECT_NE(store->unsavedReport().find("was replaced by another file"), std::string::npos)
            << store->unsavedReport();
        store->setInt("coin", 4357);
        store->commit();
        store.reset();
        EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "this session's log is not left beside it";
        EXPECT_EQ(integrityCheck(file), "ok");
        auto reopened = kv::PrefsStore::open(file);
        EXPECT_EQ(reopened->getInt("coin", 0), 50000);
        EXPECT_EQ(reopened->getInt("ParkingJamlevel", 0), 7);
        EXPECT_FALSE(reopened->hasKey("High Score")) << "nothing of the other store mixed in";
    }
}

}  // namespace

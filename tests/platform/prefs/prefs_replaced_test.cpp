// The store's file deleted or replaced while the game runs: a deleted store is made again holding
// every value the game has, a replaced one is left exactly as the player put it (the session's
// changes then count as unsaved), and no store's log is ever folded into another file, not even by
// the next start after a kill that came before the game could notice.
#include "platform/prefs/prefs_store.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/store_log_claim.h"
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

TEST(PrefsFileLost, AStoreReplacedJustBeforeAKillGetsNothingOfTheKilledSessionsLog) {
    kv::log::setConsoleEnabled(false);
    const auto copyOver = [](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    };
    const struct {
        const char* name;
        std::function<void(const fs::path& backup, const fs::path& file)> replace;
        bool theSessionsValues;  // else the backup's, exactly
        bool logKeptAside;
        bool backupsLogToo;
    } cases[] = {
        {"not replaced: its own log is replayed", [](const fs::path&, const fs::path&) {}, true, false,
         false},
        {"renamed over it", [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }, false,
         true, false},
        {"copied over it in place", copyOver, false, true, false},
        // The player's file came with its own log, which is the one replayed.
        {"copied over it with its own log",
         [&](const fs::path& from, const fs::path& to) {
             copyOver(from, to);
             copyOver(from.string() + "-wal", to.string() + "-wal");
         },
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshDir();
        const fs::path file = dir / "prefs.sqlite3", backup = dir / "backup.sqlite3";
        // The backup's last value is only in its log, as a copy taken of a running game's would be.
        kv::PrefsStore::open(backup)->setInt("coin", 50000);
        ASSERT_TRUE(
            killAfterCommitting(backup, [](kv::PrefsStore& store) { store.setInt("ParkingJamlevel", 7); }));
        kv::PrefsStore::open(file)->setInt("coin", 100);
        ASSERT_TRUE(killAfterCommitting(file, [](kv::PrefsStore& store) {
            store.setInt("coin", 4355);
            store.setInt("High Score", 999);
        }));
        const std::string sessionLog = readFile(file.string() + "-wal");
        c.replace(backup, file);

        kv::log::Capture capture;
        auto next = kv::PrefsStore::open(file);
        ASSERT_TRUE(next->persistent());
        if (c.theSessionsValues) {
            EXPECT_EQ(next->getInt("coin", 0), 4355);
            EXPECT_EQ(next->getInt("High Score", 0), 999);
        } else {
            EXPECT_EQ(next->getInt("coin", 0), 50000);
            EXPECT_EQ(next->getInt("ParkingJamlevel", 0), c.backupsLogToo ? 7 : 0);
            EXPECT_FALSE(next->hasKey("High Score")) << "nothing of the killed session mixed in";
        }
        EXPECT_EQ(countWithPrefix(dir, "prefs.sqlite3.corrupt-"), 0);
        const fs::path kept = firstWithPrefix(dir, "prefs.sqlite3.replaced-", true);
        EXPECT_EQ(!kept.empty(), c.logKeptAside);
        EXPECT_EQ(capture.count("was written for another file"), c.logKeptAside ? 1 : 0);
        if (!kept.empty()) {
            EXPECT_TRUE(readFile(kept) == sessionLog) << "the session's log is kept as it was";
        }
        next.reset();
        EXPECT_EQ(integrityCheck(file), "ok");
        EXPECT_FALSE(fs::exists(file.string() + "-log-claim")) << "a store closed cleanly leaves no claim";
    }
}

// As its own checkpoint is writing the file (the claim says "folding"), the file's size and time say
// nothing: a file holding a page of the log is the store's, being folded, and keeps its log; one
// holding none was put there by someone else. A claim cut short or missing tells nothing, and the log
// is replayed as SQLite always did.
TEST(PrefsFileLost, AKillInTheStoresOwnCheckpointKeepsItsLogAndOnlyThere) {
    kv::log::setConsoleEnabled(false);
    const auto folding = [](std::string claim) {
        const size_t at = claim.find("settled");
        return at == std::string::npos ? claim : claim.replace(at, 7, "folding");
    };
    // The first frame's page image written into the file, as a checkpoint begins.
    const auto foldFirstFrame = [](const fs::path& file, const fs::path&) {
        const std::string log = readFile(file.string() + "-wal");
        const auto word = [&](size_t at) {
            return (uint32_t{static_cast<unsigned char>(log[at])} << 24) |
                   (uint32_t{static_cast<unsigned char>(log[at + 1])} << 16) |
                   (uint32_t{static_cast<unsigned char>(log[at + 2])} << 8) |
                   static_cast<unsigned char>(log[at + 3]);
        };
        const uint32_t pageSize = word(8), page = word(32);
        std::string bytes = readFile(file);
        bytes.resize(std::max<size_t>(bytes.size(), size_t{page} * pageSize));
        bytes.replace(size_t{page - 1} * pageSize, pageSize, log.substr(32 + 24, pageSize));
        writeFile(file, bytes);
    };
    const auto copiedOver = [](const fs::path& file, const fs::path& backup) {
        fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
    };
    const auto touched = [](const fs::path& file, const fs::path&) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    };
    const struct {
        const char* name;
        std::function<std::string(std::string claim)> claim;
        std::function<void(const fs::path& file, const fs::path& backup)> file;
        bool replayed;
    } cases[] = {
        {"killed as its checkpoint had copied a page", folding, foldFirstFrame, true},
        {"killed in its checkpoint, then copied over", folding, copiedOver, false},
        {"a claim cut short", [](std::string claim) { return claim.substr(0, 40); }, touched, true},
        {"no claim", [](const std::string&) { return std::string(); }, touched, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshDir();
        const fs::path file = dir / "prefs.sqlite3", backup = dir / "backup.sqlite3";
        const fs::path claim = file.string() + "-log-claim";
        kv::PrefsStore::open(backup)->setInt("coin", 50000);
        kv::PrefsStore::open(file)->setInt("coin", 100);
        ASSERT_TRUE(killAfterCommitting(file, [](kv::PrefsStore& store) { store.setInt("coin", 4355); }));
        const std::string changed = c.claim(readFile(claim));
        ASSERT_NE(changed, readFile(claim));
        if (changed.empty())
            fs::remove(claim);
        else
            writeFile(claim, changed);
        c.file(file, backup);

        kv::log::Capture capture;
        auto next = kv::PrefsStore::open(file);
        EXPECT_EQ(next->getInt("coin", 0), c.replayed ? 4355 : 50000);
        EXPECT_EQ(capture.count("was written for another file"), c.replayed ? 0 : 1);
        EXPECT_EQ(firstWithPrefix(dir, "prefs.sqlite3.replaced-", true).empty(), c.replayed);
        next.reset();
        EXPECT_EQ(integrityCheck(file), "ok");
    }
}

// After one of the store's checkpoints its file must differ from before only by page images its log
// held; a page of any other making (cp over it while the checkpoint ran) keeps the file from being
// taken as the store's.
TEST(PrefsFileLost, ACheckpointsFileIsTheStoresOnlyIfItsLogAloneChangedIt) {
    kv::log::setConsoleEnabled(false);
    const fs::path dir = freshDir();
    const fs::path file = dir / "prefs.sqlite3";
    kv::PrefsStore::open(file)->setInt("coin", 100);
    ASSERT_TRUE(killAfterCommitting(file, [](kv::PrefsStore& store) { store.setInt("coin", 4355); }));
    const std::string before = readFile(file), log = readFile(file.string() + "-wal");
    const auto word = [&](size_t at) {
        return (uint32_t{static_cast<unsigned char>(log[at])} << 24) |
               (uint32_t{static_cast<unsigned char>(log[at + 1])} << 16) |
               (uint32_t{static_cast<unsigned char>(log[at + 2])} << 8) |
               static_cast<unsigned char>(log[at + 3]);
    };
    const size_t pageSize = word(8), page = word(32);
    std::string folded = before;
    folded.resize(std::max(folded.size(), page * pageSize));
    folded.replace((page - 1) * pageSize, pageSize, log.substr(32 + 24, pageSize));
    std::string foreign = folded;
    foreign[folded.size() - 1] ^= 1;

    EXPECT_TRUE(kv::StoreLogClaim::onlyItsLogWritten(before, log, file)) << "unchanged";
    writeFile(file, folded);
    EXPECT_TRUE(kv::StoreLogClaim::onlyItsLogWritten(before, log, file)) << "a frame copied in";
    EXPECT_FALSE(kv::StoreLogClaim::onlyItsLogWritten(before, std::string(), file)) << "no log to explain it";
    writeFile(file, foreign);
    EXPECT_FALSE(kv::StoreLogClaim::onlyItsLogWritten(before, log, file)) << "a byte of someone else's";
}

}  // namespace

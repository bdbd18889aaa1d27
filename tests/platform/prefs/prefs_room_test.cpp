// A nearly full disk: the store's log is folded back often enough to need only a small, fixed room,
// a save that fails anyway is one spell the game can tell the player about, and saving goes on by
// itself once there is room again.
#include "platform/prefs/prefs_store.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/support/prefs_test_support.h"
#include "platform/prefs/support/store_faults.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// Until `done` holds or the bound passes (the writer retries on its own clock).
template <typename F>
bool within(std::chrono::milliseconds bound, F done) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Memory-backed when the machine has it: the test commits thousands of times back to back, far faster
// than the game's frames, and a busy shared disk's fsyncs would then hold the log's checkpoints back
// for hundreds of commits; what is measured here is the room the log needs, not the disk's speed.
fs::path roomDir() {
    std::error_code ec;
    if (!fs::is_directory("/dev/shm", ec)) return freshDir();
    const fs::path dir =
        fs::path("/dev/shm") / ("kestrova-room-" + std::to_string(::getpid()) + "-" +
                                testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

uintmax_t sizeOr0(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

TEST(PrefsRoom, ARunsCommitsFitInAFewHundredKilobytes) {
    kv::log::setConsoleEnabled(false);
    const fs::path file = roomDir() / "prefs.sqlite3";
    FullDisk disk;
    disk.setRoom(400 * 1024);  // the file, its log and its shared memory together
    auto store = kv::PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    uintmax_t longestLog = 0;
    // Frames as the game hands them over: the writer takes them at its own pace (merging frames
    // that come faster than it commits), as it does in a run.
    for (int i = 1; i <= 1500; ++i) {
        store->setInt("coin", i);
        store->setString("turndate", i % 2 ? "2027-01-04" : "2027-01-05");
        store->handOver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        longestLog = std::max(longestLog, sizeOr0(file.string() + "-wal"));
    }
    store->commit();
    EXPECT_EQ(store->unsavedChanges(), 0) << store->saveFailure();
    EXPECT_EQ(store->saveFailureSpells(), 0) << store->saveFailure();
    EXPECT_EQ(store->durableCount(), store->handOverCount());
    EXPECT_LT(longestLog, 320u * 1024) << "the log never needs more than a small room";
    store.reset();
    EXPECT_EQ(storedCoin(file), 1500);
    fs::remove_all(file.parent_path());
}

TEST(PrefsRoom, AFullDiskIsOneSpellAndSavingResumesByItselfWhenRoomReturns) {
    kv::log::setConsoleEnabled(false);
    const fs::path file = freshDir() / "prefs.sqlite3";
    FullDisk disk;
    auto store = kv::PrefsStore::open(file);
    store->setInt("coin", 1);
    store->commit();
    disk.setRoom(0);
    // Once made, the log is written over in place and needs no new room; a value larger than the
    // room it keeps does.
    store->setString("notes", std::string(200 * 1024, 'n'));
    store->commit();
    ASSERT_EQ(store->saveFailureSpells(), 1);
    int coin = 1;
    EXPECT_NE(store->saveFailure(), "");
    for (int i = 0; i < 20; ++i) {
        store->setInt("coin", ++coin);
        store->commit();
    }
    EXPECT_EQ(storedCoin(file), 1) << "the big value and the coins after it wait together";
    EXPECT_EQ(store->saveFailureSpells(), 1) << "failures that follow one another are one spell";
    EXPECT_GT(store->unsavedChanges(), 0);
    disk.setRoom(-1);
    // Nothing new is set: the writer's own retry saves what it kept.
    // The writer's retry that was under way when room came back may still report its failure after
    // the next one saved everything, so wait for the store to settle on both.
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] {
        return store->unsavedChanges() == 0 && store->saveFailure().empty();
    })) << store->saveFailure();
    EXPECT_EQ(storedCoin(file), coin);
    disk.setRoom(0);
    store->setString("notes", std::string(300 * 1024, 'm'));
    store->commit();
    EXPECT_EQ(store->saveFailureSpells(), 2) << "a new spell once saving had worked again";
    disk.setRoom(-1);
}

}  // namespace

// Built only for the ThreadSanitizer build (tools/tsan.sh): the preference store opened on a thread
// of its own (as the start opens it), then frames of writes handed to its writer thread, commits
// waited for, the write-ahead log folded back by the checkpointer's thread, and the main thread
// reading the writer's counts all the while. Clean means no race report and every value in the
// file afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs_store.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

fs::path freshFile() {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "tsan-prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir / "prefs.sqlite3";
}

TEST(PrefsWriterUnderThreads, FramesOfWritesReachTheFileWhileTheMainThreadReadsOn) {
    log::setConsoleEnabled(false);
    const fs::path file = freshFile();
    constexpr int kFrames = 3000;
    {
        std::future<std::unique_ptr<PrefsStore>> opening =
            std::async(std::launch::async, [&] { return PrefsStore::open(file); });
        std::unique_ptr<PrefsStore> store = opening.get();
        ASSERT_TRUE(store->persistent());
        std::atomic<uint64_t> seenOnWriter{0};
        auto* sqlite = dynamic_cast<SqlitePrefsStore*>(store.get());
        ASSERT_NE(sqlite, nullptr);
        sqlite->onWriterCommitted([&](uint64_t durable) { seenOnWriter.store(durable); });
        uint64_t lastDurable = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            store->setInt("High Score", frame);
            store->setInt("Coins", frame * 3);
            store->setString("Last Character", frame % 2 ? "Jan" : "Avni");
            // A key of its own every frame, so the log grows and the checkpointer has work.
            store->setString("frame " + std::to_string(frame % 400), std::string(3000, 'a' + frame % 26));
            store->handOver();
            // What the HUD and the quit path read while the writer runs.
            const uint64_t durable = store->durableCount();
            EXPECT_GE(durable, lastDurable);
            lastDurable = durable;
            (void)store->hasPendingWrites();
            (void)store->commitCount();
            EXPECT_EQ(store->getInt("High Score", 0), frame);
            if (frame % 250 == 0) {
                store->commit();
                EXPECT_EQ(store->durableCount(), store->handOverCount()) << "frame " << frame;
            }
        }
        store->commit();
        EXPECT_EQ(seenOnWriter.load(), store->handOverCount());
        EXPECT_TRUE(sqlite->waitForCheckpoints(1, std::chrono::seconds(30)))
            << "the checkpointer's thread took part";
    }
    bool readOnly = false;
    std::unique_ptr<SqlitePrefsStore> again = SqlitePrefsStore::openFile(file, readOnly);
    EXPECT_EQ(again->getInt("High Score", 0), kFrames);
    EXPECT_EQ(again->getInt("Coins", 0), kFrames * 3);
    EXPECT_EQ(again->getString("Last Character", ""), "Avni");
}

}  // namespace
}  // namespace kv

// The store's writer thread: frames' commits run off the main thread and land in order, a writer
// that falls behind merges frames with the later value winning, and scene change and quit wait for it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/sqlite_prefs_store.h"
#include "platform/prefs/support/prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// What another process would read from the file right now; -1 when the key has no row.
int onDisk(const fs::path& file, const std::string& key) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT value FROM prefs WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? query.getColumn(0).getInt() : -1;
}

// Every frame sets "High Score" and "a" then "b" to its number, as the run's HUD does each frame.
class FrameWriter final : public kv::Component {
  public:
    void Update() override {
        ++frame;
        kv::PrefsStore& store = kv::PrefsStore::of(engine());
        store.setInt("High Score", frame);
        store.setInt("a", frame);
        store.setInt("b", frame);
    }
    int frame = 0;
};

// A gate the writer thread stops at after a commit until the test opens it.
class Gate {
  public:
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void waitForWriter() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

class PrefsWriterTest : public testing::Test {
  protected:
    void SetUp() override {
        kv::log::setConsoleEnabled(false);
        file = freshDir() / "prefs.sqlite3";
        bool readOnly = true;
        auto opened = kv::SqlitePrefsStore::openFile(file, readOnly);
        ASSERT_FALSE(readOnly);
        sqlite = opened.get();
        engine = std::make_unique<kv::Engine>();
        store = &kv::installPrefs(*engine, std::move(opened));
        engine->registerScene("Run",
                              [](kv::Scene& scene) { scene.createObject("w")->addComponent<FrameWriter>(); });
        engine->registerScene("Home", [](kv::Scene&) {});
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60.0);
    }
    // A writer far behind the frames: held after its commit of the first frame while `frames` - 1
    // more are handed over, until the test opens slowWriter just before it waits for the writer.
    void fallBehind(int frames) {
        sqlite->onWriterCommitted([this](uint64_t) { slowWriter.pass(); });
        runFrames(1);
        slowWriter.waitForWriter();
        runFrames(frames - 1);
    }
    bool writerBehind() const { return store->durableCount() < store->handOverCount(); }

    // Before the engine, so that it outlives the writer thread that may still pass it.
    Gate slowWriter;
    fs::path file;
    std::unique_ptr<kv::Engine> engine;
    kv::SqlitePrefsStore* sqlite = nullptr;
    kv::PrefsStore* store = nullptr;
};

struct SeenCommit {
    std::thread::id thread;
    uint64_t durable = 0;
    int a = 0, b = 0;
};

TEST_F(PrefsWriterTest, FramesAreCommittedOffTheMainThreadInOrderAndWhole) {
    std::mutex mutex;
    std::vector<SeenCommit> seen;
    sqlite->onWriterCommitted([&](uint64_t durable) {
        // Read back through a connection of its own, as another process would see the file.
        SeenCommit commit{std::this_thread::get_id(), durable, onDisk(file, "a"), onDisk(file, "b")};
        std::lock_guard lock(mutex);
        seen.push_back(commit);
    });
    engine->loadSceneNow("Run");
    const uint64_t firstHandOver = store->handOverCount() + 1;
    runFrames(200);
    store->commit();
    ASSERT_FALSE(seen.empty());
    uint64_t last = 0;
    for (const SeenCommit& commit : seen) {
        EXPECT_NE(commit.thread, std::this_thread::get_id());
        EXPECT_GT(commit.durable, last) << "commits out of order";
        last = commit.durable;
        // Hand-over k came from frame k - firstHandOver + 1, and a frame's keys land together.
        const int frame = static_cast<int>(commit.durable - firstHandOver + 1);
        EXPECT_EQ(commit.a, frame);
        EXPECT_EQ(commit.b, frame);
    }
    EXPECT_EQ(last, store->handOverCount());
    EXPECT_EQ(onDisk(file, "High Score"), 200);
}

// The writer held up after its first commit while frames go on: the frames behind it are merged
// into one transaction, and the file ends with the last frame's value, whether the writer ran
// free or was held.
TEST_F(PrefsWriterTest, BurstOfFramesOnOneKeyEndsWithTheLastValue) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "writer held" : "writer free");
        Gate gate;
        sqlite->onWriterCommitted([&](uint64_t) {
            if (held) gate.pass();
        });
        engine->loadSceneNow("Run");
        const int before = store->commitCount();
        runFrames(1);
        if (held) gate.waitForWriter();
        runFrames(299);
        EXPECT_EQ(store->getInt("High Score", 0), 300) << "reads come from memory";
        gate.open();
        store->commit();
        EXPECT_FALSE(store->hasPendingWrites());
        EXPECT_EQ(onDisk(file, "High Score"), 300);
        EXPECT_EQ(store->durableCount(), store->handOverCount());
        if (held) {
            EXPECT_EQ(store->commitCount() - before, 2)
                << "the 299 frames behind the held writer are one transaction";
        }
        sqlite->onWriterCommitted(nullptr);
    }
}

TEST_F(PrefsWriterTest, SceneChangeCommitsWhileTheEngineWaits) {
    engine->loadSceneNow("Run");
    fallBehind(10);
    ASSERT_TRUE(writerBehind());
    store->setInt("coin", 7);  // outside any frame: the unload must not leave it behind
    slowWriter.open();
    engine->loadSceneNow("Home");
    EXPECT_EQ(onDisk(file, "High Score"), 10);
    EXPECT_EQ(onDisk(file, "coin"), 7);
    EXPECT_FALSE(store->hasPendingWrites());
}

// Added after the PrefsSystem: reads the file as the engine's shutdown goes past it.
class ShutdownReader final : public kv::EngineSystem {
  public:
    ShutdownReader(fs::path file, int& seen) : file_(std::move(file)), seen_(seen) {}
    void shutdown(kv::Engine&) override { seen_ = onDisk(file_, "High Score"); }

  private:
    fs::path file_;
    int& seen_;
};

TEST_F(PrefsWriterTest, QuitWaitsForEverythingHandedOver) {
    int seenAtShutdown = -1;
    engine->addSystem(std::make_unique<ShutdownReader>(file, seenAtShutdown));
    engine->loadSceneNow("Run");
    fallBehind(40);
    ASSERT_TRUE(writerBehind());
    slowWriter.open();
    engine->quit();
    engine.reset();
    EXPECT_EQ(seenAtShutdown, 40);
    EXPECT_EQ(onDisk(file, "High Score"), 40);
}

}  // namespace

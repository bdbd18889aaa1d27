// When the engine commits the store: at the end of a frame that wrote, on scene change and on quit.
#include "platform/prefs/prefs_system.h"

#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/support/prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

// What another process would read from the file right now.
std::string onDisk(const fs::path& file, const std::string& key) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT value FROM prefs WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? query.getColumn(0).getString() : "";
}

// Writes "frame" on the frames listed in `writeOn` (counted from 1), from Update.
class Writer final : public kv::Component {
  public:
    void Update() override {
        ++frame;
        for (int f : writeOn)
            if (f == frame) kv::PrefsStore::of(engine()).setInt("frame", frame);
    }
    std::vector<int> writeOn;
    int frame = 0;
};

// Writes a key when it wakes and another when it is destroyed.
class Lifecycle final : public kv::Component {
  public:
    void Awake() override { kv::PrefsStore::of(engine()).setString("awake", gameObject().name()); }
    void OnDestroy() override { kv::PrefsStore::of(engine()).setString("destroyed", gameObject().name()); }
};

class PrefsSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        kv::log::setConsoleEnabled(false);
        file = freshDir() / "prefs.sqlite3";
    }
    fs::path file;
};

TEST_F(PrefsSystemTest, HandsOverAtTheEndOfEachFrameThatWroteAndOnlyThen) {
    kv::Engine engine;
    kv::PrefsStore& store = kv::installPrefs(engine, kv::PrefsStore::open(file));
    Writer* writer = nullptr;
    engine.registerScene("S", [&](kv::Scene& scene) {
        writer = scene.createObject("w")->addComponent<Writer>();
        writer->writeOn = {2, 3, 7};
    });
    engine.loadSceneNow("S");
    const int before = store.commitCount();
    const uint64_t handedBefore = store.handOverCount();
    std::vector<int> handOversAfterFrame, commitsAfterFrame;
    for (int f = 1; f <= 10; ++f) {
        engine.runFrame(1.0 / 60.0);
        handOversAfterFrame.push_back(static_cast<int>(store.handOverCount() - handedBefore));
        // The frame has handed its writes over; this waits for the writer to have them in the file.
        store.commit();
        commitsAfterFrame.push_back(store.commitCount() - before);
        if (f == 2 || f == 3 || f == 7) {
            EXPECT_EQ(onDisk(file, "frame"), std::to_string(f)) << "frame " << f;
        }
        EXPECT_FALSE(store.hasPendingWrites());
    }
    EXPECT_EQ(handOversAfterFrame, (std::vector<int>{0, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(commitsAfterFrame, (std::vector<int>{0, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
}

TEST_F(PrefsSystemTest, CommitsAcrossASceneChange) {
    kv::Engine engine;
    kv::PrefsStore& store = kv::installPrefs(engine, kv::PrefsStore::open(file));
    engine.registerScene("First",
                         [](kv::Scene& scene) { scene.createObject("first")->addComponent<Lifecycle>(); });
    engine.registerScene("Second",
                         [](kv::Scene& scene) { scene.createObject("second")->addComponent<Lifecycle>(); });
    engine.loadSceneNow("First");
    EXPECT_EQ(onDisk(file, "awake"), "first");

    store.setInt("coin", 40);  // outside any frame: the unload must not leave it behind
    engine.loadSceneNow("Second");
    EXPECT_EQ(onDisk(file, "coin"), "40");
    EXPECT_EQ(onDisk(file, "destroyed"), "first");
    EXPECT_EQ(onDisk(file, "awake"), "second");
    EXPECT_FALSE(store.hasPendingWrites());
}

TEST_F(PrefsSystemTest, CommitsWhatTheLastSceneWritesAsTheEngineShutsDown) {
    {
        kv::Engine engine;
        kv::installPrefs(engine, kv::PrefsStore::open(file));
        engine.registerScene("Last",
                             [](kv::Scene& scene) { scene.createObject("last")->addComponent<Lifecycle>(); });
        engine.loadSceneNow("Last");
        engine.runFrame(1.0 / 60.0);
        kv::PrefsStore::of(engine).setInt("Music", 0);
        engine.quit();
    }
    auto reopened = kv::PrefsStore::open(file);
    EXPECT_EQ(reopened->getInt("Music", 1), 0);
    EXPECT_EQ(reopened->getString("destroyed", ""), "last");
}

}  // namespace

// A process killed with SIGKILL while it writes loses nothing it had committed, and leaves a sound file.
#include <signal.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/support/prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace prefs_test;

constexpr int kNotes = 64;
constexpr int kSlots = 16;

// Every commit n writes "counter" = n, "note <n % 64>" = "value n" and "slot <n % 16>" = n, so the
// file must hold exactly the state after some commit c, and c must not be older than the last
// one the writer reported.
void writeRound(kv::PrefsStore& store, int n) {
    store.setInt("counter", n);
    store.setString("note " + std::to_string(n % kNotes), "value " + std::to_string(n));
    store.setInt("slot " + std::to_string(n % kSlots), n);
}

void expectStateAfterCommit(const fs::path& file, int lastReported, int firstRound) {
    ASSERT_EQ(integrityCheck(file), "ok");
    auto store = kv::PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    const int c = store->getInt("counter", -1);
    ASSERT_GE(c, lastReported) << "a commit the writer had finished is missing";
    for (int n = c; n > c - kNotes && n >= firstRound; --n) {
        if (n > c - kSlots) {
            EXPECT_EQ(store->getInt("slot " + std::to_string(n % kSlots), -1), n) << n;
        }
        EXPECT_EQ(store->getString("note " + std::to_string(n % kNotes), ""), "value " + std::to_string(n))
            << n;
    }
}

bool report(int fd, int n) {
    return write(fd, &n, sizeof n) == sizeof n;
}

class PrefsCrashTest : public testing::Test {
  protected:
    void SetUp() override { kv::log::setConsoleEnabled(false); }
};

TEST_F(PrefsCrashTest, CommittedValuesSurviveAKillAtAnyMoment) {
    const fs::path file = freshDir() / "prefs.sqlite3";
    int next = 1;
    // Several writers in turn on the same file, each killed while it is still committing.
    for (int round = 0; round < 5; ++round) {
        const int start = next;
        Child child = startChild([&](int fd) -> int {
            auto store = kv::PrefsStore::open(file);
            if (!store->persistent()) return 1;
            for (int n = start;; ++n) {
                writeRound(*store, n);
                store->commit();
                if (!report(fd, n)) return 2;
            }
        });
        ASSERT_GT(child.pid, 0);
        int seen = start - 1, value = 0;
        while (seen < start + 300 && readInt(child.readFd, value)) seen = value;
        const int last = killAndDrain(child, seen);
        ASSERT_GE(last, start + 300) << "the writer stopped early";
        expectStateAfterCommit(file, last, 1);
        next = kv::PrefsStore::open(file)->getInt("counter", 0) + 1;
    }
}

// The same through the engine: each frame hands its writes over as it ends, and what the writer
// has reported durable since is on disk.
class FrameReporter final : public kv::EngineSystem {
  public:
    FrameReporter(kv::PrefsStore& store, int fd) : store_(store), fd_(fd) {}
    void endFrame(kv::Engine&) override {
        // Added after the PrefsSystem, so this runs once the frame's writes are handed over.
        const uint64_t handOver = store_.handOverCount();
        if (handOver != lastHandOver_ + 1) _exit(3);
        lastHandOver_ = handOver;
        waiting_[handOver] = store_.getInt("counter", 0);
        // A frame's value counts as committed only once the writer has the hand-over in the file.
        const uint64_t durable = store_.durableCount();
        int committed = -1;
        while (!waiting_.empty() && waiting_.begin()->first <= durable) {
            committed = waiting_.begin()->second;
            waiting_.erase(waiting_.begin());
        }
        if (committed >= 0 && !report(fd_, committed)) _exit(3);
    }

  private:
    kv::PrefsStore& store_;
    int fd_;
    uint64_t lastHandOver_ = 0;
    std::map<uint64_t, int> waiting_;
};

class FrameWriter final : public kv::Component {
  public:
    void Update() override {
        ++n;
        writeRound(kv::PrefsStore::of(engine()), n);
    }
    int n = 0;
};

TEST_F(PrefsCrashTest, FramesThatEndedSurviveAKill) {
    const fs::path file = freshDir() / "prefs.sqlite3";
    Child child = startChild([&](int fd) -> int {
        kv::Engine engine;
        kv::PrefsStore& store = kv::installPrefs(engine, kv::PrefsStore::open(file));
        engine.addSystem(std::make_unique<FrameReporter>(store, fd));
        engine.registerScene("Writer",
                             [](kv::Scene& scene) { scene.createObject("w")->addComponent<FrameWriter>(); });
        engine.loadSceneNow("Writer");
        for (;;) engine.runFrame(1.0 / 60.0);
    });
    ASSERT_GT(child.pid, 0);
    int seen = 0, value = 0;
    while (seen < 300 && readInt(child.readFd, value)) seen = value;
    const int last = killAndDrain(child, seen);
    ASSERT_GE(last, 300);
    expectStateAfterCommit(file, last, 1);
}

}  // namespace

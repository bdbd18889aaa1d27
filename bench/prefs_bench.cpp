// Main-thread cost of a frame that sets one or ten preference keys, its hand-over to the store's
// writer included (the CPU column is the main thread's own time), and proof by commit count that
// frames without writes do not commit.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"

namespace {

namespace fs = std::filesystem;

// Ten keys of the game's own kind, made once so the frame itself builds no strings.
const std::array<std::string, 10> kKeys = {"High Score", "coin",   "Sound", "Music",      "Control",
                                           "firstaid",   "Player", "turn",  "shieldtime", "magnetTime"};

class KeyWriter final : public kv::Component {
  public:
    void Update() override {
        if (keys == 0) return;
        kv::PrefsStore& store = kv::PrefsStore::of(engine());
        ++frame;
        for (int i = 0; i < keys; ++i) store.setInt(kKeys[i], frame * 10 + i);
    }
    int keys = 10;
    int frame = 0;
};

struct Rig {
    explicit Rig(bool persistent)
        : dir(fs::temp_directory_path() / ("kestrova-prefs-bench-" + std::to_string(getpid()))) {
        kv::log::setConsoleEnabled(false);
        fs::remove_all(dir);
        store = &kv::installPrefs(
            engine, persistent ? kv::PrefsStore::open(dir / "prefs.sqlite3") : kv::PrefsStore::inMemory());
        engine.registerScene("Bench", [this](kv::Scene& scene) {
            writer = scene.createObject("w")->addComponent<KeyWriter>();
        });
        engine.loadSceneNow("Bench");
        for (int i = 0; i < 120; ++i) engine.runFrame(1.0 / 60.0);  // warm: keys exist, statements prepared
    }
    ~Rig() {
        store = nullptr;
        fs::remove_all(dir);
    }
    fs::path dir;
    kv::Engine engine;
    kv::PrefsStore* store = nullptr;
    KeyWriter* writer = nullptr;
};

void frames(benchmark::State& state, bool persistent, int keys, bool paced = false) {
    auto rig = std::make_unique<Rig>(persistent);
    rig->writer->keys = keys;
    const int commitsBefore = rig->store->commitCount();
    const uint64_t allocsBefore = kv::heapAllocations();
    // The slowest frame shows what the store's periodic checkpoint (log folded into the file) costs.
    double slowest = 0.0;
    auto tick = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (paced) {
            // As the game runs: one frame every 1/60 s, which leaves the checkpoint thread time to catch up.
            state.PauseTiming();
            tick += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(tick);
            state.ResumeTiming();
        }
        const auto begin = std::chrono::steady_clock::now();
        rig->engine.runFrame(1.0 / 60.0);
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    // Counted once the store has written everything the frames handed over.
    rig->store->commit();
    state.counters["slowest_frame_us"] = slowest;
    const double n = static_cast<double>(state.iterations());
    state.counters["commits_per_frame"] = (rig->store->commitCount() - commitsBefore) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(kv::heapAllocations() - allocsBefore) / n;
    state.counters["commits_total"] = rig->store->commitCount() - commitsBefore;
    std::error_code ec;
    const auto wal = fs::file_size(rig->dir / "prefs.sqlite3-wal", ec);
    state.counters["wal_kib"] = ec ? 0.0 : static_cast<double>(wal) / 1024.0;
}

void BM_FrameSettingOneKey(benchmark::State& state) {
    frames(state, true, 1);
}
void BM_FrameSettingTenKeys(benchmark::State& state) {
    frames(state, true, 10);
}
void BM_FrameSettingTenKeysInMemory(benchmark::State& state) {
    frames(state, false, 10);
}
void BM_FrameWithoutWrites(benchmark::State& state) {
    frames(state, true, 0);
}
// The cost of a frame woken from its 1/60 s sleep with nothing to write, as the paced frames' baseline.
void BM_PacedFrameWithoutWrites(benchmark::State& state) {
    frames(state, true, 0, true);
}
void BM_PacedFrameSettingOneKey(benchmark::State& state) {
    frames(state, true, 1, true);
}
void BM_PacedFrameSettingTenKeys(benchmark::State& state) {
    frames(state, true, 10, true);
}

}  // namespace

BENCHMARK(BM_FrameSettingOneKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSettingTenKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSettingTenKeysInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutWrites)->Unit(benchmark::kMicrosecond);
// 25 s of play: long enough for the log to pass its checkpoint threshold.
BENCHMARK(BM_PacedFrameWithoutWrites)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_PacedFrameSettingOneKey)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_PacedFrameSettingTenKeys)->Unit(benchmark::kMicrosecond)->Iterations(1500);

BENCHMARK_MAIN();

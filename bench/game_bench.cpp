// The run scene, headless with the autopilot: cost of one frame after warm-up, heap allocations
// per frame, and the time to build the scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "scenes/scene_registry.h"

namespace {

struct HeadlessGame {
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
    double loadMs = 0.0;

    HeadlessGame() {
        kv::log::setConsoleEnabled(false);
        kv::app::Options options;
        options.headless = true;
        options.prefsPath = (std::filesystem::temp_directory_path() / "kestrova_game_bench.sqlite3").string();
        std::filesystem::remove(options.prefsPath);
        std::string error;
        scenes::registerAll(engine);
        kv::app::installServices(engine, options, error);
        const auto begin = std::chrono::steady_clock::now();
        engine.loadSceneNow("Game");
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    }
};

void GameFrameWithAutopilot(benchmark::State& state) {
    HeadlessGame game;
    // The first minute: the pool fills and the speed rises to level 3.
    for (int i = 0; i < 3600; ++i) game.engine.runFrame(1.0 / 60.0);
    const uint64_t allocsBefore = kv::heapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        game.engine.runFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(kv::heapAllocations() - allocsBefore) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(GameFrameWithAutopilot)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void GameSceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessGame game;
        state.SetIterationTime(game.loadMs / 1000.0);
    }
}
BENCHMARK(GameSceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

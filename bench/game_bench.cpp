// The run scene, headless with the autopilot: cost of one frame after warm-up, heap allocations
// per frame, and the time to build the scene.
#include <benchmark/benchmark.h>

#include "support/headless_game.h"

namespace {

void GameFrameWithAutopilot(benchmark::State& state) {
    bench::HeadlessGame game("kestrova_game_bench");
    game.frames(3600);  // the first minute: the pool fills and the speed rises to level 3
    game.measure(state);
}
BENCHMARK(GameFrameWithAutopilot)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

void GameSceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        bench::HeadlessGame game("kestrova_game_load_bench");
        state.SetIterationTime(game.loadMs / 1000.0);
    }
}
BENCHMARK(GameSceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

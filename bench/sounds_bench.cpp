// Cost of synthesising the game's clips: each recipe on its own, and the shared library's first build
// (what the first scene that asks for a sound waits for, once per process).
#include <benchmark/benchmark.h>

#include <string>

#include "content/sounds/game_sounds.h"
#include "platform/log/log.h"

namespace {

void BM_MakeClip(benchmark::State& state, std::string_view name) {
    kv::log::setConsoleEnabled(false);
    double seconds = 0.0;
    for (auto _ : state) {
        kv::AudioClipRef clip = content::makeGameSound(name);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clip_s"] = seconds;
}

void BM_MakeEveryClipInTurn(benchmark::State& state) {
    for (auto _ : state)
        for (std::string_view name : content::gameSoundNames())
            benchmark::DoNotOptimize(content::makeGameSound(name));
}
BENCHMARK(BM_MakeEveryClipInTurn)->Unit(benchmark::kMillisecond);

// The first call builds the shared library (the music on a second thread); later calls only look it up.
void BM_SharedLibraryFirstUse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(&content::gameSounds());
}
BENCHMARK(BM_SharedLibraryFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (std::string_view name : content::gameSoundNames())
        benchmark::RegisterBenchmark(("BM_MakeClip/" + std::string(name)).c_str(), BM_MakeClip, name)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

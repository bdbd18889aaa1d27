// The parking solver on the shipped levels: states searched per second, the hint as it was (a
// search of the lot as it stands on every ask) beside the hint from the way kept at level build,
// the pilot's cost per frame while its move waits for a clear road, and the daily level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "parking/board/level_file.h"
#include "parking/board/level_set.h"
#include "parking/board/solution_path.h"
#include "parking/board/solver.h"
#include "parking/board/state_space.h"
#include "parking/daily_puzzle.h"

namespace {

const std::vector<parking::Level>& shipped() {
    static const std::vector<parking::Level> levels = [] {
        std::vector<parking::Level> out;
        const auto folder = std::filesystem::path(KESTROVA_SOURCE_DIR) / "src/content/data/ParkingJamLevels";
        for (const auto& file : parking::levelFiles(folder))
            if (parking::LevelRead r = parking::readLevelFile(file)) out.push_back(*r.level);
        return out;
    }();
    return levels;
}

// The lot after the first move of its shortest way out: what a player asks the hint about.
parking::Board afterFirstMove(const parking::Level& level) {
    parking::Board b = level.board;
    parking::play(b, parking::solve(b).moves.front());
    return b;
}

// Level numbers from 1; the late ones are the hardest.
void lateLevels(benchmark::internal::Benchmark* b) {
    for (const int level : {32, 48, 64, 96, 112, 120, 128}) b->Arg(level);
}

void BM_SolveStatesPerSecond(benchmark::State& state) {
    const parking::Board& board = shipped().at(static_cast<size_t>(state.range(0) - 1)).board;
    size_t states = 0;
    for (auto _ : state) states += parking::solve(board).statesSeen;
    state.counters["states_per_s"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveStatesPerSecond)->Apply(lateLevels)->Unit(benchmark::kMillisecond);

void BM_StateSpaceStatesPerSecond(benchmark::State& state) {
    const parking::Board& board = shipped().at(static_cast<size_t>(state.range(0) - 1)).board;
    size_t states = 0;
    for (auto _ : state) states += parking::StateSpace(board).size();
    state.counters["states_per_s"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StateSpaceStatesPerSecond)->Apply(lateLevels)->Unit(benchmark::kMillisecond);

// Today's hint: a search of the lot on every ask.
void BM_HintSearchEveryAsk(benchmark::State& state) {
    const parking::Board lot = afterFirstMove(shipped().at(static_cast<size_t>(state.range(0) - 1)));
    for (auto _ : state) benchmark::DoNotOptimize(parking::hint(lot));
}
BENCHMARK(BM_HintSearchEveryAsk)->Apply(lateLevels)->Unit(benchmark::kMicrosecond);

// The hint from the way kept since the level was built.
void BM_HintFromKeptWay(benchmark::State& state) {
    const parking::Level& level = shipped().at(static_cast<size_t>(state.range(0) - 1));
    const parking::SolutionPath path = parking::SolutionPath::of(level.board);
    const parking::Board lot = afterFirstMove(level);
    for (auto _ : state) benchmark::DoNotOptimize(path.nextFrom(lot));
}
BENCHMARK(BM_HintFromKeptWay)->Apply(lateLevels)->Unit(benchmark::kMicrosecond);

// The worst ask over every shipped level, both ways, in one figure each.
void BM_HintWorstShippedLevel(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    std::vector<parking::Board> lots;
    std::vector<parking::SolutionPath> paths;
    for (const parking::Level& level : shipped()) {
        lots.push_back(afterFirstMove(level));
        paths.push_back(parking::SolutionPath::of(level.board));
    }
    for (auto _ : state)
        for (size_t i = 0; i < lots.size(); ++i)
            benchmark::DoNotOptimize(kept ? paths[i].nextFrom(lots[i]) : parking::hint(lots[i]));
    state.SetLabel((kept ? "kept way, all " : "search every ask, all ") + std::to_string(lots.size()) +
                   " levels");
}
BENCHMARK(BM_HintWorstShippedLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The kept way's answer on each shipped level by itself, timed over many asks: the slowest level's
// mean, against the 1 ms a hint may take.
void BM_HintKeptSlowestLevel(benchmark::State& state) {
    std::vector<parking::Board> lots;
    std::vector<parking::SolutionPath> paths;
    for (const parking::Level& level : shipped()) {
        lots.push_back(afterFirstMove(level));
        paths.push_back(parking::SolutionPath::of(level.board));
    }
    constexpr int kAsks = 2000;
    double slowest = 0;
    size_t slowestLevel = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < lots.size(); ++i) {
            const auto started = std::chrono::steady_clock::now();
            for (int a = 0; a < kAsks; ++a) benchmark::DoNotOptimize(paths[i].nextFrom(lots[i]));
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                    .count() /
                kAsks;
            if (us > slowest) slowest = us, slowestLevel = i + 1;
        }
    }
    state.counters["slowest_level_us"] = slowest;
    state.counters["slowest_level"] = static_cast<double>(slowestLevel);
}
BENCHMARK(BM_HintKeptSlowestLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

// Solving the lot and keeping its way as a level is built, behind its start screen.
void BM_KeepWayAtLevelBuild(benchmark::State& state) {
    const parking::Board& board = shipped().at(static_cast<size_t>(state.range(0) - 1)).board;
    for (auto _ : state) benchmark::DoNotOptimize(parking::SolutionPath::of(board));
}
BENCHMARK(BM_KeepWayAtLevelBuild)->Apply(lateLevels)->Unit(benchmark::kMillisecond);

// The daily level over a month of seeds.
void BM_DailyPuzzle(benchmark::State& state) {
    uint64_t seed = 20270101;
    for (auto _ : state) benchmark::DoNotOptimize(parking::dailyPuzzle(seed++));
}
BENCHMARK(BM_DailyPuzzle)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

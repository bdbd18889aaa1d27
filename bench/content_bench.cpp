// Cost of making the game's art in code: what a scene load pays for tiles, characters and sprites.
#include <benchmark/benchmark.h>

#include "content/catalogue.h"
#include "content/character_pose.h"
#include "content/characters.h"
#include "content/icons.h"
#include "content/street_tiles.h"

namespace {

void BM_TileHouses(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::buildTile(content::Environment::Houses, 1));
}
BENCHMARK(BM_TileHouses)->Unit(benchmark::kMillisecond);

void BM_TileDesert(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::buildTile(content::Environment::Desert, 1));
}
BENCHMARK(BM_TileDesert)->Unit(benchmark::kMillisecond);

void BM_TileJungle(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::buildTile(content::Environment::Jungle, 1));
}
BENCHMARK(BM_TileJungle)->Unit(benchmark::kMillisecond);

void BM_WholeCatalogue(benchmark::State& state) {
    for (auto _ : state)
        for (const content::CatalogueEntry& e : content::catalogue()) benchmark::DoNotOptimize(e.build());
}
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);

// Per frame for a rig: the pose and the part rotations (what the runner's rig asks for every frame).
void BM_PoseAndRotations(benchmark::State& state) {
    const content::Model jan = content::buildJan();
    std::vector<glm::quat> rotations;
    float t = 0.0f;
    for (auto _ : state) {
        const content::Pose p = content::poseAt(content::PoseState::Run, t, {0.6f, false});
        content::partRotations(jan, p, rotations);
        benchmark::DoNotOptimize(rotations.data());
        t += 0.016f;
    }
}
BENCHMARK(BM_PoseAndRotations);

void BM_IconAtlas128(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::buildIconAtlas(128));
}
BENCHMARK(BM_IconAtlas128)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

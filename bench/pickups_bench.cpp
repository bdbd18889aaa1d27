// The run with its pickups: one frame's cost with the coins on the street, with the magnet sweep
// and the shield, and with the jetpack's coin lift.
#include <benchmark/benchmark.h>

#include "pickups/BonusManager.h"
#include "pickups/CoinCollider.h"
#include "support/headless_game.h"

namespace {

enum Mode { kCoinsOnly, kMagnetAndShield, kJetpackAndShield };

void PickupsFrame(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    // Long power-ups, so that one pickup covers the whole measurement.
    bench::HeadlessGame game("kestrova_pickups_bench", [](kv::PrefsStore& prefs) {
        for (const char* key : {"magnetTime", "shieldtime", "rockettime"}) prefs.setInt(key, 1000000);
    });
    game.frames(1800);
    BonusManager* manager = BonusManager::instance.get();
    // The shield keeps a rare pilot mistake from ending the run mid-measurement.
    if (mode != kCoinsOnly && manager) manager->shieldcollected();
    if (mode == kMagnetAndShield && manager) manager->MagnetCollected();
    if (mode == kJetpackAndShield && manager) manager->JetpackCollected();
    game.frames(600);
    game.measure(state);
    state.counters["active_coins"] = static_cast<double>(CoinCollider::activeCoins(game.engine).size());
}
BENCHMARK(PickupsFrame)
    ->ArgName("mode")
    ->Arg(kCoinsOnly)
    ->Arg(kMagnetAndShield)
    ->Arg(kJetpackAndShield)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();

// The run with its HUD: a frame while the high score rises (written every interface pass), while
// paused, and with a stored best far above the run (never written); and the HUD's own ticks.
#include <benchmark/benchmark.h>

#include "runflow/uiManager.h"
#include "support/headless_game.h"

namespace {

enum Mode { kHighScoreRising, kPaused, kBelowBest };

void RunFrameWithHud(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    bench::HeadlessGame game("kestrova_runflow_bench", [mode](kv::PrefsStore& prefs) {
        if (mode == kBelowBest) prefs.setInt("High Score", 2000000000);
    });
    game.frames(1200);
    if (mode == kPaused)
        if (uiManager* ui = uiManager::instance.get()) ui->pauseclicked();
    game.frames(120);
    game.measure(state);
}
BENCHMARK(RunFrameWithHud)
    ->ArgName("mode")
    ->Arg(kHighScoreRising)
    ->Arg(kPaused)
    ->Arg(kBelowBest)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

// The HUD's own ticks: the back-key check, the countdown, and two GUI passes with the high score.
void HudTicks(benchmark::State& state) {
    bench::HeadlessGame game("kestrova_hud_ticks_bench");
    game.frames(600);
    uiManager* ui = uiManager::instance.get();
    if (!ui) {
        state.SkipWithError("no HUD in the run scene");
        return;
    }
    for (auto _ : state) {
        ui->Update();
        ui->OnGUI();
        ui->OnGUI();
    }
}
BENCHMARK(HudTicks)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

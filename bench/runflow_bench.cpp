// The run scene with and without the run HUD and the offer panels: one frame's cost (the widget
// layer lays out every panel each frame), the HUD's own frame ticks, and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "menus/rewarded_offer_panels.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "runflow/run_hud.h"
#include "runflow/uiManager.h"
#include "scenes/scene_registry.h"

namespace {

struct HudGame {
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
    uiManager* ui = nullptr;

    explicit HudGame(bool withHud) {
        kv::log::setConsoleEnabled(false);
        kv::app::Options options;
        options.headless = true;
        options.prefsPath =
            (std::filesystem::temp_directory_path() / "kestrova_runflow_bench.sqlite3").string();
        std::filesystem::remove(options.prefsPath);
        std::string error;
        scenes::registerAll(engine);
        kv::app::installServices(engine, options, error);
        engine.loadSceneNow("Game");
        if (withHud) {
            kv::GameObject* jan = engine.find("Jan");
            kv::GameObject* avni = engine.find("Avni");
            kv::Scene& scene = *engine.activeScene();
            const runflow::RunHud hud = runflow::buildRunHud(scene, jan, avni);
            menus::buildRewardedOfferPanels(*hud.root, hud.reviveVideo);
            ui = hud.ui;
        }
        engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    }
};

// kHudBelowBest: a stored best far above the run, so the high score is never written.
enum Mode { kNoHud, kHudPlaying, kHudPaused, kHudBelowBest };

void RunFrameWithHud(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    HudGame game(mode != kNoHud);
    for (int i = 0; i < 1200; ++i) game.engine.runFrame(1.0 / 60.0);
    if (mode == kHudPaused) game.ui->pauseclicked();
    if (mode == kHudBelowBest) kv::PrefsStore::of(game.engine).setInt("High Score", 2000000000);
    for (int i = 0; i < 120; ++i) game.engine.runFrame(1.0 / 60.0);
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(state.max_iterations));
    const uint64_t allocsBefore = kv::heapAllocations();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        game.engine.runFrame(1.0 / 60.0);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(us / 1e6);
        frameUs.push_back(us);
    }
    const double frames = static_cast<double>(std::max<size_t>(frameUs.size(), 1));
    state.counters["allocs_per_frame"] = static_cast<double>(kv::heapAllocations() - allocsBefore) / frames;
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["median_us"] = frameUs[frameUs.size() / 2];
    state.counters["p99_us"] = frameUs[frameUs.size() * 99 / 100];
}
BENCHMARK(RunFrameWithHud)
    ->ArgName("mode")
    ->Arg(kNoHud)
    ->Arg(kHudPlaying)
    ->Arg(kHudPaused)
    ->Arg(kHudBelowBest)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

// The HUD's own ticks: the back-key check, the countdown, and two GUI passes with the high score.
void HudTicks(benchmark::State& state) {
    HudGame game(true);
    for (int i = 0; i < 600; ++i) game.engine.runFrame(1.0 / 60.0);
    for (auto _ : state) {
        game.ui->Update();
        game.ui->OnGUI();
        game.ui->OnGUI();
    }
}
BENCHMARK(HudTicks)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

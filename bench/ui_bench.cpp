// Widget layer costs: start-up (font bake), layout of a busy screen, hit tests, and building its draw lists.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

// A menu-sized screen: `buttons` buttons, each with a label and an icon, plus bars and a title.
struct Screenful {
    // Builds the whole screen before any timing starts, so the benchmarks pay only for what is in
    // their loops. `draw` asks for draw lists, which only the whole-frame benchmark needs.
    explicit Screenful(int buttons, bool draw) {
        kv::log::setConsoleEnabled(false);
        // The size is set through a static call, so it outlives this object; the destructor sets
        // 1280x720 again for whatever runs next.
        kv::Screen::setSize(2400, 1080);
        kv::UiOptions options;
        options.buildDrawDataHeadless = draw;
        ui = &kv::UiSystem::install(engine, options);
        engine.registerScene("bench", [](kv::Scene&) {});
        engine.loadSceneNow("bench");
        kv::GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<kv::Canvas>();
        canvas->addComponent<kv::RectTransform>();
        for (int i = 0; i < buttons; ++i) {
            kv::GameObject* b = engine.createObject("Button", canvas);
            // Ten columns, rows filled from the left: button 37 is in column 7, row 3, and gets
            // the anchor (0.75, 0.35). `i / 10` must stay an integer division, or rows would
            // slope. With 100 buttons the last anchor is (0.95, 0.95); more would pass 1.
            b->addComponent<kv::RectTransform>()->anchorAt(
                {(i % 10) / 10.0f + 0.05f, (i / 10) / 10.0f + 0.05f}, {100, 50});
            b->addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(10));
            b->addComponent<kv::Button>();
            kv::GameObject* label = engine.createObject("Label", b);
            label->addComponent<kv::RectTransform>()->stretchToParent();
            label->addComponent<kv::Text>()->setText("Button " + std::to_string(i));
            kv::GameObject* icon = engine.createObject("Icon", b);
            icon->addComponent<kv::RectTransform>()->anchorAt({0, 0.5f}, {30, 30});
            icon->addComponent<kv::Image>()->setSprite(kv::Sprite::glyph(kv::SpriteIcon::Star));
        }
    }
    ~Screenful() { kv::Screen::setSize(1280, 720); }
    kv::Engine engine;
    kv::UiSystem* ui = nullptr;
};

// The engine lives inside the loop body, so each iteration also times its destruction.
void BM_UiStartup(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    for (auto _ : state) {
        kv::Engine engine;
        benchmark::DoNotOptimize(&kv::UiSystem::install(engine));
    }
}
BENCHMARK(BM_UiStartup)->Unit(benchmark::kMillisecond);

void BM_UiLayout(benchmark::State& state) {
    Screenful s(static_cast<int>(state.range(0)), false);
    for (auto _ : state) s.ui->layout();
    // Read after the loop, so it describes the last layout pass.
    state.counters["widgets"] = s.ui->stats().widgets;
}
BENCHMARK(BM_UiLayout)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The point is the middle of the 2400x1080 screen, halfway between the column anchors 0.45 and
// 0.55, and likewise between the rows.
void BM_UiPointerOverUi(benchmark::State& state) {
    Screenful s(100, false);
    for (auto _ : state) benchmark::DoNotOptimize(s.ui->isPointerOverUi({1200, 540}));
}
BENCHMARK(BM_UiPointerOverUi)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the engine with the draw lists built (what a windowed frame costs on the CPU).
void BM_UiFrameWithDrawLists(benchmark::State& state) {
    // `true` makes this headless engine build the draw lists that the benchmark is there to time.
    Screenful s(static_cast<int>(state.range(0)), true);
    for (auto _ : state) s.engine.runFrame(1.0 / 60.0);
    state.counters["drawn"] = s.ui->stats().drawn;
}
BENCHMARK(BM_UiFrameWithDrawLists)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

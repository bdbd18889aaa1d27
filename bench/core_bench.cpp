// One engine frame over a scene of many small components, with its heap allocations per frame.
#include <benchmark/benchmark.h>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

// Builds a scene of identical objects, then hands the engine to runFrames, which steps it untimed
// until it settles and counts heap allocations around each measured frame. One benchmark gives its
// objects a bare Update; the other adds Waiter, whose routines and repeating call load the
// engine's scheduling too. The scene is loaded before the first step, so warm-up already runs the
// full set of components.
class Idle : public kv::Component {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Waits in every way a routine can, and keeps a repeating call going.
class Waiter : public kv::Component {
  public:
    int steps = 0;
    void Start() override {
        startRoutine(scaled());
        startRoutine(frames());
        invokeRepeating("Tick", 0.05f, 0.05f, [this] { ++steps; });
    }

  private:
    // Neither routine returns, so the number waiting stays constant while frames are measured. At
    // 1/60 s a frame, this one wakes about once in 15.
    kv::Routine scaled() {
        for (;;) {
            co_await kv::WaitSeconds{0.25f};
            ++steps;
        }
    }
    kv::Routine frames() {
        for (;;) {
            co_await kv::NextFrame{};
            co_await kv::EndOfFrame{};
            ++steps;
        }
    }
};

void runFrames(benchmark::State& state, kv::Engine& engine) {
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0 / 60);  // warm up: every list at its working size
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Read right around runFrame, so allocations by the benchmark loop stay out of the sum,
        // which kAvgIterations later divides by the iteration count.
        const uint64_t before = kv::heapAllocations();
        engine.runFrame(1.0 / 60);
        allocations += kv::heapAllocations() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_FrameIdleComponents(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    const int count = static_cast<int>(state.range(0));
    engine.registerScene("Bench", [count](kv::Scene& scene) {
        for (int i = 0; i < count; ++i) scene.createObject("Idle")->addComponent<Idle>();
    });
    engine.loadSceneNow("Bench");
    runFrames(state, engine);
}
BENCHMARK(BM_FrameIdleComponents)->Arg(1000);

void BM_FrameWaitingRoutines(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    const int count = static_cast<int>(state.range(0));
    engine.registerScene("Bench", [count](kv::Scene& scene) {
        // For 1000 objects this makes 2000 components, 2000 endless routines and 1000 repeating
        // calls.
        for (int i = 0; i < count; ++i) {
            kv::GameObject* o = scene.createObject("Busy");
            o->addComponent<Idle>();
            o->addComponent<Waiter>();
        }
    });
    engine.loadSceneNow("Bench");
    runFrames(state, engine);
}
BENCHMARK(BM_FrameWaitingRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

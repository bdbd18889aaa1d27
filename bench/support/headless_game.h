// The run scene as the headless binary starts it, for benchmarks: services, a fresh store, the
// autopilot, and a timer that reports single frames' median and 99th percentile with allocations.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "scenes/scene_registry.h"

namespace bench {

struct HeadlessGame {
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
    double loadMs = 0.0;

    // `prefsName` names the store file in the temporary folder; `beforeLoad` may set keys.
    template <typename BeforeLoad>
    HeadlessGame(const std::string& prefsName, BeforeLoad&& beforeLoad) {
        kv::log::setConsoleEnabled(false);
        kv::app::Options options;
        options.headless = true;
        options.prefsPath = (std::filesystem::temp_directory_path() / (prefsName + ".sqlite3")).string();
        std::filesystem::remove(options.prefsPath);
        std::string error;
        scenes::registerAll(engine);
        kv::app::installServices(engine, options, error);
        beforeLoad(kv::PrefsStore::of(engine));
        const auto begin = std::chrono::steady_clock::now();
        engine.loadSceneNow("Game");
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    }
    explicit HeadlessGame(const std::string& prefsName) : HeadlessGame(prefsName, [](kv::PrefsStore&) {}) {}

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
    }

    // Runs the benchmark's iterations one frame each, with the frame times as manual time.
    void measure(benchmark::State& state) {
        std::vector<double> frameUs;
        frameUs.reserve(static_cast<size_t>(state.max_iterations));
        const uint64_t allocsBefore = kv::heapAllocations();
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            engine.runFrame(1.0 / 60.0);
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
            state.SetIterationTime(us / 1e6);
            frameUs.push_back(us);
        }
        const double n = static_cast<double>(std::max<size_t>(frameUs.size(), 1));
        state.counters["allocs_per_frame"] = static_cast<double>(kv::heapAllocations() - allocsBefore) / n;
        std::sort(frameUs.begin(), frameUs.end());
        if (frameUs.empty()) return;
        state.counters["median_us"] = frameUs[frameUs.size() / 2];
        state.counters["p99_us"] = frameUs[frameUs.size() * 99 / 100];
    }
};

}  // namespace bench

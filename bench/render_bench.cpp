// Frames per second of the Showcase and the run at 1280x720 in a real window (vsync off), with draw
// calls, instances, triangles and pixels shaded per frame. Needs a display (run under xvfb-run on
// a server).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "parking/GameManager.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/memory_policy.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/window/window_system.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/scene_registry.h"
#include "support/thread_times.h"

namespace {

void showcaseFrame(benchmark::State& state) {
    kv::Engine engine({.headless = false, .seed = 1});
    std::string why;
    auto window = kv::Window::open(kv::WindowConfig{.title = "render bench", .vsync = false}, why);
    if (!window) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    kv::WindowSystem::install(engine, std::move(window));
    kv::installParticles(engine);  // the Showcase's sparks
    scenes::registerAll(engine);
    engine.loadSceneNow("Showcase");
    const kv::RenderSystem& renderer = *engine.services().get<kv::RenderSystem>();
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60.0);  // meshes uploaded, lists grown

    const uint64_t allocs = kv::heapAllocations();
    for (auto _ : state) engine.runFrame(1.0 / 60.0);
    const uint64_t frameAllocs = kv::heapAllocations() - allocs;  // before the counters below allocate
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocs) / frames;
    state.counters["width"] = kv::Screen::width();
    state.counters["height"] = kv::Screen::height();
}
BENCHMARK(showcaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run with the autopilot, set up exactly as the windowed game is; argument 0 draws each chunk of
// a street tile in a call of its own, 1 (as the game does) neighbouring ones together.
void gameFrame(benchmark::State& state) {
    kv::returnFreedMemoryToTheSystem();  // as the binary does
    kv::Engine engine({.headless = false, .seed = 1});
    kv::app::Options options;
    options.prefsPath = (std::filesystem::temp_directory_path() / "kestrova_render_bench.sqlite3").string();
    std::filesystem::remove(options.prefsPath);
    scenes::registerAll(engine);
    std::string why;
    if (!kv::app::installServices(engine, options, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine.loadSceneNow("Game");
    engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    kv::RenderSystem& renderer = *engine.services().get<kv::RenderSystem>();
    renderer.setMergeSections(state.range(0) != 0);
    for (int i = 0; i < 600; ++i) engine.runFrame(1.0 / 60.0);  // ten seconds into the run
    uint64_t drawCalls = 0;
    const uint64_t rasterBefore = bench::threadCpuNs("llvmpipe");
    for (auto _ : state) {
        engine.runFrame(1.0 / 60.0);
        drawCalls += renderer.stats().drawCalls;
    }
    const double frames = static_cast<double>(state.iterations());
    // The software rasteriser's threads (llvmpipe's), a frame's CPU time summed over them: on such a
    // driver the fill costs there, beside the main thread's CPU time.
    state.counters["raster_cpu_ms"] =
        static_cast<double>(bench::threadCpuNs("llvmpipe") - rasterBefore) / 1e6 / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["instances"] = renderer.stats().instances;
    // Pixels that passed the depth test in one more draw of the last frame's world: the screen
    // (921600 at 1280x720, less the sky) plus the overdraw that the nearest-first order did not stop.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    renderer.drawFrame(engine);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 passed = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &passed);
    glDeleteQueries(1, &query);
    state.counters["pixels_drawn"] = static_cast<double>(passed);
    // Pixels shaded: the fragment shader's invocations over one whole frame (the world, particles
    // and widgets) and over one more draw of the world alone. Unlike the pixels drawn these count
    // what the depth test turned away, which a rasteriser without early rejection of whole blocks
    // (llvmpipe has none) pays for in full; llvmpipe counts whole 4x4 blocks that a triangle touches.
    if (epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        GLuint shaded[2];
        glGenQueries(2, shaded);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, shaded[0]);
        engine.runFrame(1.0 / 60.0);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, shaded[1]);
        renderer.drawFrame(engine);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 frame = 0, world = 0;
        glGetQueryObjectui64v(shaded[0], GL_QUERY_RESULT, &frame);
        glGetQueryObjectui64v(shaded[1], GL_QUERY_RESULT, &world);
        glDeleteQueries(2, shaded);
        state.counters["pixels_shaded"] = static_cast<double>(frame);
        state.counters["pixels_shaded_world"] = static_cast<double>(world);
    }
}
BENCHMARK(gameFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// The screens around the run as the windowed game shows them: the main menu and the pre-run screen
// (its shop open over the backdrop, as it starts) in front of the street corner they show now and
// in front of the plain sky and field they showed before, and a parking level, side by side in one
// run. load_ms is the scene's build and first frame, where the street is made for the whole engine.
void screenFrame(benchmark::State& state, const char* scene) {
    kv::returnFreedMemoryToTheSystem();
    kv::Engine engine({.headless = false, .seed = 1});
    kv::app::Options options;
    options.prefsPath = (std::filesystem::temp_directory_path() / "kestrova_screen_bench.sqlite3").string();
    std::filesystem::remove(options.prefsPath);
    scenes::registerAll(engine);
    engine.registerScene("MainMenu plain",
                         [](kv::Scene& s) { menu_scenes::buildMainMenuOn(s, menu_scenes::Backdrop::Plain); });
    engine.registerScene("SelectionScene plain", [](kv::Scene& s) {
        menu_scenes::buildSelectionSceneOn(s, menu_scenes::Backdrop::Plain);
    });
    std::string why;
    if (!kv::app::installServices(engine, options, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine.resources().setDataDir(KESTROVA_SOURCE_DIR "/src/content/data");  // the shipped parking levels
    const auto start = std::chrono::steady_clock::now();
    engine.loadSceneNow(scene);
    engine.runFrame(1.0 / 60.0);
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < 240; ++i) engine.runFrame(1.0 / 60.0);
    if (std::string_view(scene) == "QV_ParkingJam") {
        for (int i = 0; i < 480; ++i) engine.runFrame(1.0 / 60.0);  // past the mode's loading overlay
        if (GameManager* gm = GameManager::instance.get()) gm->Activate();
        for (int i = 0; i < 60; ++i) engine.runFrame(1.0 / 60.0);
    }
    kv::RenderSystem& renderer = *engine.services().get<kv::RenderSystem>();
    uint64_t drawCalls = 0;
    for (auto _ : state) {
        engine.runFrame(1.0 / 60.0);
        drawCalls += renderer.stats().drawCalls;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["load_ms"] = loadMs;
}
BENCHMARK_CAPTURE(screenFrame, menu_plain, "MainMenu plain")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(screenFrame, menu_street, "MainMenu")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(screenFrame, shop_plain, "SelectionScene plain")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(screenFrame, shop_street, "SelectionScene")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(screenFrame, parking_level, "QV_ParkingJam")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();

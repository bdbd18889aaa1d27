// The frame loops. Headless: fixed frame time, wall-clock and allocation figures after warm-up, one
// JSON line. Windowed: measured frame times, the engine's frame-rate target, the same JSON line.
#include "app/headless_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "app/frame_time_stats.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/process_clock.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/window/window_system.h"
#include "scenes/scene_registry.h"

namespace kv::app {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int64_t kDefaultHeadlessFrames = 600;

// The most memory the process has held at once, in megabytes (a measured field, like the timings).
double peakResidentMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Changes the store could not save by the end of the frames (its file locked to the end, say) are
// the run's fault too: "" when everything is saved, else the one line that says how many.
std::string unsavedPrefs(Engine& engine) {
    PrefsStore& prefs = PrefsStore::of(engine);
    prefs.commit();
    return prefs.unsavedReport();
}

// A recording that cannot be kept is the run's fault too, rather than a line after a clean exit:
// "" when it is written (or none was asked for), else the one line that says why. Saved even after
// another fault: it is how that run is played again.
std::string unkeptRecording(Engine& engine) {
    InputSystem* input = engine.services().get<InputSystem>();
    std::string error;
    if (!input || !input->recording() || input->saveRecording(error)) return {};
    return error;
}

// A fault found as the run ends (an unsaved store, an unkept recording): the run's fault unless one
// came first, and on stderr once. The windowed run prints its fault itself at the end; the headless
// one gives it only in the summary, so there the line goes to stderr now.
void endOfRunFault(nlohmann::json& fault, const std::string& line, bool faultIsPrintedAtTheEnd) {
    if (line.empty()) return;
    const bool first = fault.is_null();
    if (first) fault = line;
    if (!first || !faultIsPrintedAtTheEnd) std::fprintf(stderr, "kestrova: %s\n", line.c_str());
}

}  // namespace

HeadlessRun::HeadlessRun(Engine& engine, const Options& options)
    : engine_(engine),
      frames_(options.frames >= 0 ? options.frames : kDefaultHeadlessFrames),
      // Figures are taken after the first minute (or the first half of a shorter run).
      warmup_(std::min<int64_t>(3600, frames_ / 2)),
      frameMicros_(static_cast<uint64_t>(std::max<int64_t>(0, frames_ - warmup_))),
      pilotMicros_(static_cast<uint64_t>(std::max<int64_t>(0, frames_ - warmup_))),
      byMinute_(static_cast<uint64_t>(std::max<int64_t>(0, frames_))) {}

HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::frame() {
    if (ended_) return false;
    if (ran_ >= frames_ || engine_.quitRequested()) {
        ended_ = true;
        return false;
    }
    if (ran_ == warmup_) {
        allocsAtWarmup_ = heapAllocations();
        objectsAtWarmup_ = engine_.objectsCreated();
    }
    try {
        const auto begin = std::chrono::steady_clock::now();
        engine_.runFrame(kFrameSeconds);
        const auto end = std::chrono::steady_clock::now();
        if (ran_ == 0) firstFrameMs_ = msSinceProcessStart();
        // The game's frame, without what the pilots took to decide on their input.
        const float pilot = static_cast<float>(engine_.apartSeconds() * 1e6);
        const float game =
            std::max(0.0f, std::chrono::duration<float, std::micro>(end - begin).count() - pilot);
        byMinute_.add(game);
        if (ran_ >= warmup_) {
            frameMicros_.add(game);
            pilotMicros_.add(pilot);
        }
    } catch (const std::exception& e) {
        fault_ = e.what();
        ended_ = true;
        return false;
    }
    ++ran_;
    return true;
}

void HeadlessRun::endFrames() {
    if (framesEnded_) return;
    framesEnded_ = true;
    endOfRunFault(fault_, unkeptRecording(engine_), /*faultIsPrintedAtTheEnd=*/false);
    measuredFrames_ = frameMicros_.count();
    allocs_ = measuredFrames_ ? heapAllocations() - allocsAtWarmup_ : 0;
    PrefsStore::of(engine_).commit();
}

int HeadlessRun::finish() {
    endFrames();
    endOfRunFault(fault_, unsavedPrefs(engine_), /*faultIsPrintedAtTheEnd=*/false);

    nlohmann::json summary;
    summary["scene"] = engine_.activeScene() ? engine_.activeScene()->name() : "";
    summary["frames"] = ran_;
    summary["sim_seconds"] = engine_.time().time();
    summary["objects_created"] = measuredFrames_ ? engine_.objectsCreated() - objectsAtWarmup_ : 0;
    summary["frame_us_median"] = frameMicros_.quantile(0.5);
    summary["frame_us_p99"] = frameMicros_.quantile(0.99);
    summary["pilot_us_median"] = pilotMicros_.quantile(0.5);
    summary["first_frame_ms"] = firstFrameMs_;
    summary["frame_us_by_minute"] = byMinute_.medians();
    summary["allocs_per_frame"] = measuredFrames_ ? static_cast<double>(allocs_) / measuredFrames_ : 0.0;
    summary["peak_rss_mb"] = peakResidentMb();
    scenes::fillSummary(engine_, summary);
    summary["fault"] = fault_;
    std::cout << summary.dump() << std::endl;
    return fault_.is_null() ? 0 : 3;
}

int runHeadless(Engine& engine, const Options& options) {
    HeadlessRun run(engine, options);
    while (run.frame()) {
    }
    return run.finish();
}

WindowedRun::WindowedRun(Engine& engine, const Options& options, WindowSystem& window)
    : engine_(engine),
      options_(options),
      window_(window),
      renderer_(engine.services().get<RenderSystem>()),
      frameStart_(Clock::now()),
      runStart_(frameStart_) {
    const uint64_t firstFrame = engine.time().frameCount() + 1;
    if (!options.screenshot.empty())
        // Without --frames the picture is taken in the frame in which the quit is asked for.
        window.requestScreenshot(options.screenshot,
                                 options.frames >= 0 ? firstFrame - 1 + options.frames : UINT64_MAX);
}

bool WindowedRun::frame() {
    if (ended_) return false;
    if ((options_.frames >= 0 && ran_ >= options_.frames) || engine_.quitRequested()) {
        ended_ = true;
        return false;
    }
    try {
        if (engine_.screenNeverSleeps() != awake_) {
            awake_ = engine_.screenNeverSleeps();
            awake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        engine_.runFrame(frameSeconds_);
        // The first frame's buffers were swapped inside it: the first picture is on screen.
        if (ran_ == 0) firstFrameMs_ = msSinceProcessStart();
        if (renderer_) drawCalls_ += renderer_->stats().drawCalls;
    } catch (const std::exception& e) {
        fault_ = e.what();
        ended_ = true;
        return false;
    }
    ++ran_;
    return true;
}

void WindowedRun::holdPace() {
    // A fixed step draws as fast as it can: the frames it shows do not depend on the wall clock.
    if (options_.fixedStep) return;
    if (const int target = engine_.targetFrameRate(); target > 0)
        std::this_thread::sleep_until(frameStart_ + std::chrono::duration<double>(1.0 / target));
}

void WindowedRun::measureFrame() {
    // A stall (a dragged window, a debugger, a page in the background) must not turn into one giant
    // step of the game.
    constexpr double kLongestFrame = 0.25;
    const auto now = Clock::now();
    if (!options_.fixedStep)
        frameSeconds_ =
            std::clamp(std::chrono::duration<double>(now - frameStart_).count(), 0.0, kLongestFrame);
    frameStart_ = now;
}

int WindowedRun::finish() {
    endOfRunFault(fault_, unkeptRecording(engine_), /*faultIsPrintedAtTheEnd=*/true);
    const double wall = std::chrono::duration<double>(Clock::now() - runStart_).count();
    if (fault_.is_null() && !options_.screenshot.empty() && !window_.screenshotWritten())
        fault_ = "--screenshot: no frame was drawn, so no picture was written";
    else if (fault_.is_null() && !window_.screenshotError().empty())
        fault_ = window_.screenshotError();
    endOfRunFault(fault_, unsavedPrefs(engine_), /*faultIsPrintedAtTheEnd=*/true);

    nlohmann::json summary;
    summary["scene"] = engine_.activeScene() ? engine_.activeScene()->name() : "";
    summary["frames"] = ran_;
    summary["sim_seconds"] = engine_.time().time();
    summary["fps_mean"] = wall > 0.0 ? static_cast<double>(ran_) / wall : 0.0;
    summary["first_frame_ms"] = firstFrameMs_;
    summary["draw_calls_per_frame"] =
        ran_ ? static_cast<double>(drawCalls_) / static_cast<double>(ran_) : 0.0;
    summary["peak_rss_mb"] = peakResidentMb();
    summary["gl"] = glApiName(window_.window().glApi());
    scenes::fillSummary(engine_, summary);
    summary["fault"] = fault_;
    std::cout << summary.dump() << std::endl;
    if (!fault_.is_null()) std::fprintf(stderr, "kestrova: %s\n", fault_.get<std::string>().c_str());
    return fault_.is_null() ? 0 : 3;
}

int runWindowed(Engine& engine, const Options& options) {
    WindowSystem* window = engine.services().get<WindowSystem>();
    if (!window) {
        std::fprintf(stderr, "kestrova: no window is open; use --headless\n");
        return 2;
    }
    WindowedRun run(engine, options, *window);
    while (run.frame()) {
        run.holdPace();
        run.measureFrame();
    }
    return run.finish();
}

}  // namespace kv::app

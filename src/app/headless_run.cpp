// The frame loops. Headless: fixed frame time, wall-clock and allocation figures after warm-up, one
// JSON line. Windowed: measured frame times, the engine's frame-rate target, the same JSON line.
#include "app/headless_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/frame_time_stats.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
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
// Milliseconds since the kernel started this process (the dynamic loader's work included), read
// from /proc/self/stat against the boot clock; the kernel keeps the start in ticks (10 ms).
double msSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0.0;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The name in parentheses may hold spaces; the fields after it are plain numbers.
    const char* at = std::strrchr(line, ')');
    if (!at) return 0.0;
    unsigned long long start = 0;
    // Field 22 (starttime) is the 20th after the closing parenthesis.
    if (std::sscanf(at + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start) != 1)
        return 0.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return std::max(0.0, nowMs - static_cast<double>(start) * 1e3 / ticks);
}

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

int runHeadless(Engine& engine, const Options& options) {
    const int64_t frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
    // Figures are taken after the first minute (or the first half of a shorter run).
    const int64_t warmup = std::min<int64_t>(3600, frames / 2);
    FrameTimeStats frameMicros(static_cast<uint64_t>(std::max<int64_t>(0, frames - warmup)));
    FrameTimeStats pilotMicros(static_cast<uint64_t>(std::max<int64_t>(0, frames - warmup)));
    MinuteMedians byMinute(static_cast<uint64_t>(std::max<int64_t>(0, frames)));
    uint64_t allocsAtWarmup = 0;
    uint64_t objectsAtWarmup = 0;
    double firstFrameMs = 0.0;
    int64_t ran = 0;
    nlohmann::json fault = nullptr;
    try {
        for (; ran < frames && !engine.quitRequested(); ++ran) {
            if (ran == warmup) {
                allocsAtWarmup = heapAllocations();
                objectsAtWarmup = engine.objectsCreated();
            }
            const auto begin = std::chrono::steady_clock::now();
            engine.runFrame(kFrameSeconds);
            const auto end = std::chrono::steady_clock::now();
            if (ran == 0) firstFrameMs = msSinceProcessStart();
            // The game's frame, without what the pilots took to decide on their input.
            const float pilot = static_cast<float>(engine.apartSeconds() * 1e6);
            const float game =
                std::max(0.0f, std::chrono::duration<float, std::micro>(end - begin).count() - pilot);
            byMinute.add(game);
            if (ran >= warmup) {
                frameMicros.add(game);
                pilotMicros.add(pilot);
            }
        }
    } catch (const std::exception& e) {
        fault = e.what();
    }
    endOfRunFault(fault, unkeptRecording(engine), /*faultIsPrintedAtTheEnd=*/false);
    const uint64_t measuredFrames = frameMicros.count();
    const uint64_t allocs = measuredFrames ? heapAllocations() - allocsAtWarmup : 0;
    endOfRunFault(fault, unsavedPrefs(engine), /*faultIsPrintedAtTheEnd=*/false);

    nlohmann::json summary;
    summary["scene"] = engine.activeScene() ? engine.activeScene()->name() : "";
    summary["frames"] = ran;
    summary["sim_seconds"] = engine.time().time();
    summary["objects_created"] = measuredFrames ? engine.objectsCreated() - objectsAtWarmup : 0;
    summary["frame_us_median"] = frameMicros.quantile(0.5);
    summary["frame_us_p99"] = frameMicros.quantile(0.99);
    summary["pilot_us_median"] = pilotMicros.quantile(0.5);
    summary["first_frame_ms"] = firstFrameMs;
    summary["frame_us_by_minute"] = byMinute.medians();
    summary["allocs_per_frame"] = measuredFrames ? static_cast<double>(allocs) / measuredFrames : 0.0;
    summary["peak_rss_mb"] = peakResidentMb();
    scenes::fillSummary(engine, summary);
    summary["fault"] = fault;
    std::cout << summary.dump() << std::endl;
    return fault.is_null() ? 0 : 3;
}

int runWindowed(Engine& engine, const Options& options) {
    WindowSystem* window = engine.services().get<WindowSystem>();
    if (!window) {
        std::fprintf(stderr, "kestrova: no window is open; use --headless\n");
        return 2;
    }
    const RenderSystem* renderer = engine.services().get<RenderSystem>();
    const uint64_t firstFrame = engine.time().frameCount() + 1;
    if (!options.screenshot.empty())
        // Without --frames the picture is taken in the frame in which the quit is asked for.
        window->requestScreenshot(options.screenshot,
                                  options.frames >= 0 ? firstFrame - 1 + options.frames : UINT64_MAX);

    using Clock = std::chrono::steady_clock;
    // A stall (a dragged window, a debugger) must not turn into one giant step of the game.
    constexpr double kLongestFrame = 0.25;
    double frameSeconds = kFrameSeconds;
    auto frameStart = Clock::now();
    const auto runStart = frameStart;
    bool awake = false;
    double firstFrameMs = 0.0;
    int64_t ran = 0;
    int64_t drawCalls = 0;
    nlohmann::json fault = nullptr;
    try {
        for (; (options.frames < 0 || ran < options.frames) && !engine.quitRequested(); ++ran) {
            if (engine.screenNeverSleeps() != awake) {
                awake = engine.screenNeverSleeps();
                awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
            }
            engine.runFrame(frameSeconds);
            // The first frame's buffers were swapped inside it: the first picture is on screen.
            if (ran == 0) firstFrameMs = msSinceProcessStart();
            if (renderer) drawCalls += renderer->stats().drawCalls;
            // A fixed step draws as fast as it can: the frames it shows do not depend on the wall clock.
            if (const int target = engine.targetFrameRate(); target > 0 && !options.fixedStep)
                std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / target));
            const auto now = Clock::now();
            if (!options.fixedStep)
                frameSeconds =
                    std::clamp(std::chrono::duration<double>(now - frameStart).count(), 0.0, kLongestFrame);
            frameStart = now;
        }
    } catch (const std::exception& e) {
        fault = e.what();
    }
    endOfRunFault(fault, unkeptRecording(engine), /*faultIsPrintedAtTheEnd=*/true);
    const double wall = std::chrono::duration<double>(Clock::now() - runStart).count();
    if (fault.is_null() && !options.screenshot.empty() && !window->screenshotWritten())
        fault = "--screenshot: no frame was drawn, so no picture was written";
    else if (fault.is_null() && !window->screenshotError().empty())
        fault = window->screenshotError();
    endOfRunFault(fault, unsavedPrefs(engine), /*faultIsPrintedAtTheEnd=*/true);

    nlohmann::json summary;
    summary["scene"] = engine.activeScene() ? engine.activeScene()->name() : "";
    summary["frames"] = ran;
    summary["sim_seconds"] = engine.time().time();
    summary["fps_mean"] = wall > 0.0 ? static_cast<double>(ran) / wall : 0.0;
    summary["first_frame_ms"] = firstFrameMs;
    summary["draw_calls_per_frame"] = ran ? static_cast<double>(drawCalls) / static_cast<double>(ran) : 0.0;
    summary["peak_rss_mb"] = peakResidentMb();
    summary["gl"] = glApiName(window->window().glApi());
    scenes::fillSummary(engine, summary);
    summary["fault"] = fault;
    std::cout << summary.dump() << std::endl;
    if (!fault.is_null()) std::fprintf(stderr, "kestrova: %s\n", fault.get<std::string>().c_str());
    return fault.is_null() ? 0 : 3;
}

}  // namespace kv::app

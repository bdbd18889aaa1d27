// The two frame loops: headless (fixed 1/60 s frames, a JSON summary at the end) and windowed.
#pragma once

#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "app/frame_time_stats.h"
#include "app/options.h"

namespace kv {
class Engine;
class RenderSystem;
class WindowSystem;
}  // namespace kv

namespace kv::app {

// The headless run one frame at a time, for loops that must hand control back between frames
// (the page's). runHeadless is frame() until it says the run is over, then finish().
class HeadlessRun {
  public:
    HeadlessRun(Engine& engine, const Options& options);
    ~HeadlessRun();
    // Runs the next frame; false (and no frame run) once the frames are done, the game quit or a
    // frame threw.
    bool frame();
    // After the last frame: the figures are taken and the store is committed. finish() calls it
    // too; a loop that waits for the store's storage calls it first.
    void endFrames();
    // Prints the JSON line; returns the exit code.
    int finish();

  private:
    Engine& engine_;
    const int64_t frames_;
    const int64_t warmup_;
    FrameTimeStats frameMicros_;
    FrameTimeStats pilotMicros_;
    MinuteMedians byMinute_;
    uint64_t allocsAtWarmup_ = 0;
    uint64_t objectsAtWarmup_ = 0;
    uint64_t measuredFrames_ = 0;
    uint64_t allocs_ = 0;
    double firstFrameMs_ = 0.0;
    int64_t ran_ = 0;
    bool ended_ = false;
    bool framesEnded_ = false;
    nlohmann::json fault_ = nullptr;
};

// The windowed run one frame at a time. runWindowed is frame(), holdPace() (the engine's target
// frame rate) and measureFrame() until frame() says the run is over, then finish(); a loop paced
// by the display (the page's animation frames) leaves holdPace() out.
class WindowedRun {
  public:
    WindowedRun(Engine& engine, const Options& options, WindowSystem& window);
    bool frame();
    void holdPace();
    // The next frame's time: the real time since the last frame began, clamped to 0.25 s.
    void measureFrame();
    int finish();

  private:
    using Clock = std::chrono::steady_clock;
    Engine& engine_;
    const Options& options_;
    WindowSystem& window_;
    const RenderSystem* renderer_;
    double frameSeconds_ = 1.0 / 60.0;
    Clock::time_point frameStart_;
    const Clock::time_point runStart_;
    bool awake_ = false;
    bool ended_ = false;
    double firstFrameMs_ = 0.0;
    int64_t ran_ = 0;
    int64_t drawCalls_ = 0;
    nlohmann::json fault_ = nullptr;
};

// Runs the frames the options ask for and prints one JSON line; returns the exit code.
int runHeadless(Engine& engine, const Options& options);
int runWindowed(Engine& engine, const Options& options);

}  // namespace kv::app

// Our side of tools/peer_bench.sh: one workload per process on our engine layer, timed by the
// frame clock, one line of figures on stdout.
//   peer_bench idle|physics|empty [--warm N] [--frames N]
// idle and physics print the median gap between frame starts over N frames after `warm` frames;
// empty runs one frame and prints when it ended (Unix microseconds) for the caller to subtract
// its launch time from.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/peer/ours/frame_clock.h"
#include "bench/peer/ours/scenes.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "peer_bench: %s\nusage: peer_bench idle|physics|empty [--warm N] [--frames N]\n",
                 why);
    return 2;
}

bool parseCount(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 10'000'000) return false;
    out = static_cast<int>(value);
    return true;
}

long long unixMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("which workload?");
    const std::string workload = argv[1];
    if (workload != "idle" && workload != "physics" && workload != "empty")
        return usage(("unknown workload '" + workload + "'").c_str());
    int warm = 750, frames = 1500;
    for (int i = 2; i < argc; i += 2) {
        int* target = std::strcmp(argv[i], "--warm") == 0     ? &warm
                      : std::strcmp(argv[i], "--frames") == 0 ? &frames
                                                              : nullptr;
        if (!target) return usage((std::string("unknown option '") + argv[i] + "'").c_str());
        if (i + 1 >= argc || !parseCount(argv[i + 1], *target))
            return usage((std::string(argv[i]) + " wants a count from 0 to 10000000").c_str());
    }

    kv::log::setConsoleEnabled(false);
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
    engine.time().setFixedDeltaTime(peer::kFrameSeconds);
    kv::PhysicsWorld::install(engine);
    peer::registerScenes(engine);
    const std::string scene = workload == "idle" ? "Idle" : workload == "physics" ? "Physics" : "Empty";
    if (!engine.loadSceneNow(scene)) return usage("scene did not load");

    if (workload == "empty") {
        engine.runFrame(peer::kFrameSeconds);
        std::printf("RESULT engine=ours workload=empty first_frame_end_unix_us=%lld\n", unixMicros());
        return 0;
    }
    peer::FrameClock clock(warm, frames);
    clock.tick();
    while (!clock.done()) {
        engine.runFrame(peer::kFrameSeconds);
        clock.tick();
    }
    std::printf("RESULT engine=ours workload=%s frames=%d median_us=%.3f %s\n", workload.c_str(), frames,
                clock.medianUs(), peer::checksum(engine, scene).c_str());
    return 0;
}

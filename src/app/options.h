// Command-line options of the kestrova binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kv::app {

struct Options {
    bool headless = false;
    std::string scene;    // empty: the launch scene
    int64_t frames = -1;  // -1: until quit (a headless run defaults to 600)
    uint64_t seed = 1;
    std::string prefsPath;  // empty: the default store file
    bool offline = false;
    bool autoplay = false;
    std::string ads = "fill";
    std::string consent =
        "required";           // the local consent service: required (until answered), not-required, error
    int deviceMemoryMb = -1;  // -1: the machine's real memory
    std::string screenshot;
    bool fpsLabel = false;
    std::string recordPath;
    std::string inputPath;
    std::string dataPath;  // empty: content/data beside the binary
    std::string gl;        // the window's OpenGL: "desktop" (3.3 core) or "es3"; empty: not given
    // The local date the device's clock gives (the day of the daily run and puzzle); 0 when not
    // given: a window's clock is the system's, a headless run's the day below, so a seed always
    // gives the same summary.
    int dateYear = 0, dateMonth = 0, dateDay = 0;
    std::optional<std::pair<int, int>> windowSize;  // --window WxH; empty: 1280x720
    // Windowed frames each advance the game by 1/60 s, as headless frames do, however long they took.
    bool fixedStep = false;
    // The run or the parking mode is the day's, as chosen on the hub (for one started with --scene).
    bool daily = false;
};

// The day of a headless run that names none.
inline constexpr int kHeadlessYear = 2027, kHeadlessMonth = 1, kHeadlessDay = 1;

// Parsed options, or the exit code to leave with (0 after --help / --version, 2 after an error,
// which has been printed as one line on stderr).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};

ParseResult parseOptions(int argc, char** argv);

}  // namespace kv::app

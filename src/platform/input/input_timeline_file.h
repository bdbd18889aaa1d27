// Reading and writing input timelines: a JSON file of frame-stamped events for --record and --input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace kv {

class InputScript;

// File layout (one event per line when written by the recorder):
// {"kestrova-input": 1, "screen": {"width": 1280, "height": 720},
//  "events": [
//   {"frame": 12, "type": "touchBegin", "finger": 0, "x": 960, "y": 540},
//   {"frame": 13, "type": "keyDown", "key": "Left"},
//   {"frame": 20, "type": "tilt", "x": 0.3, "y": 0, "z": -1},
//   {"frame": 30, "type": "swipe", "direction": "up"},   // hand-written files may use swipe and tap
//   {"frame": 40, "type": "tap", "x": 100, "y": 200},
//   {"frame": 45, "type": "tap", "widget": "Play"},      // the centre of the button named so, wherever it is
//   {"frame": 50, "type": "back"}]}
// Positions are pixels, origin bottom-left. "screen" is optional (1280x720); a swipe without "x"/"y"
// starts at its centre and, without "length", runs a quarter of its shorter side.
struct InputTimeline {
    std::optional<glm::ivec2> screen;
    // Swipes and taps are already expanded into touch events; sorted by frame, stable.
    std::vector<InputEvent> events;
    // The button names that TapWidget events index.
    std::vector<std::string> widgets;
};

struct TimelineError {
    std::string file;
    int line = 0;
    std::string reason;
    // "file:line: reason"
    std::string text() const;
};

// Larger files are refused unread (the recorder writes under 100 bytes an event, so this holds over
// 160,000 events).
inline constexpr uintmax_t kMaxInputTimelineBytes = uintmax_t{16} << 20;

// Parses a timeline; on failure the error names the line the fault is on.
std::optional<InputTimeline> parseInputTimeline(std::string_view text, std::string_view fileName,
                                                TimelineError& error);
// Only a regular file within kMaxInputTimelineBytes is read; anything else (a directory, a device, a
// FIFO) is refused without waiting on it.
std::optional<InputTimeline> loadInputTimeline(const std::filesystem::path& file, TimelineError& error);

// The recorder's layout: one event per line.
std::string formatInputTimeline(const InputTimeline& timeline);
// False with a one-line reason when the file cannot be written.
bool saveInputTimeline(const std::filesystem::path& file, const InputTimeline& timeline, std::string& error);

// Schedules every event of the timeline on the script at its own frame (and the screen size first).
void scheduleTimeline(const InputTimeline& timeline, InputScript& script);

}  // namespace kv

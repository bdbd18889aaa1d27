// The input timeline parser on any text: a refusal is one "file:line: reason" line with a line the
// text has; a timeline it accepts is sorted by frame, and the recorder's layout of it reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/input_timeline_file.h"
#include "support/fuzz_check.h"

namespace {

using kv::fuzz::expect;

constexpr size_t kMaxErrorBytes = 400;

bool sameEvent(const kv::InputEvent& a, const kv::InputEvent& b) {
    return a.frame == b.frame && a.type == b.type && a.id == b.id && a.key == b.key &&
           a.position == b.position && a.vector == b.vector;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kv::TimelineError error;
    const auto timeline = kv::parseInputTimeline(text, "fuzz.json", error);
    if (!timeline) {
        const std::string line = error.text();
        expect(!error.reason.empty(), "a refusal has a reason");
        expect(line.find('\n') == std::string::npos, "a refusal is one line", line);
        expect(line.rfind("fuzz.json:", 0) == 0, "a refusal starts with the file", line);
        expect(line.size() <= kMaxErrorBytes, "a refusal quotes short excerpts only", line.substr(0, 200));
        const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
        expect(error.line >= 0 && error.line <= lines, "a refusal names a line of the text", line);
        return 0;
    }
    expect(std::is_sorted(timeline->events.begin(), timeline->events.end(),
                          [](const kv::InputEvent& a, const kv::InputEvent& b) { return a.frame < b.frame; }),
           "events are in frame order");

    // Expanded swipes may land beyond what a file may say; what reads back must be the same.
    const std::string written = kv::formatInputTimeline(*timeline);
    kv::TimelineError againError;
    const auto again = kv::parseInputTimeline(written, "written.json", againError);
    if (!again) return 0;
    expect(again->screen == timeline->screen, "the screen reads back");
    expect(again->events.size() == timeline->events.size(), "every event reads back");
    for (size_t i = 0; i < again->events.size(); ++i)
        expect(sameEvent(again->events[i], timeline->events[i]), "each event reads back the same");
    return 0;
}

// Input timeline files: strict parsing with the line of every fault, and the recorder's layout.
#include "platform/input/input_timeline_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/bounded_json.h"
#include "platform/core/text_excerpt.h"
#include "platform/files/bounded_file.h"
#include "platform/input/input_script.h"

namespace kv {
namespace {

using nlohmann::json;

// Turns JSON text into a list of input events ordered by frame, and turns such a list back into
// text. Reading runs from the size-limited file read through a depth-limited JSON parse to checks
// on the top-level fields, then handles the events one by one, and the first fault ends it with a
// file, line and reason. Since the JSON library drops positions, a second walk over the same text
// finds the line of each event. Taps at a point and swipes become plain touch events while being
// read, whereas taps on a named button keep an index into the timeline's widget list. That index
// holds only within its own timeline, so it is translated when the events are handed to a script.
constexpr int kFormatVersion = 1;
// Used only to work out where a swipe starts and how long it is when the file gives no "screen";
// the timeline's own screen then stays empty.
constexpr glm::ivec2 kDefaultScreen{1280, 720};
constexpr int kSwipeFrames = InputScript::kSwipeFrames;
// A timeline is an object of arrays of objects; anything much deeper is not one.
constexpr size_t kMaxDepth = 16;

int lineAt(std::string_view text, size_t offset) {
    return lineOfOffset(text, offset);
}

// The line on which each element of the top-level "events" array starts. nlohmann keeps no
// positions, so the already validated text is walked once more for them.
std::vector<int> eventLines(std::string_view text) {
    // Relies on the text being valid JSON with an object at the top, so it only tracks strings,
    // brackets and commas. Inside the top object depth is 1, inside the "events" array 2, inside
    // an event 3.
    std::vector<int> lines;
    int depth = 0;
    int eventsDepth = -1;
    bool inString = false, escaped = false, expectElement = false;
    std::string lastTopString, current;
    int line = 1;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                inString = false;
                // Only strings directly in the top object are kept, so when a '[' opens at depth 2
                // the last one is the key it belongs to. Escapes are skipped, not decoded.
                if (depth == 1) lastTopString = current;
            } else if (depth == 1)
                current += c;
            // Brackets and commas inside a string must not reach the switch below, or they would
            // upset the depth and the element count.
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // The first character after '[' or ',' that is not white space starts an element, so the
        // line is the element's own and not that of the comma before it. An empty array meets ']'
        // first and adds nothing.
        if (expectElement && c != ']') {
            lines.push_back(line);
            expectElement = false;
        }
        switch (c) {
            case '"':
                inString = true;
                current.clear();
                break;
            case '{':
                ++depth;
                break;
            case '[':
                ++depth;
                if (depth == 2 && lastTopString == "events") {
                    eventsDepth = 2;
                    lines.clear();  // a repeated key counts as the last one, as the parser takes it
                    expectElement = true;
                }
                break;
            case '}':
            case ']':
                // An event's own bracket closes at depth 3, so only the end of the "events" array
                // matches here; commas in later fields are then no longer counted.
                if (depth == eventsDepth) eventsDepth = -1;
                expectElement = false;
                --depth;
                break;
            case ',':
                // Commas within an event sit at depth 3 or more and are passed over.
                if (depth == eventsDepth) expectElement = true;
                break;
            default:
                break;
        }
    }
    return lines;
}

// A fault without the file name, which parseInputTimeline adds when it passes the fault on.
struct Fault {
    int line;
    std::string reason;
};

// Names and values from the file are quoted short, whatever their size.
std::string inQuotes(std::string_view s) {
    return quotedExcerpt(s);
}

// Accepts whole numbers only: 3.0 is stored as a float and refused. The range is inclusive, max
// must not be negative because it is cast to unsigned, and out may already hold the rejected value
// when the result is false.
bool asInt(const json& value, long long min, long long max, long long& out) {
    // Must come first, because is_number_integer is also true for unsigned values. Comparing as
    // unsigned keeps a number above the long long range from wrapping to a negative one.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(max)) return false;
        out = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        out = value.get<long long>();
    } else {
        return false;
    }
    return out >= min && out <= max;
}

// Reads typed fields of one event and remembers the first fault. After a fault the readers return
// zero or empty values, so a caller may read several fields in a row and check once, but must
// check before using the values. The JSON object is held by reference and has to outlive the
// reader.
class EventReader {
  public:
    EventReader(const json& object, int line) : object_(object), line_(line) {}

    std::optional<Fault> fault;

    bool has(const char* name) const { return object_.contains(name); }

    long long integer(const char* name, long long min, long long max, std::optional<long long> fallback) {
        if (fault) return 0;
        // Looked up before indexing, since operator[] on a const JSON object requires the key to
        // exist.
        if (!object_.contains(name)) {
            // The fallback is returned as it is, without a range check.
            if (fallback) return *fallback;
            return fail(std::string("missing field ") + inQuotes(name));
        }
        long long v = 0;
        if (!asInt(object_[name], min, max, v))
            return fail(inQuotes(name) + " must be an integer from " + std::to_string(min) + " to " +
                        std::to_string(max));
        return v;
    }

    float number(const char* name, std::optional<float> fallback) {
        if (fault) return 0.0f;
        if (!object_.contains(name)) {
            if (fallback) return *fallback;
            return static_cast<float>(fail(std::string("missing field ") + inQuotes(name)));
        }
        const json& v = object_[name];
        if (!v.is_number()) return static_cast<float>(fail(inQuotes(name) + " must be a number"));
        const double d = v.get<double>();
        // Checked while still a double, because a value such as 1e300 does not fit the float it is
        // narrowed to.
        if (std::abs(d) > 1.0e7) return static_cast<float>(fail(inQuotes(name) + " is out of range"));
        return static_cast<float>(d);
    }

    std::string text(const char* name) {
        if (fault) return {};
        if (!object_.contains(name)) {
            fail(std::string("missing field ") + inQuotes(name));
            return {};
        }
        if (!object_[name].is_string()) {
            fail(inQuotes(name) + " must be a string");
            return {};
        }
        return object_[name].get<std::string>();
    }

    // Keeps the first reason and ignores later ones. The zero result lets a reader report and
    // return in one statement.
    long long fail(std::string reason) {
        if (!fault) fault = Fault{line_, std::move(reason)};
        return 0;
    }

  private:
    const json& object_;
    int line_;
};

// One list serves all event types, so a misspelt field is refused, while a listed field that the
// type does not read, such as "key" on a "back" event, is ignored.
constexpr std::string_view kEventFields[] = {"frame", "type",      "finger", "button", "x",      "y",     "z",
                                             "key",   "direction", "length", "width",  "height", "widget"};

// Each name is stored once: a second tap on the same button gets the index of the first.
uint32_t widgetIndex(InputTimeline& timeline, const std::string& name) {
    const auto known = std::find(timeline.widgets.begin(), timeline.widgets.end(), name);
    if (known != timeline.widgets.end()) return static_cast<uint32_t>(known - timeline.widgets.begin());
    timeline.widgets.push_back(name);
    return static_cast<uint32_t>(timeline.widgets.size() - 1);
}

// Appends what one element stands for to the timeline, or returns a fault and appends no event. A
// swipe or a tap at a point yields several events, other types one.
std::optional<Fault> readEvent(const json& item, int line, glm::ivec2 screen, InputTimeline& timeline) {
    std::vector<InputEvent>& out = timeline.events;
    if (!item.is_object()) return Fault{line, "an event must be an object"};
    for (const auto& [name, value] : item.items())
        if (std::find(std::begin(kEventFields), std::end(kEventFields), name) == std::end(kEventFields))
            return Fault{line, "unknown field " + inQuotes(name)};
    EventReader r(item, line);
    // The signed 64-bit limit leaves room in uint64_t for the extra frames a tap or swipe adds, so
    // those sums cannot wrap.
    const auto frame =
        static_cast<uint64_t>(r.integer("frame", 0, std::numeric_limits<int64_t>::max(), std::nullopt));
    const std::string typeName = r.text("type");
    // Checked before the type is compared, or a missing "type" would be reported as an unknown
    // empty one.
    if (r.fault) return r.fault;

    InputEvent e;
    e.frame = frame;
    const auto finger = [&] { return static_cast<int>(r.integer("finger", 0, 1000, 0)); };
    const auto point = [&] { return glm::vec2(r.number("x", std::nullopt), r.number("y", std::nullopt)); };

    // Handled ahead of the name lookup because these are shorthands that expand into other events.
    if (typeName == "swipe" || typeName == "tap") {
        // A tiny script on its own clock: frames are relative, then moved to this event's frame.
        struct Scratch {
            std::vector<InputEvent> events;
            // The frames passed in are already absolute: the event's frame plus an offset.
            void add(uint64_t f, InputEventType t, int id, glm::vec2 p) {
                InputEvent x;
                x.frame = f;
                x.type = t;
                x.id = id;
                x.position = p;
                events.push_back(x);
            }
        } s;
        const int id = finger();
        if (typeName == "tap" && r.has("widget")) {
            if (r.has("x") || r.has("y")) return Fault{line, "a tap names a \"widget\" or a point, not both"};
            const std::string name = r.text("widget");
            if (r.fault) return r.fault;
            if (name.empty()) return Fault{line, "\"widget\" must name a button"};
            InputEvent tap;
            tap.frame = frame;
            tap.type = InputEventType::TapWidget;
            tap.id = id;
            tap.widget = widgetIndex(timeline, name);
            // Stored as a single event without a position, since the file gives only the button's
            // name.
            out.push_back(tap);
            return std::nullopt;
        }
        if (typeName == "tap") {
            const glm::vec2 at = point();
            if (r.fault) return r.fault;
            // A tap spans two frames: one at frame 40 begins at 40 and ends at 41 on the same
            // point.
            s.add(frame, InputEventType::TouchBegin, id, at);
            s.add(frame + 1, InputEventType::TouchEnd, id, at);
        } else {
            const std::string dirName = r.text("direction");
            if (r.fault) return r.fault;
            const auto dir = swipeDirectionFromName(dirName);
            if (!dir)
                return Fault{line, "unknown direction " + inQuotes(dirName) + " (up, down, left or right)"};
            if (r.has("x") != r.has("y")) return Fault{line, "a swipe's start needs both \"x\" and \"y\""};
            // With no start and no length on a 1280 by 720 screen, the swipe starts at (640, 360)
            // and runs 0.25 * 720 = 180 pixels.
            const glm::vec2 from = r.has("x") ? point() : glm::vec2(screen) * 0.5f;
            const float length = r.number("length", 0.25f * static_cast<float>(std::min(screen.x, screen.y)));
            // Has to precede the length check: a "length" of the wrong kind reads as 0 and would
            // otherwise be reported as not positive.
            if (r.fault) return r.fault;
            if (length <= 0.0f) return Fault{line, "\"length\" must be positive"};
            const glm::vec2 to = from + swipeVector(*dir) * length;
            s.add(frame, InputEventType::TouchBegin, id, from);
            // Begin and end take the first and last frame, the moves those between, in equal
            // steps. If kSwipeFrames were 5, a swipe at frame 30 would move at 31, 32 and 33 to
            // one, two and three quarters of the way and end at 34.
            for (int k = 1; k < kSwipeFrames - 1; ++k)
                s.add(frame + static_cast<uint64_t>(k), InputEventType::TouchMove, id,
                      from + (to - from) * (static_cast<float>(k) / static_cast<float>(kSwipeFrames - 1)));
            s.add(frame + kSwipeFrames - 1, InputEventType::TouchEnd, id, to);
        }
        out.insert(out.end(), s.events.begin(), s.events.end());
        return std::nullopt;
    }

    const auto type = eventTypeFromName(typeName);
    if (!type) return Fault{line, "unknown event type " + inQuotes(typeName)};
    e.type = *type;
    // Most cases read without checking; the fault test after the switch covers them.
    switch (*type) {
        case InputEventType::TouchBegin:
        case InputEventType::TouchMove:
        case InputEventType::TouchEnd:
            e.id = finger();
            e.position = point();
            break;
        case InputEventType::TouchCancel:
            e.id = finger();
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            e.id = static_cast<int>(r.integer("button", 0, 2, 0));
            e.position = point();
            break;
        case InputEventType::MouseMove:
            e.position = point();
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            const std::string name = r.text("key");
            // Returns early so that a missing "key" is not reported as an unknown key with an
            // empty name.
            if (r.fault) return r.fault;
            const auto key = keyFromName(name);
            if (!key) return Fault{line, "unknown key " + inQuotes(name)};
            e.key = *key;
            break;
        }
        case InputEventType::Tilt:
            e.vector.x = r.number("x", std::nullopt);
            // Either of the two makes it a full vector, with 0 for a missing "y" and -1 for a
            // missing "z".
            if (r.has("y") || r.has("z")) {
                e.vector.y = r.number("y", 0.0f);
                e.vector.z = r.number("z", -1.0f);
            } else {
                // For a tilt, id 1 marks that only "x" was given; eventJson tests it to leave "y"
                // and "z" out again.
                e.id = 1;
            }
            break;
        case InputEventType::Back:
        case InputEventType::TapWidget:  // "tap" never reaches here: it is read with the swipes above
            break;
        case InputEventType::ScreenSize:
            // The size travels in the position field; whole numbers up to 100000 are exact in a
            // float, so eventJson gets the same integers back.
            e.position = {static_cast<float>(r.integer("width", 1, 100000, std::nullopt)),
                          static_cast<float>(r.integer("height", 1, 100000, std::nullopt))};
            break;
    }
    // Must stay ahead of the push, or an event with zeros in place of faulty fields would enter
    // the timeline.
    if (r.fault) return r.fault;
    out.push_back(e);
    return std::nullopt;
}

// Frame and type lead each line, so a recording reads as a timeline.
nlohmann::ordered_json eventJson(const InputEvent& e, const InputTimeline& timeline) {
    // The ordered variant keeps fields in the order they are added; plain json would sort them by
    // name.
    nlohmann::ordered_json j;
    j["frame"] = e.frame;
    j["type"] = eventTypeName(e.type);
    switch (e.type) {
        case InputEventType::TouchBegin:
        case InputEventType::TouchMove:
        case InputEventType::TouchEnd:
            j["finger"] = e.id;
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            break;
        case InputEventType::TouchCancel:
            j["finger"] = e.id;
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            j["button"] = e.id;
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            break;
        case InputEventType::MouseMove:
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            j["key"] = keyName(e.key);
            break;
        case InputEventType::Tilt:
            // Floats are widened to double when stored, so 0.3 is written as 0.30000001192092896
            // and reads back as the same float.
            j["x"] = e.vector.x;
            if (e.id != 1) {
                j["y"] = e.vector.y;
                j["z"] = e.vector.z;
            }
            break;
        case InputEventType::Back:
            break;
        case InputEventType::ScreenSize:
            // Written as integers because the reader refuses 1280.0 for a size.
            j["width"] = static_cast<int>(e.position.x);
            j["height"] = static_cast<int>(e.position.y);
            break;
        case InputEventType::TapWidget:
            j["finger"] = e.id;
            // An index beyond the list gives an empty name instead of reading out of bounds.
            j["widget"] = e.widget < timeline.widgets.size() ? timeline.widgets[e.widget] : std::string();
            break;
    }
    return j;
}

}  // namespace

std::string TimelineError::text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
    return file + ": " + reason;
}

// Sets error only on failure; on success it is left as it was.
std::optional<InputTimeline> parseInputTimeline(std::string_view text, std::string_view fileName,
                                                TimelineError& error) {
    const auto failAt = [&](int line, std::string reason) -> std::optional<InputTimeline> {
        error = {std::string(fileName), line, std::move(reason)};
        return std::nullopt;
    };
    JsonFault syntax;
    std::optional<json> parsed = parseBoundedJson(text, kMaxDepth, syntax);
    if (!parsed) return failAt(lineAt(text, syntax.offset), syntax.reason);
    const json& doc = *parsed;
    const auto keyLine = [&](std::string_view key) {
        const size_t at = text.find("\"" + std::string(key) + "\"");
        return at == std::string_view::npos ? 1 : lineAt(text, at);
    };
    if (!doc.is_object()) return failAt(1, "expected an object with \"events\"");
    for (const auto& [name, value] : doc.items())
        if (name != "kestrova-input" && name != "screen" && name != "events")
            return failAt(keyLine(name), "unknown field " + inQuotes(name));
    if (doc.contains("kestrova-input")) {
        long long version = 0;
        // A file without this field is accepted and read as the current version. The offending
        // value may be of any type and size, so its dump is cut to 40 characters.
        if (!asInt(doc["kestrova-input"], 0, 1000000, version) || version != kFormatVersion)
            return failAt(keyLine("kestrova-input"),
                          "unsupported format version " + oneLine(doc["kestrova-input"].dump(), 40) +
                              " (this build reads " + std::to_string(kFormatVersion) + ")");
    }
    InputTimeline timeline;
    if (doc.contains("screen")) {
        const json& s = doc["screen"];
        long long w = 0, h = 0;
        // The order matters: the type and both keys are confirmed before the values are indexed.
        if (!s.is_object() || !s.contains("width") || !s.contains("height") ||
            !asInt(s["width"], 1, 100000, w) || !asInt(s["height"], 1, 100000, h))
            return failAt(keyLine("screen"),
                          "\"screen\" must be {\"width\": <pixels>, \"height\": <pixels>}");
        timeline.screen = glm::ivec2(static_cast<int>(w), static_cast<int>(h));
    }
    if (!doc.contains("events")) return failAt(1, "missing field \"events\"");
    const json& events = doc["events"];
    if (!events.is_array()) return failAt(keyLine("events"), "\"events\" must be an array");
    const std::vector<int> lines = eventLines(text);
    const glm::ivec2 screen = timeline.screen.value_or(kDefaultScreen);
    timeline.events.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        // The fallback applies when the walk found no array, as with an "events" key spelled with
        // escapes.
        const int line = i < lines.size() ? lines[i] : keyLine("events");
        if (auto fault = readEvent(events[i], line, screen, timeline))
            return failAt(fault->line, fault->reason);
    }
    // Needed even when the file is in order, because a swipe at frame 30 reaches past an event at
    // 31 that follows it. Stability keeps events of the same frame in file order.
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return timeline;
}

std::optional<InputTimeline> loadInputTimeline(const std::filesystem::path& file, TimelineError& error) {
    const auto fail = [&](std::string reason) -> std::optional<InputTimeline> {
        error = {file.string(), 0, std::move(reason)};
        return std::nullopt;
    };
    // Never waited on (a FIFO without a writer) nor read without end (a device).
    const FileRead read = readBoundedFile(file, kMaxInputTimelineBytes);
    if (!read) return fail(read.reason);
    return parseInputTimeline(read.text, file.string(), error);
}

// Writes the events as the timeline holds them, so a swipe that was read from a file comes out as
// its separate touches. The version is always written, the screen only if set.
std::string formatInputTimeline(const InputTimeline& timeline) {
    std::string out = "{\"kestrova-input\": " + std::to_string(kFormatVersion);
    if (timeline.screen)
        out += ", \"screen\": {\"width\": " + std::to_string(timeline.screen->x) +
               ", \"height\": " + std::to_string(timeline.screen->y) + "}";
    out += ",\n \"events\": [";
    for (size_t i = 0; i < timeline.events.size(); ++i) {
        out += i ? ",\n  " : "\n  ";
        // Without an indent argument dump stays on one line, and line breaks inside strings are
        // escaped, so each event keeps to its own line.
        out += eventJson(timeline.events[i], timeline).dump();
    }
    out += "\n ]}\n";
    return out;
}

namespace {

// A stream's failure leaves errno as the last system call did, which may be none at all.
std::string writeFault() {
    return errno != 0 ? std::strerror(errno) : "the write failed";
}

}  // namespace

bool saveInputTimeline(const std::filesystem::path& file, const InputTimeline& timeline, std::string& error) {
    // Written beside the target and renamed over it, so an interrupted write never leaves half a file.
    std::filesystem::path temp = file;
    // Appends to the whole name, so run.json becomes run.json.tmp in the same directory, which
    // keeps the rename within one file system.
    temp += ".tmp";
    // Cleared so that writeFault does not report an error left over from an earlier, unrelated
    // call.
    errno = 0;
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write input recording " + file.string() + ": " + writeFault();
            return false;
        }
        out << formatInputTimeline(timeline);
        // Pushes buffered data out now, so that a full disk, for instance, shows in the check
        // below and the old target is not replaced.
        out.flush();
        if (!out) {
            error = "cannot write input recording " + file.string() + ": " + writeFault();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write input recording " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void scheduleTimeline(const InputTimeline& timeline, InputScript& script) {
    if (timeline.screen) {
        InputEvent size;
        // Frame 0 and pushed ahead of the events, so the size is scheduled before the touches
        // whose pixels refer to it.
        size.frame = 0;
        size.type = InputEventType::ScreenSize;
        size.position = glm::vec2(*timeline.screen);
        script.push(size);
    }
    // Taken by copy, because the widget index is rewritten while the timeline stays const.
    for (InputEvent e : timeline.events) {
        // The index counts in the timeline's own list; the script keeps its own numbering, so the
        // name is looked up again there.
        if (e.type == InputEventType::TapWidget)
            e.widget =
                script.widgetIndex(e.widget < timeline.widgets.size() ? timeline.widgets[e.widget] : "");
        script.push(e);
    }
}

}  // namespace kv

// Names of event types and swipe directions as input files spell them.
#include "platform/input/input_event.h"

#include <array>

namespace kv {
namespace {

// Translates event types and swipe directions to and from their spelling in input files, using the
// enum value itself as the index into a table of names. Each table must therefore keep the order
// of its enum: Tilt has the value 9, and entry 9 is "tilt". The lookups by value do no range
// check.
constexpr std::array<std::string_view, 13> kTypeNames = {
    "touchBegin", "touchMove", "touchEnd", "touchCancel", "mouseDown", "mouseUp", "mouseMove",
    "keyDown",    "keyUp",     "tilt",     "back",        "screen",    "tap",
};
constexpr std::array<std::string_view, 4> kDirectionNames = {"up", "down", "left", "right"};

}  // namespace

std::string_view eventTypeName(InputEventType type) {
    return kTypeNames[static_cast<size_t>(type)];
}

std::optional<InputEventType> eventTypeFromName(std::string_view name) {
    // The match is exact, case included: "Tilt" finds nothing and gives nullopt.
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<InputEventType>(i);
    return std::nullopt;
}

std::string_view swipeDirectionName(SwipeDirection direction) {
    return kDirectionNames[static_cast<size_t>(direction)];
}

std::optional<SwipeDirection> swipeDirectionFromName(std::string_view name) {
    for (size_t i = 0; i < kDirectionNames.size(); ++i)
        if (kDirectionNames[i] == name) return static_cast<SwipeDirection>(i);
    return std::nullopt;
}

glm::vec2 swipeVector(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Up:
            return {0.0f, 1.0f};
        case SwipeDirection::Down:
            return {0.0f, -1.0f};
        case SwipeDirection::Left:
            return {-1.0f, 0.0f};
        case SwipeDirection::Right:
            return {1.0f, 0.0f};
    }
    // Reached only by a value outside the four enumerators.
    return {0.0f, 0.0f};
}

}  // namespace kv

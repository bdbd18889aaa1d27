// One raw input event, stamped with the input frame it belongs to; scripts, files and SDL all end as these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/key.h"

namespace kv {

enum class InputEventType : uint8_t {
    TouchBegin,   // id = fingerId, position
    TouchMove,    // id = fingerId, position
    TouchEnd,     // id = fingerId, position
    TouchCancel,  // id = fingerId
    MouseDown,    // id = button (0 left, 1 right, 2 middle), position
    MouseUp,      // id = button, position
    MouseMove,    // position
    KeyDown,      // key
    KeyUp,        // key
    Tilt,         // vector = the accelerometer reading in g (x > 0 tilted right); id 1: only x is set
    Back,         // the back key went down
    ScreenSize,   // position = (width, height) in pixels
    TapWidget,    // id = fingerId, widget: a tap at the centre of the named button, wherever it is laid out
};

enum class SwipeDirection : uint8_t { Up, Down, Left, Right };

struct InputEvent {
    // Input frame: 0 is the first beginFrame of the InputSystem that applies the event.
    uint64_t frame = 0;
    InputEventType type = InputEventType::TouchBegin;
    int id = 0;
    Key key = Key::Unknown;
    // Pixels, origin bottom-left, +y up.
    glm::vec2 position{0.0f};
    glm::vec3 vector{0.0f};
    // TapWidget: the button's object name, as an index into the names of the script or timeline
    // that holds the event (an index keeps the event plain data).
    uint32_t widget = 0;
};

// "touchBegin", "mouseDown", "keyUp", "tilt", "back", "screen"... as the input files spell them.
std::string_view eventTypeName(InputEventType type);
std::optional<InputEventType> eventTypeFromName(std::string_view name);
// "up", "down", "left", "right".
std::string_view swipeDirectionName(SwipeDirection direction);
std::optional<SwipeDirection> swipeDirectionFromName(std::string_view name);
// Unit vector of a swipe on the screen (+y up): Up = (0, 1), Left = (-1, 0)...
glm::vec2 swipeVector(SwipeDirection direction);

}  // namespace kv

// Building the scripted timeline: every helper turns into plain frame-stamped events.
#include "platform/input/input_script.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/input/input_system.h"

namespace kv {

// Builds a queue of events sorted by frame from chained calls. Single-event helpers go through
// add(), which stamps the cursor's frame and hands the event to push(); they leave the cursor in
// place, so several can share a frame. Gestures move the cursor between their events and leave it
// just after the last one, so chained gestures follow one another. The owner supplies the next
// frame, below which nothing is queued.
InputScript::InputScript(const InputSystem& owner) : owner_(owner) {}

// The stored cursor can fall behind while the owner runs on, so it is clamped at each read: stored
// 5 with next frame 9 gives 9.
uint64_t InputScript::cursor() const {
    return std::max(cursor_, owner_.nextFrame());
}

InputScript& InputScript::at(uint64_t frame) {
    cursor_ = std::max(frame, owner_.nextFrame());
    return *this;
}

// Counts from the clamped cursor: stored 5, next frame 9, wait(3) gives 12, not 8.
InputScript& InputScript::wait(uint64_t frames) {
    cursor_ = cursor() + frames;
    return *this;
}

// The search starts at consumed_, so a new event never lands among those already consumed. With
// frames 3, 5, 5, 8 pending, a new 5 goes in just before the 8. The cursor does not move.
void InputScript::push(const InputEvent& event) {
    InputEvent e = event;
    e.frame = std::max(e.frame, owner_.nextFrame());
    // After every event of the same frame, so events of one frame keep the order they were pushed in.
    auto pos =
        std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(consumed_), events_.end(), e.frame,
                         [](uint64_t frame, const InputEvent& other) { return frame < other.frame; });
    events_.insert(pos, e);
}

InputScript& InputScript::add(InputEventType type, int id, glm::vec2 position, Key key, glm::vec3 vector) {
    InputEvent e;
    e.frame = cursor();
    e.type = type;
    e.id = id;
    e.key = key;
    e.position = position;
    e.vector = vector;
    push(e);
    return *this;
}

InputScript& InputScript::touchBegin(glm::vec2 position, int fingerId) {
    return add(InputEventType::TouchBegin, fingerId, position);
}
InputScript& InputScript::touchMove(glm::vec2 position, int fingerId) {
    return add(InputEventType::TouchMove, fingerId, position);
}
InputScript& InputScript::touchEnd(glm::vec2 position, int fingerId) {
    return add(InputEventType::TouchEnd, fingerId, position);
}
InputScript& InputScript::touchCancel(int fingerId) {
    return add(InputEventType::TouchCancel, fingerId);
}

// From frame 10 the touch begins at 10 and ends at 11, leaving the cursor at 12.
InputScript& InputScript::tap(glm::vec2 position, int fingerId) {
    const uint64_t start = cursor();
    touchBegin(position, fingerId);
    cursor_ = start + 1;
    touchEnd(position, fingerId);
    cursor_ = start + 2;
    return *this;
}

InputScript& InputScript::tapWidget(std::string_view objectName, int fingerId) {
    InputEvent e;
    e.frame = cursor();
    e.type = InputEventType::TapWidget;
    e.id = fingerId;
    e.widget = widgetIndex(objectName);
    push(e);
    cursor_ = e.frame + 2;  // the touch ends a frame after it begins, as tap()'s does
    return *this;
}

// A repeated name gets its earlier index. Names are only appended, so an index stored in an event
// stays valid.
uint32_t InputScript::widgetIndex(std::string_view objectName) {
    const auto known = std::find(widgetNames_.begin(), widgetNames_.end(), objectName);
    if (known != widgetNames_.end()) return static_cast<uint32_t>(known - widgetNames_.begin());
    widgetNames_.emplace_back(objectName);
    return static_cast<uint32_t>(widgetNames_.size() - 1);
}

std::string_view InputScript::widgetName(uint32_t index) const {
    return index < widgetNames_.size() ? std::string_view(widgetNames_[index]) : std::string_view();
}

// With 5 frames from frame 10, the touch begins at 10, moves at 11, 12 and 13 (a quarter, half and
// three quarters of the way), ends at 14 and leaves the cursor at 15. The minimum of 2 keeps begin
// and end on separate frames.
InputScript& InputScript::drag(glm::vec2 from, glm::vec2 to, int frames, int fingerId) {
    frames = std::max(frames, 2);
    const uint64_t start = cursor();
    touchBegin(from, fingerId);
    for (int k = 1; k < frames - 1; ++k) {
        cursor_ = start + static_cast<uint64_t>(k);
        touchMove(glm::mix(from, to, static_cast<float>(k) / static_cast<float>(frames - 1)), fingerId);
    }
    cursor_ = start + static_cast<uint64_t>(frames - 1);
    touchEnd(to, fingerId);
    cursor_ = start + static_cast<uint64_t>(frames);
    return *this;
}

// Starts at the screen's centre, with size and swipe length read from the owner at the time of the
// call.
InputScript& InputScript::swipe(SwipeDirection direction, int fingerId) {
    const glm::vec2 centre{owner_.screenWidth() * 0.5f, owner_.screenHeight() * 0.5f};
    return swipe(direction, centre, owner_.swipeLength(), fingerId);
}

InputScript& InputScript::swipe(SwipeDirection direction, glm::vec2 from, float lengthPixels, int fingerId) {
    return drag(from, from + swipeVector(direction) * lengthPixels, kSwipeFrames, fingerId);
}

InputScript& InputScript::mouseDown(glm::vec2 position, int button) {
    return add(InputEventType::MouseDown, button, position);
}
InputScript& InputScript::mouseUp(glm::vec2 position, int button) {
    return add(InputEventType::MouseUp, button, position);
}
InputScript& InputScript::mouseMove(glm::vec2 position) {
    return add(InputEventType::MouseMove, 0, position);
}

InputScript& InputScript::keyDown(Key key) {
    return add(InputEventType::KeyDown, 0, {}, key);
}
InputScript& InputScript::keyUp(Key key) {
    return add(InputEventType::KeyUp, 0, {}, key);
}

// Holding for 3 frames from frame 10 puts the key down at 10 and up at 13, with the cursor at 14.
// A hold below 1 counts as 1.
InputScript& InputScript::keyPress(Key key, int holdFrames) {
    holdFrames = std::max(holdFrames, 1);
    const uint64_t start = cursor();
    keyDown(key);
    cursor_ = start + static_cast<uint64_t>(holdFrames);
    keyUp(key);
    cursor_ = start + static_cast<uint64_t>(holdFrames) + 1;
    return *this;
}

// id 1 marks a tilt that sets x alone, so the other axes keep whatever the device last reported.
InputScript& InputScript::tilt(float x) {
    return add(InputEventType::Tilt, 1, {}, Key::Unknown, {x, 0.0f, 0.0f});
}
InputScript& InputScript::acceleration(glm::vec3 g) {
    return add(InputEventType::Tilt, 0, {}, Key::Unknown, g);
}
InputScript& InputScript::back() {
    return add(InputEventType::Back, 0);
}
InputScript& InputScript::screenSize(int width, int height) {
    return add(InputEventType::ScreenSize, 0, {static_cast<float>(width), static_cast<float>(height)});
}

// consumed_ is an offset into events_, so both are reset together. The widget names stay, and
// their indices with them.
void InputScript::clear() {
    events_.clear();
    consumed_ = 0;
    cursor_ = owner_.nextFrame();
}

}  // namespace kv

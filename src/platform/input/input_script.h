// A timeline of frame-stamped input events that tests, the autopilot and replays push into InputSystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/input_event.h"

namespace kv {

class InputSystem;

// Frames are InputSystem frames (0 = its first beginFrame). Every call schedules at the cursor,
// which is never earlier than the coming frame, so pushing at run time means "from the next frame on".
// Single events leave the cursor where it is; gestures (tap, drag, swipe, keyPress) move it past
// their last event, so consecutive gestures follow one another instead of overlapping.
class InputScript {
  public:
    // Frames a synthesised swipe lasts: Began, Moved, Moved, Ended.
    static constexpr int kSwipeFrames = 4;

    // Moves the cursor to an absolute frame (clamped to the coming frame).
    InputScript& at(uint64_t frame);
    // Moves the cursor on by a number of frames.
    InputScript& wait(uint64_t frames);
    // The frame the next call schedules at.
    uint64_t cursor() const;

    InputScript& touchBegin(glm::vec2 position, int fingerId = 0);
    InputScript& touchMove(glm::vec2 position, int fingerId = 0);
    InputScript& touchEnd(glm::vec2 position, int fingerId = 0);
    InputScript& touchCancel(int fingerId = 0);
    // Began at the cursor, Ended one frame later at the same point.
    InputScript& tap(glm::vec2 position, int fingerId = 0);
    // A tap at the centre of the front-most shown button whose object is named so, found in the frame
    // it begins (the widget layer answers); a tap whose button is not shown then is dropped and logged.
    InputScript& tapWidget(std::string_view objectName, int fingerId = 0);
    // Began at `from`, Moved on each of the next frames - 2 frames, Ended at `to`; frames >= 2.
    InputScript& drag(glm::vec2 from, glm::vec2 to, int frames = kSwipeFrames, int fingerId = 0);
    // A drag of InputSystem::swipeLength() pixels from the screen centre in the given direction.
    InputScript& swipe(SwipeDirection direction, int fingerId = 0);
    InputScript& swipe(SwipeDirection direction, glm::vec2 from, float lengthPixels, int fingerId = 0);

    InputScript& mouseDown(glm::vec2 position, int button = 0);
    InputScript& mouseUp(glm::vec2 position, int button = 0);
    InputScript& mouseMove(glm::vec2 position);

    InputScript& keyDown(Key key);
    InputScript& keyUp(Key key);
    // Down at the cursor, up holdFrames later (>= 1).
    InputScript& keyPress(Key key, int holdFrames = 1);

    // Accelerometer x in g (negative: tilted left); y and z keep their last values.
    InputScript& tilt(float x);
    InputScript& acceleration(glm::vec3 g);
    InputScript& back();
    InputScript& screenSize(int width, int height);

    // Schedules an event at its own frame (clamped to the coming frame); the cursor does not move.
    void push(const InputEvent& event);
    // The index a TapWidget event carries for this object name (the same name keeps its index).
    uint32_t widgetIndex(std::string_view objectName);
    // The object name behind a TapWidget event's index; empty for an index this script never gave.
    std::string_view widgetName(uint32_t index) const;

    // Events still waiting for their frame.
    size_t pending() const { return events_.size() - consumed_; }
    bool idle() const { return pending() == 0; }
    // Drops every waiting event and puts the cursor at the coming frame.
    void clear();

  private:
    friend class InputSystem;
    explicit InputScript(const InputSystem& owner);
    InputScript& add(InputEventType type, int id, glm::vec2 position = {}, Key key = Key::Unknown,
                     glm::vec3 vector = {});
    // Events due at or before `frame`, in frame order then push order; advances past them.
    template <typename Visit>
    void takeDue(uint64_t frame, Visit&& visit);

    const InputSystem& owner_;
    std::vector<InputEvent> events_;  // sorted by frame, stable; [0, consumed_) already applied
    size_t consumed_ = 0;
    uint64_t cursor_ = 0;
    std::vector<std::string> widgetNames_;
};

template <typename Visit>
void InputScript::takeDue(uint64_t frame, Visit&& visit) {
    while (consumed_ < events_.size() && events_[consumed_].frame <= frame) visit(events_[consumed_++]);
    if (consumed_ == events_.size()) {
        events_.clear();  // keeps capacity: no allocation once the timeline has been this long
        consumed_ = 0;
    } else if (consumed_ >= 64 && consumed_ * 2 >= events_.size()) {
        // A timeline that never runs dry (the autopilot keeps pushing) must not grow for ever.
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
}

}  // namespace kv

// One finger on the screen as game code sees it during a frame.
#pragma once

#include <glm/vec2.hpp>

namespace kv {

// Began: first frame of the touch. Moved / Stationary: it moved or not since the last frame.
// Ended / Canceled: its last frame; the touch is gone in the next frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Pixels with the origin at the bottom-left corner of the screen, +y up (as phone screens report).
    glm::vec2 position{0.0f};
    // Movement since the last frame, in pixels; zero on Began and Stationary.
    glm::vec2 deltaPosition{0.0f};
    // Where the touch began, in the same pixels.
    glm::vec2 startPosition{0.0f};
};

}  // namespace kv

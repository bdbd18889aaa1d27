// Immediate-mode labels for OnGUI code: drawn over every widget in the frame they were made.
#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "platform/ui/ui_types.h"

namespace kv::gui {

// GUI rectangles are screen pixels with the origin at the top-left and +Y down.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const Rect&) const = default;
};

struct Style {
    float fontSize = 13.0f;  // pixels; GUI labels do not scale with any canvas
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool wordWrap = false;
    bool richText = true;
};

// Queues `text` for drawing in `rect` this frame. Only the Repaint pass of OnGUI draws: in the
// Layout pass, outside OnGUI, or with no UI system it draws nothing and returns false. The text
// is copied, so a temporary buffer may be passed.
bool label(const Rect& rect, std::string_view text, const Style& style = {});

}  // namespace kv::gui

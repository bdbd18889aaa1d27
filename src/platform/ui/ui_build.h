// Small makers for building UI trees in code: a rect under a parent, a text on one.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "platform/ui/text.h"

namespace kv {
class GameObject;
}

namespace kv::ui {

// An object with a RectTransform under `parent`, anchored (anchor = pivot) at one point of it.
GameObject& makeRect(GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 position = {0, 0});

struct TextStyle {
    float fontSize = 24.0f;
    glm::vec4 color{1.0f};
    TextAnchor align = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = false;
};
// A rect as above holding a text of that style and value.
Text& makeText(GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
               glm::vec2 position, const TextStyle& style, std::string_view value = {});

}  // namespace kv::ui

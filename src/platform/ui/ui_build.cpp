/*
 * Creates child objects with their layout, and optionally a text widget, in one call. makeText
 * builds on makeRect, so the RectTransform is in place before the Text is added.
 */
#include "platform/ui/ui_build.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"

namespace kv::ui {

GameObject& makeRect(GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 position) {
    GameObject* object = parent.scene().createObject(std::string(name), &parent);
    // The anchor also becomes the pivot: anchor (1,1) with position (-10,-10) puts the top-right
    // corner 10 units inside the parent's.
    object->addComponent<RectTransform>()->anchorAt(anchor, size, position);
    return *object;
}

Text& makeText(GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
               glm::vec2 position, const TextStyle& style, std::string_view value) {
    auto* text = makeRect(parent, name, anchor, size, position).addComponent<Text>();
    text->fontSize = style.fontSize;
    text->color = style.color;
    text->alignment = style.align;
    text->fontStyle = style.bold ? FontStyle::Bold : FontStyle::Normal;
    text->wrap = style.wrap;
    text->setText(value);
    return *text;
}

}  // namespace kv::ui

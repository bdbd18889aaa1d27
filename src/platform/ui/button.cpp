/*
 * Works out which graphic a button tints and in which colour, from its settings and press count.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace kv {

Image* Button::image() const {
    return gameObject().getComponent<Image>();
}

Graphic* Button::tintedGraphic() const {
    if (Graphic* target = targetGraphic.get()) return target;
    return gameObject().getComponent<Image>();
}

glm::vec4 Button::currentTint() const {
    // Tested first, so a held button that stops being interactable shows the disabled colour.
    if (!interactable) return colors.disabled;
    if (pressCount_ > 0) return colors.pressed;
    return colors.normal;
}

}  // namespace kv

// A clickable widget: runs its click handlers when a press and release both land on it.
#pragma once

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/ui_event.h"

namespace kv {

class Graphic;
class Image;

struct ColorBlock {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Clicks reach the Button on the front-most widget under the pointer or on its nearest ancestor
// with an enabled Button. A button that is not interactable swallows the click: what lies behind
// it is never pressed through it. A disabled Button component is passed over as if absent.
class Button final : public Component {
  public:
    bool interactable = true;
    UiEvent onClick;
    ColorBlock colors{};
    // The graphic that shows the press tint; the Image on the same object when unset.
    Ref<Graphic> targetGraphic;

    // The Image on this object (its look, e.g. for toggles that swap sprites); nullptr when none.
    Image* image() const;
    // Graphic tinted by the button's state.
    Graphic* tintedGraphic() const;
    // Held by a pointer that went down on it.
    bool isPressed() const { return pressCount_ > 0; }
    // Current tint multiplier for tintedGraphic().
    glm::vec4 currentTint() const;
    // Runs the click handlers as if the button had been pressed and released (even when not
    // interactable: code that clicks on purpose decides for itself).
    void click() { onClick.invoke(); }

    void OnDisable() override { pressCount_ = 0; }

  private:
    friend class UiSystem;
    int pressCount_ = 0;
};

}  // namespace kv

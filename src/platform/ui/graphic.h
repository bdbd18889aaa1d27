// Base of the widgets that draw something (Image, Text): colour and whether pointers hit it.
#pragma once

#include <glm/vec4.hpp>

#include "platform/core/component.h"

struct ImDrawList;

namespace kv {

class RectTransform;

struct DrawContext {
    ImDrawList* list = nullptr;
    float screenHeight = 0.0f;   // to flip +Y-up screen pixels into the draw list's +Y-down
    float canvasScale = 1.0f;    // pixels per canvas unit
    glm::vec4 tint{1, 1, 1, 1};  // button state tint, multiplied with the colour
};

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Off: drawn but transparent to pointers (decorations over buttons).
    bool raycastTarget = true;

    // Appends this widget's geometry; called by the UI system only while a draw list is open.
    virtual void draw(const RectTransform& rect, const DrawContext& context) = 0;

  private:
    friend class UiSystem;
    glm::vec4 stateTint_{1.0f, 1.0f, 1.0f, 1.0f};  // set by a Button for the draw pass only
};

}  // namespace kv

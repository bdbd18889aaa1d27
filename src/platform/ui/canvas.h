// The root of a widget tree: maps a reference resolution onto the screen and orders trees by sortingOrder.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace kv {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Widgets (objects with a RectTransform) below a Canvas object are laid out, drawn and hit-tested;
// elsewhere they are inert. A Canvas nested under another Canvas is just part of the outer tree.
class Canvas final : public Component {
  public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // Size the layout is authored for; the canvas is this size in canvas units on a matching screen.
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    // 0 scales to match the width, 1 the height; in between blends them logarithmically.
    float matchWidthOrHeight = 0.5f;
    // ConstantPixelSize: canvas units per pixel.
    float scaleFactor = 1.0f;
    // Higher draws later (on top) and is hit first; equal orders keep the order canvases were enabled.
    int sortingOrder = 0;

    // Pixels per canvas unit on a screen of the given size.
    float scaleFor(glm::vec2 screenPixels) const;
    // Canvas size in canvas units on a screen of the given size.
    glm::vec2 sizeFor(glm::vec2 screenPixels) const { return screenPixels / scaleFor(screenPixels); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kv

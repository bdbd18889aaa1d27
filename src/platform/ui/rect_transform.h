// Layout of one widget relative to its parent widget: anchors, pivot, anchored position and size delta.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_types.h"

namespace kv {

class Button;
class Graphic;

// Lives beside the object's Transform; the Transform still supplies the local rotation (about Z)
// and scale (X, Y), applied around the pivot, while anchoredPosition replaces its position.
// Coordinates are canvas units, +Y up; anchors are fractions of the parent rect, (0,0) bottom-left.
class RectTransform final : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    // Pivot offset from the anchor reference point.
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // Size added to the distance between the anchors (the plain size when the anchors coincide).
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Anchors at the corners of the parent with no margins: the widget fills its parent.
    void stretchToParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // Anchors and pivot at one point of the parent, with a fixed size.
    void anchorAt(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        anchorMin = anchorMax = pivot = anchor;
        sizeDelta = size;
        anchoredPosition = position;
    }

    // This widget's rect in its own space (before rotation and scale), given its parent's rect.
    UiRect computeRect(const UiRect& parent) const;

    // Results of the last layout pass (the UI system's, or the one a raycast runs).
    // Local rect in canvas units, and the matrix from this widget's space to screen pixels (+Y up).
    const UiRect& rect() const { return rect_; }
    const glm::mat3& localToScreen() const { return toScreen_; }
    // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
    void screenCorners(glm::vec2 out[4]) const;
    // Bounding box of the corners in screen pixels.
    UiRect screenBounds() const;
    // True when the screen point lies inside the (possibly rotated) rect.
    bool containsScreenPoint(glm::vec2 screen) const;

  private:
    friend class UiSystem;
    // The object's graphic and button as of its components' version, found once per change
    // instead of by every layout pass.
    uint32_t partsVersion_ = UINT32_MAX;
    Graphic* graphic_ = nullptr;
    Button* button_ = nullptr;
    UiRect rect_{};
    glm::mat3 toScreen_{1.0f};
    glm::mat3 fromScreen_{1.0f};
    bool invertible_ = true;
};

}  // namespace kv

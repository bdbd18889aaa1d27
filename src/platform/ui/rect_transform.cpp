/*
 * Places a widget inside its parent and answers screen-space questions about it. computeRect works
 * only from the public layout fields and the given parent rect, while the other methods read the
 * stored rect and matrices and so are as current as the last layout pass.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace kv {

UiRect RectTransform::computeRect(const UiRect& parent) const {
    const glm::vec2 anchorLow = parent.min() + anchorMin * parent.size();
    const glm::vec2 anchorHigh = parent.min() + anchorMax * parent.size();
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    // For a parent 200 wide at x 0, with anchors and pivot at 0.5, no offset and sizeDelta 100,
    // the pivot lands at 100 and the rect spans 50 to 150.
    const glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    const glm::vec2 low = pivotPoint - size * pivot;
    return {low.x, low.y, size.x, size.y};
}

void RectTransform::screenCorners(glm::vec2 out[4]) const {
    const glm::vec2 local[4] = {
        rect_.min(), {rect_.x + rect_.width, rect_.y}, rect_.max(), {rect_.x, rect_.y + rect_.height}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = toScreen_ * glm::vec3(local[i], 1.0f);
        out[i] = {p.x, p.y};
    }
}

UiRect RectTransform::screenBounds() const {
    glm::vec2 c[4];
    screenCorners(c);
    // Starting from a real corner, not zero, keeps the origin out of the box.
    glm::vec2 low = c[0], high = c[0];
    for (int i = 1; i < 4; ++i) {
        low = glm::min(low, c[i]);
        high = glm::max(high, c[i]);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    if (!invertible_) return false;  // scaled to nothing: no area to hit
    const glm::vec3 local = fromScreen_ * glm::vec3(screen, 1.0f);
    // A negative size (sizeDelta shrinking past the anchors) has no area either.
    if (rect_.width <= 0.0f || rect_.height <= 0.0f) return false;
    return rect_.contains({local.x, local.y});
}

}  // namespace kv

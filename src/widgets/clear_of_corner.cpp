#include "widgets/clear_of_corner.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace widgets {

namespace {
constexpr float kCanvasHeight = 720.0f;  // the canvases match the screen's height
}

glm::vec2 ClearOfCorner::placeFor(glm::vec2 home, glm::vec2 size, glm::vec2 canvas) const {
    // Work as if the box were in the top-right corner (+X toward it, +Y toward it), then turn back.
    const glm::vec2 side{corner.x < 0.5f ? -1.0f : 1.0f, corner.y < 0.5f ? -1.0f : 1.0f};
    const glm::vec2 at = home * side;
    const glm::vec2 half = size * 0.5f;
    const glm::vec2 limit = canvas * 0.5f - box - glm::vec2(margin);  // where the box's room begins
    const glm::vec2 reach = at + half;                                // the panel's edges toward it
    if (reach.x <= limit.x || reach.y <= limit.y) return home;
    // How far each way the panel must move, and how far it can before its far edge leaves the screen.
    const glm::vec2 needed = reach - limit;
    const glm::vec2 room = glm::max(at - half + canvas * 0.5f - glm::vec2(margin), glm::vec2(0.0f));
    glm::vec2 moved = at;
    if (needed.x <= room.x && (needed.y > room.y || needed.x <= needed.y))
        moved.x -= needed.x;
    else if (needed.y <= room.y)
        moved.y -= needed.y;
    else
        moved.x -= room.x;  // neither way clears it: as far from the box as the screen allows
    return moved * side;
}

void ClearOfCorner::place() {
    auto* rect = gameObject().getComponent<kv::RectTransform>();
    if (!rect) return;
    if (!home_) home_ = rect->anchoredPosition;
    const glm::vec2 canvas{kCanvasHeight * kv::Screen::aspect(), kCanvasHeight};
    const glm::vec2 at = placeFor(*home_, rect->sizeDelta, canvas);
    if (rect->anchoredPosition != at) rect->anchoredPosition = at;
}

}  // namespace widgets

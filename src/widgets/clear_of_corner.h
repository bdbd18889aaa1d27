// Keeps a centred panel clear of a box that stands in one corner of the screen while the panel is
// shown (an advert beside it): where the two would meet, the panel moves away from the corner,
// sideways or upright, whichever is the shorter way that keeps it on the screen.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace widgets {

class ClearOfCorner : public kv::Component {
  public:
    // The corner the box stands in, as an anchor: (1, 0) is the bottom-right.
    glm::vec2 corner{1.0f, 0.0f};
    // The box's size, and the room kept beside it and at the screen's edges, in units of the
    // 720-tall canvas.
    glm::vec2 box{300.0f, 250.0f};
    float margin = 8.0f;

    void OnEnable() override { place(); }
    // Every frame, so a window resized while the panel is up moves it too.
    void Update() override { place(); }

    // Where a panel of `size` whose own place is `home` (from the middle of a canvas of `canvas`
    // units) stands clear of the box: `home` when nothing is in the way.
    glm::vec2 placeFor(glm::vec2 home, glm::vec2 size, glm::vec2 canvas) const;

  private:
    void place();
    std::optional<glm::vec2> home_;  // where the panel stands when nothing is in its way
};

}  // namespace widgets

// Where the Showcase puts things: a grid wide enough for a landscape screen, and a camera pulled
// back just far enough to see all of it.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace kv {
class Camera;
}

namespace scenes {

struct ShowcaseGrid {
    int columns = 1;
    int rows = 1;
    float spacingX = 4.0f;
    float spacingZ = 5.0f;

    // Columns and rows for `count` cells, wider than deep to suit a 16:9 view from above.
    static ShowcaseGrid forCount(int count, float spacingX, float spacingZ);
    // Centre of cell i on the floor; row 0 is nearest the camera, the grid is centred on x = 0.
    glm::vec3 cell(int i) const;
    // Box around every cell, `height` tall.
    kv::Bounds bounds(float height) const;
};

// Looks at the centre of `box` from behind and above at `pitchDegrees`, from the nearest
// distance at which every corner of the box is in view.
void frameCamera(kv::Camera& camera, const kv::Bounds& box, float pitchDegrees);

}  // namespace scenes

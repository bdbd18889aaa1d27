// Showcase grid and camera framing.
#include "scenes/showcase_layout.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace scenes {

// Picks columns from the count, then enough rows to hold it: 10 items give ceil(sqrt(20)) = 5
// columns and 2 rows. A count below 1 is treated as 1, so columns is never zero for the divisions
// here and in cell().
ShowcaseGrid ShowcaseGrid::forCount(int count, float spacingX, float spacingZ) {
    ShowcaseGrid g;
    g.spacingX = spacingX;
    g.spacingZ = spacingZ;
    const int n = count < 1 ? 1 : count;
    // Rows recede and shrink with distance, so the grid gets about twice as many columns as rows.
    g.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n) * 2.0f)));
    g.rows = (n + g.columns - 1) / g.columns;
    return g;
}

// Fills row by row. Columns are centred on x = 0, while rows start at z = 0 and run towards +z.
glm::vec3 ShowcaseGrid::cell(int i) const {
    const int col = i % columns, row = i / columns;
    return {spacingX * (static_cast<float>(col) - static_cast<float>(columns - 1) * 0.5f), 0.0f,
            spacingZ * static_cast<float>(row)};
}

// Reaches half a spacing past the outer cell centres on each side.
kv::Bounds ShowcaseGrid::bounds(float height) const {
    const float halfX = spacingX * static_cast<float>(columns) * 0.5f;
    return kv::Bounds::fromMinMax({-halfX, 0.0f, -spacingZ * 0.5f},
                                  {halfX, height, spacingZ * (static_cast<float>(rows) - 0.5f)});
}

// Backs away from the box centre in 5% steps until all eight corners are in the frustum. If none
// fits, the camera stays at the last distance tried, under 2000.
void frameCamera(kv::Camera& camera, const kv::Bounds& box, float pitchDegrees) {
    const float pitch = glm::radians(pitchDegrees);
    const glm::vec3 back(0.0f, std::sin(pitch), -std::cos(pitch));
    kv::Transform& t = camera.transform();
    const glm::vec3 lo = box.min(), hi = box.max();
    for (float distance = 2.0f; distance < 2000.0f; distance *= 1.05f) {
        t.setPosition(box.center + back * distance);
        t.lookAt(box.center);
        const kv::Frustum f = camera.frustum();
        bool all = true;
        for (int c = 0; c < 8 && all; ++c)
            all = f.contains({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
        if (all) return;
    }
}

}  // namespace scenes

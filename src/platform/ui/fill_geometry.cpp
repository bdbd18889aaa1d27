#include "platform/ui/fill_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace kv {

UiRect linearFillRect(const UiRect& rect, FillMethod method, int origin, float amount) {
    const float t = std::clamp(amount, 0.0f, 1.0f);
    UiRect out = rect;
    if (method == FillMethod::Vertical) {
        out.height = rect.height * t;
        if (origin == kOriginTop) out.y = rect.y + rect.height - out.height;
    } else {
        out.width = rect.width * t;
        if (origin == kOriginRight) out.x = rect.x + rect.width - out.width;
    }
    return out;
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from the centre at `angle` (radians, +X = 0, counter-clockwise) leaves the rect. The
// angle is taken in the rect's normalised square, so corners sit at 45 degrees on any aspect ratio
// and a 12.5% fill always ends on a corner.
glm::vec2 edgePoint(const UiRect& r, float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    glm::vec2 unit = glm::vec2(0.5f) + d * k;
    unit = glm::clamp(unit, glm::vec2(0.0f), glm::vec2(1.0f));
    return {r.x + unit.x * r.width, r.y + unit.y * r.height};
}

}  // namespace

size_t radialFillPolygon(const UiRect& rect, int origin, float amount, bool clockwise, glm::vec2* out) {
    const float t = std::clamp(amount, 0.0f, 1.0f);
    if (t <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return 0;
    // Origins: bottom, right, top, left.
    static constexpr float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
    const float start = starts[std::clamp(origin, 0, 3)];
    // Clockwise on a +Y-up screen is the negative angular direction.
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = 2.0f * kPi * t;

    size_t n = 0;
    out[n++] = rect.center();
    out[n++] = edgePoint(rect, start);
    // Corners sit at odd multiples of 45 degrees; the start is on an edge midpoint, so the first
    // corner is 45 degrees away and the others follow every 90.
    for (float passed = 0.25f * kPi; passed < sweep - 1e-4f; passed += 0.5f * kPi)
        out[n++] = edgePoint(rect, start + dir * passed);
    out[n++] = edgePoint(rect, start + dir * sweep);
    return n;
}

}  // namespace kv

// The bend of the world shader, on the CPU: the same formula the GPU runs, for tests and for code
// that must know where a bent point appears (picking, labels over bent objects).
#pragma once

#include <glm/glm.hpp>

namespace kv {

// Depth ahead of the camera over which an offset of 1 moves a point by 1 unit.
inline constexpr float kCurveDistance = 100.0f;

// Bends a camera-space point (x right, y up, z ahead): it moves by qOffset.xy times the square of
// its depth over kCurveDistance. Points at or behind the camera stay put.
inline glm::vec3 bendViewPosition(const glm::vec3& view, const glm::vec2& qOffset) {
    const float ahead = view.z > 0.0f ? view.z / kCurveDistance : 0.0f;
    const float k = ahead * ahead;
    return {view.x + qOffset.x * k, view.y + qOffset.y * k, view.z};
}

// A world point as the world shader draws it through a camera's view matrix: back in world space.
glm::vec3 bendWorldPosition(const glm::vec3& world, const glm::mat4& view, const glm::vec2& qOffset);

}  // namespace kv

// Planes, frustums and rays in world space, for visibility tests and picking.
#pragma once

#include "platform/core/ray.h"

#include <array>

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace kv {

// Points p with dot(normal, p) + distance >= 0 are on the inner side.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    float signedDistance(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
};

// Six inward planes: left, right, bottom, top, near, far.
struct Frustum {
    std::array<Plane, 6> planes;

    // From a combined projection * view matrix whose clip space has z in -w..w.
    static Frustum fromMatrix(const glm::mat4& viewProjection);
    bool contains(const glm::vec3& p) const;
    // True unless the box lies wholly outside one plane (conservative: may be true near corners).
    bool intersects(const Bounds& box) const;
};

// Distance along the ray to the box, or a negative value when the ray misses it.
float intersectRay(const Ray& ray, const Bounds& box);

}  // namespace kv

// Frustum planes from a view-projection matrix (Gribb and Hartmann) and ray-box tests.
#include "platform/render/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

Frustum Frustum::fromMatrix(const glm::mat4& m) {
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w, and likewise for y and z; each bound becomes one plane,
    // such as r3 + r0 for x >= -w.
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(raw[i]);
        const float len = glm::length(n);
        // Unit normals make signedDistance a true distance; a zero normal is kept undivided.
        f.planes[i] = len > 0.0f ? Plane{n / len, raw[i].w / len} : Plane{n, raw[i].w};
    }
    return f;
}

bool Frustum::contains(const glm::vec3& p) const {
    for (const Plane& plane : planes)
        if (plane.signedDistance(p) < 0.0f) return false;
    return true;
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Plane& plane : planes) {
        // Half the box's width along the normal: normal (0.6, 0.8, 0) with extents (1, 2, 3)
        // reaches 0.6 + 1.6 = 2.2.
        const float reach = glm::dot(glm::abs(plane.normal), box.extents);
        if (plane.signedDistance(box.center) < -reach) return false;
    }
    return true;
}

float intersectRay(const Ray& ray, const Bounds& box) {
    const glm::vec3 lo = box.min(), hi = box.max();
    // Starting at 0 drops boxes behind the origin and returns 0 from inside one.
    float tNear = 0.0f, tFar = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        if (std::abs(ray.direction[a]) < 1e-12f) {
            // A ray parallel to this slab never crosses its faces, so it misses only if it starts
            // outside them.
            if (ray.origin[a] < lo[a] || ray.origin[a] > hi[a]) return -1.0f;
            continue;
        }
        float t0 = (lo[a] - ray.origin[a]) / ray.direction[a];
        float t1 = (hi[a] - ray.origin[a]) / ray.direction[a];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return -1.0f;
    }
    return tNear;
}

}  // namespace kv

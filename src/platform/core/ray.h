// A ray in world space, shared by picking (render) and ray tests (physics).
#pragma once

#include <glm/glm.hpp>

namespace kv {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length where a camera makes it; queries normalise it
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kv

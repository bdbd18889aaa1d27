// CPU copy of the world shader's bend.
#include "platform/render/curve.h"

namespace kv {

glm::vec3 bendWorldPosition(const glm::vec3& world, const glm::mat4& view, const glm::vec2& qOffset) {
    const glm::vec3 v = glm::vec3(view * glm::vec4(world, 1.0f));
    return glm::vec3(glm::inverse(view) * glm::vec4(bendViewPosition(v, qOffset), 1.0f));
}

}  // namespace kv

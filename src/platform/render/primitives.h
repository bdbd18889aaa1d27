// Plain shapes for tests, placeholders and debug views (the game's own models are made in content/).
#pragma once

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace kv::primitives {

// Box centred on the origin, flat normals, one colour.
MeshData box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
// Upward-facing rectangle in the XZ plane centred on the origin, split into cells x cells quads so
// that shaders that move vertices (the bend) have vertices to move.
MeshData plane(float width, float depth, int cells = 1, const glm::vec4& color = glm::vec4(1.0f));
// Rectangle in the XY plane facing -Z (towards a camera that looks along +Z).
MeshData quad(float width, float height, const glm::vec4& color = glm::vec4(1.0f));
// UV sphere with smooth normals.
MeshData sphere(float radius, int segments = 16, const glm::vec4& color = glm::vec4(1.0f));

}  // namespace kv::primitives

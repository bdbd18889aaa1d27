// Plain shapes, wound clockwise seen from outside so their faces point out.
#include "platform/render/primitives.h"

#include <cmath>

namespace kv::primitives {
namespace {

// Adds a face whose corners a, b, c, d run clockwise seen from outside (normal n).
void face(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec3& n, const glm::vec4& color) {
    // Taken before the pushes, so it is the index that corner a will get. Each face has four
    // vertices of its own, which keeps its normal flat.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, color, {0, 0}});
    m.vertices.push_back({b, n, color, {0, 1}});
    m.vertices.push_back({c, n, color, {1, 1}});
    m.vertices.push_back({d, n, color, {1, 0}});
    // Splits the face along a-c into a, b, c and a, c, d, both still clockwise. For a box's second
    // face base is 4, giving 4, 5, 6, 4, 6, 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

MeshData box(const glm::vec3& size, const glm::vec4& color) {
    MeshData m;
    // Corners are repeated for each face that meets there, so a box has 24 vertices and 36
    // indices.
    const glm::vec3 h = size * 0.5f;
    const float x = h.x, y = h.y, z = h.z;
    face(m, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, {0, 0, -1}, color);  // front (-Z)
    face(m, {x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, {0, 0, 1}, color);       // back (+Z)
    face(m, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, {-1, 0, 0}, color);  // left
    face(m, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0}, color);       // right
    face(m, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}, {0, 1, 0}, color);       // top
    face(m, {-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {0, -1, 0}, color);  // bottom
    return m;
}

MeshData plane(float width, float depth, int cells, const glm::vec4& color) {
    MeshData m;
    // Counts below 1 become one cell, which also keeps the divisions below from dividing by zero.
    const int n = cells < 1 ? 1 : cells;
    const float x0 = -width * 0.5f, z0 = -depth * 0.5f;
    // A width of 10 in 4 cells starts at x -5 and steps by 2.5 up to 5.
    const float dx = width / static_cast<float>(n), dz = depth / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float xa = x0 + dx * static_cast<float>(i), za = z0 + dz * static_cast<float>(j);
            // Going along +Z first and then +X is clockwise from above. Cells do not share
            // vertices, so 4 x 4 cells make 64.
            face(m, {xa, 0, za}, {xa, 0, za + dz}, {xa + dx, 0, za + dz}, {xa + dx, 0, za}, {0, 1, 0}, color);
        }
    return m;
}

MeshData quad(float width, float height, const glm::vec4& color) {
    MeshData m;
    const float x = width * 0.5f, y = height * 0.5f;
    face(m, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1}, color);
    return m;
}

MeshData sphere(float radius, int segments, const glm::vec4& color) {
    MeshData m;
    // At least 3 rings, and twice as many sectors because theta covers a full turn and phi half of
    // one. 16 segments give 17 x 33 = 561 vertices.
    const int rings = segments < 3 ? 3 : segments;
    const int sectors = rings * 2;
    const float pi = 3.14159265358979f;
    for (int r = 0; r <= rings; ++r) {
        const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        // The last column repeats the first one's positions with u at 1 instead of 0, so a texture
        // does not run backwards across the closing sector.
        for (int s = 0; s <= sectors; ++s) {
            const float theta = 2.0f * pi * static_cast<float>(s) / static_cast<float>(sectors);
            // A unit direction from the centre, used as the normal as it is and scaled by the
            // radius for the position.
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            m.vertices.push_back({n * radius,
                                  n,
                                  color,
                                  {static_cast<float>(s) / static_cast<float>(sectors),
                                   static_cast<float>(r) / static_cast<float>(rings)}});
        }
    }
    const auto stride = static_cast<uint32_t>(sectors + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(sectors); ++s) {
            // Corners a and d lie on ring r, b and c on the ring below. With 32 sectors the stride
            // is 33, so r 1, s 0 gives a 33, b 66, c 67, d 34. At the poles a ring shrinks to a
            // point, so one of the two triangles there has practically no area.
            const uint32_t a = r * stride + s, b = a + stride, c = b + 1, d = a + 1;
            // Theta runs from +X towards +Z, which seen from outside is anticlockwise in this
            // left-handed world, so the corners go a, d, c, b.
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
    return m;
}

}  // namespace kv::primitives

// Bounds arithmetic and mesh building helpers.
#include "platform/render/mesh_data.h"

#include <cmath>

namespace kv {

// Does the box arithmetic behind Bounds and the vertex and index work behind MeshData. A box is
// stored as centre and half-size, so overlap tests compare centre distances with half-sizes, while
// growing a box goes out to its corners and back through fromMinMax. Mesh methods change the
// vertex and index lists in place. recalculateNormals follows indices without checking them, so it
// needs a mesh whose indices validate would accept.
bool Bounds::contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes overlap when, on all three axes, their centres are no farther apart than the two
// half-sizes together. Touching counts: half-sizes 1 and 2 with centres 3 apart still intersect.
bool Bounds::intersects(const Bounds& o) const {
    const glm::vec3 d = glm::abs(o.center - center);
    const glm::vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

// The old box always stays inside, even a default one: adding (4, 0, 0) to it gives centre x 2 and
// half-size 2, reaching back to the origin.
void Bounds::encapsulate(const glm::vec3& p) {
    *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::encapsulate(const Bounds& o) {
    *this = fromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    // The extents of the turned box are the absolute rows of the linear part times the extents.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    // glm indexes by column first, so m[0][row] to m[2][row] walk along one row. A unit half-size
    // cube turned 45 degrees about Y gets an x half-size of about 0.707 + 0.707 = 1.414.
    for (int row = 0; row < 3; ++row)
        e[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
                 std::abs(m[2][row]) * extents.z;
    return {c, e};
}

Bounds MeshData::computeBounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    glm::vec3 lo = vertices.front().position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds::fromMinMax(lo, hi);
}

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    // Read before any vertex is added: with 4 vertices already here, the other mesh's index 2
    // becomes 6.
    const auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, where
    // the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the faces inside out; swapping two indices keeps them outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        v.normal = len > 0.0f ? n / len : v.normal;
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    // Stops before an incomplete last triangle, so 7 indices add two faces.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void MeshData::setColor(const glm::vec4& color) {
    for (Vertex& v : vertices) v.color = color;
}

void MeshData::recalculateNormals() {
    for (Vertex& v : vertices) v.normal = glm::vec3(0.0f);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // Unnormalised: its length is twice the face area, which weights the average.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n, b.normal += n, c.normal += n;
    }
    for (Vertex& v : vertices) {
        const float len = glm::length(v.normal);
        // A vertex that no face uses, or only faces without area, has a zero sum and gets straight
        // up instead of a division by zero.
        v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

const char* MeshData::validate() const {
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (uint32_t i : indices)
        if (i >= vertices.size()) return "an index names a vertex that does not exist";
    for (const Vertex& v : vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
            return "a vertex position is not a finite number";
    return "";
}

}  // namespace kv

// CPU-side mesh geometry (vertices and triangle indices) with bounds; needs no GL, so content code
// builds and tests meshes headless.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace kv {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  // multiplied by the material colour
    glm::vec2 uv{0.0f};
};

// Axis-aligned box by centre and half-size, like a phone engine's bounds.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds fromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const;
    bool intersects(const Bounds& other) const;
    // Grows the box so that it holds the point.
    void encapsulate(const glm::vec3& p);
    void encapsulate(const Bounds& other);
    // The box around this box after the affine transform m.
    Bounds transformed(const glm::mat4& m) const;
};

struct MeshData {
    std::vector<Vertex> vertices;
    // Triangles, three indices per face, CLOCKWISE seen from outside (the world is left-handed:
    // +X right, +Y up, +Z forward), so cross(b - a, c - a) points out of the surface.
    std::vector<uint32_t> indices;

    bool empty() const { return indices.empty(); }
    size_t triangleCount() const { return indices.size() / 3; }
    void clear() { vertices.clear(), indices.clear(); }
    // Box around every vertex position; empty box at the origin for a mesh without vertices.
    Bounds computeBounds() const;
    // Appends another mesh's triangles moved by the transform (normals turned with it).
    void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Sets every vertex colour.
    void setColor(const glm::vec4& color);
    // Recomputes per-vertex normals as the area-weighted average of the faces that use each vertex.
    void recalculateNormals();
    // Empty string when every index names a vertex and the index count is a multiple of 3;
    // otherwise what is wrong.
    const char* validate() const;
};

}  // namespace kv

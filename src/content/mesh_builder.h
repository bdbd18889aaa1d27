// Builds low-poly, flat-shaded meshes in code: primitives placed through a transform stack, one colour each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace content {

// How finely a builder makes its solids. The default is in full; coarser settings give a copy of
// the same model for the distance, where the parts they leave out would be under a pixel or two.
// Nothing else changes: every part that is built stands where it stood.
struct Detail {
    float minFeature = 0.0f;  // solids whose second-largest size is under this are left out,
                              // boxes thinner than it keep only their two broad faces, and bevels
                              // under it are built square
    int maxSides = 0;         // round solids get at most this many sides (0: as many as asked)
    int maxSphereDetail = 3;  // icospheres are split at most this often
};

// Builders made while one of these lives start with its detail (then the innermost one's), so a
// caller can build a coarser copy of any model without the model's code knowing. One thread's.
class DetailScope {
  public:
    explicit DetailScope(const Detail& detail);
    ~DetailScope();
    DetailScope(const DetailScope&) = delete;
    DetailScope& operator=(const DetailScope&) = delete;

  private:
    Detail previous_;
};

// Every primitive is emitted through the current matrix with the current colour. Triangles wind
// counter-clockwise seen from outside ((b-a)x(c-a) points out). Flat faces get one normal per face,
// which gives the faceted look; the `smooth` variants share normals around curved sides.
class MeshBuilder {
  public:
    MeshBuilder();

    // Colour of the primitives that follow (linear RGBA; the material colour multiplies it).
    void color(const glm::vec4& c) { color_ = c; }
    void color(const glm::vec3& c) { color_ = glm::vec4(c, 1.0f); }
    const glm::vec4& currentColor() const { return color_; }

    // Transform stack. push() saves the current matrix; pop() restores the last saved one.
    void push();
    void pop();
    void translate(const glm::vec3& t);
    // Degrees about an axis through the current origin.
    void rotate(float degrees, const glm::vec3& axis);
    void scale(const glm::vec3& s);
    const glm::mat4& matrix() const { return stack_.back(); }

    // Flat faces are split so that no quad side is longer than this (0: never split). Curved-world
    // shaders move vertices, not pixels, so long faces need vertices along their length to bend.
    void maxEdge(float length) { maxEdge_ = length; }

    // How finely solids are made from here on (see Detail); a new builder takes the DetailScope's.
    void detail(const Detail& d) { detail_ = d; }
    const Detail& detail() const { return detail_; }

    // Raw faces, in the local frame.
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // a-b-c-d counter-clockwise seen from outside; split along both directions by maxEdge.
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    // The same faces with their winding chosen so that they face `outward` (local frame).
    void triangleFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward);
    void quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec3& outward);
    // A planar convex polygon, counter-clockwise seen from outside.
    void polygon(const std::vector<glm::vec3>& points);

    // Axis-aligned box; a bevel > 0 chamfers every edge and corner by that much.
    void box(const glm::vec3& center, const glm::vec3& size, float bevel = 0.0f);
    // Box between two corners.
    void boxMinMax(const glm::vec3& min, const glm::vec3& max, float bevel = 0.0f);
    // Upright (+Y) cylinder or frustum standing on `base`; topRadius < 0 means the same as radius.
    void cylinder(const glm::vec3& base, float radius, float height, int sides, float topRadius = -1.0f,
                  bool smooth = false, bool capBottom = true, bool capTop = true);
    // Upright cone with its apex `height` above `base`.
    void cone(const glm::vec3& base, float radius, float height, int sides);
    // Icosphere: detail 0 = 20 faces, 1 = 80, 2 = 320. radii scale it into an ellipsoid.
    void sphere(const glm::vec3& center, const glm::vec3& radii, int detail, bool smooth = false);
    // Triangular prism: full height at -Z, nothing at +Z, so its slope rises towards -Z.
    void wedge(const glm::vec3& center, const glm::vec3& size);
    // Outline in the XY plane (a simple polygon, either winding) extruded from z0 to z1 (z0 < z1);
    // bevel > 0 insets the two caps and adds slanted rims.
    void extrude(const std::vector<glm::vec2>& outline, float z0, float z1, float bevel = 0.0f);
    // Profile of (radius, y) points from bottom to top revolved about +Y.
    void lathe(const std::vector<glm::vec2>& profile, int sides, bool smooth = false);
    // A tube of `sides` sides along a polyline (at least 2 points), with flat end caps.
    void tube(const std::vector<glm::vec3>& path, float radius, int sides, bool caps = true);
    // Upward-facing rectangle at height y (x0 < x1, z0 < z1), split by maxEdge.
    void floor(float x0, float z0, float x1, float z1, float y);
    // Copies a finished mesh in through the current matrix, keeping its own colours.
    void append(const kv::MeshData& mesh);

    size_t triangleCount() const { return data_.indices.size() / 3; }
    // The mesh so far; the builder is left empty.
    kv::MeshData take();

  private:
    uint32_t vertex(const glm::vec3& localPos, const glm::vec3& worldNormal, const glm::vec2& uv = {});
    void flatTriangleWorld(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    void flatQuadWorld(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    // Curved-surface quad with its own vertex normals; its winding is chosen from `outward`.
    void smoothQuadWorld(std::array<glm::vec3, 4> p, std::array<glm::vec3, 4> n, const glm::vec3& outward);
    glm::vec3 toWorld(const glm::vec3& p) const { return glm::vec3(matrix() * glm::vec4(p, 1.0f)); }
    glm::vec3 normalToWorld(const glm::vec3& n) const;
    // Whether a solid of this size in the local frame is under minFeature once placed.
    bool tooSmall(const glm::vec3& localSize) const;
    int sidesFor(int asked) const {
        return detail_.maxSides > 0 ? std::min(asked, std::max(detail_.maxSides, 3)) : asked;
    }

    kv::MeshData data_;
    std::vector<glm::mat4> stack_;
    glm::vec4 color_{1.0f};
    float maxEdge_ = 0.0f;
    Detail detail_;
};

// Simple polygon (counter-clockwise) to triangles by ear clipping; indices into `outline`.
std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& outline);

}  // namespace content

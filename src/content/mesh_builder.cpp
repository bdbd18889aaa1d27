/*
 * Turns simple solids into lists of coloured vertices and triangle indices, placing every point
 * through the top matrix of a transform stack. The solids work out their corners in the local
 * frame and mostly hand them to triangle() and quad(), which move them into the world and correct
 * the winding under mirroring matrices; smooth surfaces skip that step and write world-space
 * vertices with their own normals. Both routes end in the same vertex and index arrays, which grow
 * until take() hands them over. Matrix, colour, edge limit and detail are read when a primitive is
 * emitted, so they must be set before the call they are meant for.
 */
#include "content/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace content {
namespace {

constexpr float kPi = 3.14159265358979f;
// Faces smaller than this (in square units) are dropped: they add nothing visible and would
// give the renderer a normal of zero length.
constexpr float kMinArea2 = 1e-12f;

// The length of this cross product is twice the triangle's area, and callers compare its square
// with kMinArea2. The limit of 1e-12 thus means a length of 1e-6, or an area of 5e-7. The result
// is not normalised.
glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::cross(b - a, c - a);
}

}  // namespace

namespace {
// Holds the detail of the innermost living DetailScope on this thread, or the default when there
// is none. Each thread has its own copy, so a scope does not affect builders made on another
// thread.
thread_local Detail scopeDetail;
}  // namespace

// The old value is saved in the initialiser list, before the body overwrites it. Nested scopes
// therefore form a chain, which unwinds correctly as long as they are destroyed in reverse order
// of creation.
DetailScope::DetailScope(const Detail& detail) : previous_(scopeDetail) {
    scopeDetail = detail;
}
DetailScope::~DetailScope() {
    scopeDetail = previous_;
}

// The scope's detail is copied once, here, so a DetailScope opened or closed later does not change
// an existing builder. The identity matrix put on the stack is what lets matrix() read the top at
// any time.
MeshBuilder::MeshBuilder() : detail_(scopeDetail) {
    stack_.emplace_back(1.0f);
}

void MeshBuilder::push() {
    stack_.push_back(stack_.back());
}
void MeshBuilder::pop() {
    // The bottom matrix is never removed, so a pop() without a matching push() does nothing and
    // leaves the current matrix as it is.
    if (stack_.size() > 1) stack_.pop_back();
}
void MeshBuilder::translate(const glm::vec3& t) {
    // The new transform is multiplied on the right, so it acts in the frame set up so far and the
    // last call made is the first applied to a point. After translate then rotate, a solid turns
    // about the translated origin.
    stack_.back() = glm::translate(stack_.back(), t);
}
void MeshBuilder::rotate(float degrees, const glm::vec3& axis) {
    // The axis may have any length except zero, which cannot be normalised.
    stack_.back() = glm::rotate(stack_.back(), glm::radians(degrees), glm::normalize(axis));
}
void MeshBuilder::scale(const glm::vec3& s) {
    stack_.back() = glm::scale(stack_.back(), s);
}

glm::vec3 MeshBuilder::normalToWorld(const glm::vec3& n) const {
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. With a
    // scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised,
    // leaning away from the stretched axis.
    glm::vec3 w = glm::inverseTranspose(glm::mat3(matrix())) * n;
    const float len = glm::length(w);
    // A zero vector has no direction, so it becomes straight up rather than a division by zero.
    return len > 0.0f ? w / len : glm::vec3(0, 1, 0);
}

bool MeshBuilder::tooSmall(const glm::vec3& localSize) const {
    if (detail_.minFeature <= 0.0f) return false;
    const glm::mat3 m(matrix());
    // The length of each matrix column is the scale along that local axis, so the sizes compared
    // are those after placing.
    float s[3] = {std::abs(localSize.x) * glm::length(m[0]), std::abs(localSize.y) * glm::length(m[1]),
                  std::abs(localSize.z) * glm::length(m[2])};
    std::sort(s, s + 3);
    // The middle size decides, so thin rods go and broad slabs stay. With minFeature 0.1, a rod of
    // 0.05 x 3 x 0.05 has a middle size of 0.05 and is dropped, while a slab of 0.05 x 2 x 3 has 2
    // and is kept.
    return s[1] < detail_.minFeature;
}

// Expects a position and normal already in world space and stamps the current colour on them.
// Callers rely on consecutive calls giving consecutive indices, so they keep the first and add 1,
// 2 or 3.
uint32_t MeshBuilder::vertex(const glm::vec3& worldPos, const glm::vec3& worldNormal, const glm::vec2& uv) {
    kv::Vertex v;
    v.position = worldPos;
    v.normal = worldNormal;
    v.color = color_;
    v.uv = uv;
    data_.vertices.push_back(v);
    return static_cast<uint32_t>(data_.vertices.size() - 1);
}

void MeshBuilder::flatTriangleWorld(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = faceNormal(a, b, c);
    const float len2 = glm::dot(n, n);
    // Returning before any vertex is added means a dropped face leaves no orphans in the vertex
    // array.
    if (len2 < kMinArea2) return;
    const glm::vec3 unit = n / std::sqrt(len2);
    const uint32_t i = vertex(a, unit, {0, 0});
    vertex(b, unit, {1, 0});
    vertex(c, unit, {1, 1});
    data_.indices.insert(data_.indices.end(), {i, i + 1, i + 2});
}

void MeshBuilder::flatQuadWorld(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const glm::vec3& d) {
    // The quad is judged as its two halves, a-b-c and a-c-d, because either may collapse when
    // corners coincide, as at the tip of a cone. Then only the sound half is emitted.
    const glm::vec3 n1 = faceNormal(a, b, c);
    const glm::vec3 n2 = faceNormal(a, c, d);
    const bool t1 = glm::dot(n1, n1) >= kMinArea2;
    const bool t2 = glm::dot(n2, n2) >= kMinArea2;
    if (t1 && t2) {
        // One normal for both halves keeps a planar quad from showing its diagonal.
        glm::vec3 n = glm::cross(c - a, d - b);
        // The diagonals can give almost no cross product even when both halves have area, as in a
        // strongly folded quad; the first half's normal then serves for both.
        if (glm::dot(n, n) < kMinArea2) n = n1;
        n = glm::normalize(n);
        const uint32_t i = vertex(a, n, {0, 0});
        vertex(b, n, {1, 0});
        vertex(c, n, {1, 1});
        vertex(d, n, {0, 1});
        data_.indices.insert(data_.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    } else if (t1) {
        flatTriangleWorld(a, b, c);
    } else if (t2) {
        flatTriangleWorld(a, c, d);
    }
}

void MeshBuilder::smoothQuadWorld(std::array<glm::vec3, 4> p, std::array<glm::vec3, 4> n,
                                  const glm::vec3& outward) {
    // Exchanging corners 1 and 3 reverses the winding but keeps the 0-2 diagonal, and the normals
    // move with their corners. The test is made in world space against a world-space direction, so
    // mirroring matrices need no separate check here.
    if (glm::dot(glm::cross(p[2] - p[0], p[3] - p[1]), outward) < 0.0f)
        std::swap(p[1], p[3]), std::swap(n[1], n[3]);
    const bool t1 = glm::dot(faceNormal(p[0], p[1], p[2]), faceNormal(p[0], p[1], p[2])) >= kMinArea2;
    const bool t2 = glm::dot(faceNormal(p[0], p[2], p[3]), faceNormal(p[0], p[2], p[3])) >= kMinArea2;
    // All four vertices are written if at least one half has area, and only the indices of a
    // collapsed half are left out.
    if (!t1 && !t2) return;
    const uint32_t base = static_cast<uint32_t>(data_.vertices.size());
    for (int k = 0; k < 4; ++k) vertex(p[k], glm::normalize(n[k]));
    if (t1) data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
    if (t2) data_.indices.insert(data_.indices.end(), {base, base + 2, base + 3});
}

void MeshBuilder::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // A negative determinant means the matrix mirrors, which would turn the face inside out.
    // Exchanging two corners restores counter-clockwise order seen from outside.
    const bool mirrored = glm::determinant(glm::mat3(matrix())) < 0.0f;
    if (mirrored)
        flatTriangleWorld(toWorld(a), toWorld(c), toWorld(b));
    else
        flatTriangleWorld(toWorld(a), toWorld(b), toWorld(c));
}

void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    glm::vec3 wa = toWorld(a), wb = toWorld(b), wc = toWorld(c), wd = toWorld(d);
    // Swapped before the side lengths are measured, so nu and nv below belong to the corners
    // actually used.
    if (glm::determinant(glm::mat3(matrix())) < 0.0f) std::swap(wb, wd);
    int nu = 1, nv = 1;
    if (maxEdge_ > 0.0f) {
        const float lu = std::max(glm::length(wb - wa), glm::length(wc - wd));
        const float lv = std::max(glm::length(wd - wa), glm::length(wc - wb));
        // Sides are measured after placing, so maxEdge is in world units. A side of 10 with a
        // maxEdge of 4 gives ceil(2.5) = 3 pieces. The small subtraction stops rounding from
        // turning an exact 2 into 3, and the clamp allows at most 256 pieces each way.
        nu = std::clamp(static_cast<int>(std::ceil(lu / maxEdge_ - 1e-4f)), 1, 256);
        nv = std::clamp(static_cast<int>(std::ceil(lv / maxEdge_ - 1e-4f)), 1, 256);
    }
    if (nu == 1 && nv == 1) {
        flatQuadWorld(wa, wb, wc, wd);
        return;
    }
    // Blends the four corners, with u running from a to b and v from a to d. Neighbouring cells
    // evaluate the same grid point with the same arguments, so their shared corners match exactly.
    auto at = [&](int iu, int iv) {
        const float u = static_cast<float>(iu) / nu, v = static_cast<float>(iv) / nv;
        return glm::mix(glm::mix(wa, wb, u), glm::mix(wd, wc, u), v);
    };
    for (int iv = 0; iv < nv; ++iv)
        for (int iu = 0; iu < nu; ++iu)
            flatQuadWorld(at(iu, iv), at(iu + 1, iv), at(iu + 1, iv + 1), at(iu, iv + 1));
}

void MeshBuilder::triangleFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward) {
    // The test stays in the local frame, like `outward`; triangle() then deals with a mirroring
    // matrix by itself, so the two corrections do not get mixed.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
    triangle(a, b, c);
}

void MeshBuilder::quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec3& outward) {
    if (glm::dot(glm::cross(c - a, d - b), outward) < 0.0f) std::swap(b, d);
    quad(a, b, c, d);
}

void MeshBuilder::polygon(const std::vector<glm::vec3>& points) {
    // Makes a fan around the first point, giving two triangles fewer than there are points. A
    // polygon with a dent could get triangles outside its outline, hence the need for a convex
    // one. Fewer than three points give nothing.
    for (size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1]);
}

namespace {

// Emits a face whose winding is chosen from the direction it should face; procedural shapes
// then need no hand-checked vertex order.
template <typename Builder>
void orientedQuad(Builder& b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3,
                  const glm::vec3& outward) {
    // The cross product of the diagonals still has a direction when two neighbouring corners
    // coincide, so the facing test also works for quads that have shrunk to a triangle.
    const glm::vec3 n = glm::cross(p2 - p0, p3 - p1);
    if (glm::dot(n, outward) < 0.0f) std::swap(p1, p3);
    b.quad(p0, p1, p2, p3);
}

template <typename Builder>
void orientedTriangle(Builder& b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, const glm::vec3& outward) {
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), outward) < 0.0f) std::swap(p1, p2);
    b.triangle(p0, p1, p2);
}

}  // namespace

void MeshBuilder::box(const glm::vec3& center, const glm::vec3& size, float bevel) {
    if (tooSmall(size)) return;
    if (bevel < detail_.minFeature) bevel = 0.0f;
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // The bevel may take at most 95% of the smallest half size, so the main faces never shrink to
    // nothing. A box of 2 x 2 x 0.2 with a bevel of 0.5 has half sizes 1, 1 and 0.1, so b becomes
    // 0.095.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    const glm::vec3 in = h - glm::vec3(b);
    // A slab thinner than minFeature keeps only its two broad faces: its edges would be under it.
    int only = -1;
    if (detail_.minFeature > 0.0f) {
        const glm::mat3 m(matrix());
        const glm::vec3 placed =
            glm::abs(size) * glm::vec3(glm::length(m[0]), glm::length(m[1]), glm::length(m[2]));
        const int thinnest =
            placed.x <= placed.y && placed.x <= placed.z ? 0 : (placed.y <= placed.z ? 1 : 2);
        if (placed[thinnest] < detail_.minFeature) only = thinnest;
    }
    // Main faces.
    for (int axis = 0; axis < 3; ++axis) {
        if (only >= 0 && axis != only) continue;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 p[4];
            // The face lies at the full half size along its own axis but spans only the inset size
            // along the other two, leaving a border of width b for the chamfers. Without a bevel
            // the inset equals the half size and the faces meet.
            const float cu[4] = {-in[u], in[u], in[u], -in[u]};
            const float cv[4] = {-in[v], -in[v], in[v], in[v]};
            for (int k = 0; k < 4; ++k) {
                p[k][axis] = s * h[axis];
                p[k][u] = cu[k];
                p[k][v] = cv[k];
                p[k] += center;
            }
            glm::vec3 out(0.0f);
            out[axis] = s;
            orientedQuad(*this, p[0], p[1], p[2], p[3], out);
        }
    }
    if (b <= 0.0f) return;
    // Edge chamfers: one strip for every pair of axes and signs, running along the third axis.
    for (int a1 = 0; a1 < 3; ++a1) {
        // For a1 = 0 this gives a2 = 1 and run = 2: the four edges parallel to Z, one for each
        // pair of signs. The three values of a1 together cover all twelve edges.
        const int a2 = (a1 + 1) % 3, run = (a1 + 2) % 3;
        for (float s1 : {-1.0f, 1.0f})
            for (float s2 : {-1.0f, 1.0f}) {
                glm::vec3 p[4];
                for (int k = 0; k < 4; ++k) {
                    // Corners 0 and 1 lie on the border of the a1 face, 2 and 3 on that of the a2
                    // face; 0 and 3 share one end of the run. These are the same points the main
                    // faces use, so no gap opens.
                    const bool onFace1 = (k == 0 || k == 1);
                    p[k][a1] = s1 * (onFace1 ? h[a1] : in[a1]);
                    p[k][a2] = s2 * (onFace1 ? in[a2] : h[a2]);
                    p[k][run] = (k == 0 || k == 3) ? -in[run] : in[run];
                    p[k] += center;
                }
                glm::vec3 out(0.0f);
                out[a1] = s1;
                out[a2] = s2;
                orientedQuad(*this, p[0], p[1], p[2], p[3], out);
            }
    }
    // Corner triangles.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // The signs serve both to mirror one corner's three points into all eight corners
                // and as the outward direction. Each point is a corner of one main face, so the
                // triangle fills the hole left between three chamfers.
                const glm::vec3 s(sx, sy, sz);
                const glm::vec3 p0 = center + s * glm::vec3(h.x, in.y, in.z);
                const glm::vec3 p1 = center + s * glm::vec3(in.x, h.y, in.z);
                const glm::vec3 p2 = center + s * glm::vec3(in.x, in.y, h.z);
                orientedTriangle(*this, p0, p1, p2, s);
            }
}

void MeshBuilder::boxMinMax(const glm::vec3& min, const glm::vec3& max, float bevel) {
    // The corners may come in either order on each axis, because box() takes the absolute value of
    // the size.
    box((min + max) * 0.5f, max - min, bevel);
}

void MeshBuilder::cylinder(const glm::vec3& base, float radius, float height, int sides, float topRadius,
                           bool smooth, bool capBottom, bool capTop) {
    sides = sidesFor(std::max(sides, 3));
    const float rt = topRadius < 0.0f ? radius : topRadius;
    // The wider end counts, so a cone or funnel is measured by its full diameter when deciding
    // whether to leave it out.
    const float widest = 2.0f * std::max(radius, rt);
    if (tooSmall({widest, height, widest})) return;
    auto ring = [&](float r, float y, int i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / sides;
        return base + glm::vec3(r * std::cos(t), y, r * std::sin(t));
    };
    // The upward part of the side normal for each unit of its outward part. A bottom radius of 2,
    // a top of 1 and a height of 4 give 0.25, and (1, 0.25) is perpendicular to the wall's
    // direction (-1, 4). The minimum height avoids dividing by zero.
    const float slope = (radius - rt) / std::max(height, 1e-6f);
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 a = ring(radius, 0, i), b = ring(radius, 0, i + 1);
        const glm::vec3 c = ring(rt, height, i + 1), d = ring(rt, height, i);
        // Half a step round gives the middle of this side. The direction ignores the slope, as it
        // only has to tell outside from inside.
        const float tm = 2.0f * kPi * (i + 0.5f) / sides;
        const glm::vec3 out(std::cos(tm), 0.0f, std::sin(tm));
        if (!smooth) {
            orientedQuad(*this, a, b, c, d, out);
            continue;
        }
        // The normal depends only on the angle of the ring corner, so two neighbouring sides get
        // equal normals along their common edge and the shading runs on without a crease.
        auto nrm = [&](int k) {
            const float t = 2.0f * kPi * static_cast<float>(k) / sides;
            return normalToWorld(glm::normalize(glm::vec3(std::cos(t), slope, std::sin(t))));
        };
        smoothQuadWorld({toWorld(a), toWorld(b), toWorld(c), toWorld(d)},
                        {nrm(i), nrm(i + 1), nrm(i + 1), nrm(i)}, normalToWorld(out));
    }
    auto cap = [&](float r, float y, float facing) {
        // A pointed end has no disc to close.
        if (r <= 0.0f) return;
        std::vector<glm::vec3> pts;
        for (int i = 0; i < sides; ++i) pts.push_back(ring(r, y, i));
        const glm::vec3 centre = base + glm::vec3(0, y, 0);
        for (int i = 0; i < sides; ++i)
            orientedTriangle(*this, centre, pts[i], pts[(i + 1) % sides], glm::vec3(0, facing, 0));
    };
    if (capBottom) cap(radius, 0.0f, -1.0f);
    if (capTop) cap(rt, height, 1.0f);
}

void MeshBuilder::cone(const glm::vec3& base, float radius, float height, int sides) {
    // The explicit 0 makes a point at the top; leaving the argument out would pass -1 and give a
    // straight cylinder.
    cylinder(base, radius, height, sides, 0.0f);
}

void MeshBuilder::sphere(const glm::vec3& center, const glm::vec3& radii, int detail, bool smooth) {
    if (tooSmall(radii * 2.0f)) return;
    // The golden ratio places the twelve points below at the corners of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    // From here on v holds unit directions from the centre. Centre and radii are applied only when
    // faces are emitted, so the same values also yield the normals.
    for (auto& p : v) p = glm::normalize(p);
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each level turns every face into four: 20, 80, 320, then 1280 at the limit of 3. The detail
    // setting can lower the requested level but not raise it.
    for (int level = 0; level < std::clamp(std::min(detail, detail_.maxSphereDetail), 0, 3); ++level) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Ordering the pair makes edge a-b and edge b-a one key, so the two faces sharing an
            // edge get the same midpoint instead of two copies.
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            const int id = static_cast<int>(v.size() - 1);
            mid.emplace(key, id);
            return id;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& tri : f) {
            const int a = midpoint(tri[0], tri[1]), b = midpoint(tri[1], tri[2]),
                      c = midpoint(tri[2], tri[0]);
            // Three triangles keep one old corner each and the fourth joins the midpoints; all
            // four keep the winding of the face they replace.
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    const bool mirrored = glm::determinant(glm::mat3(matrix())) < 0.0f;
    for (const auto& tri : f) {
        const glm::vec3 p0 = center + v[tri[0]] * radii, p1 = center + v[tri[1]] * radii,
                        p2 = center + v[tri[2]] * radii;
        if (!smooth) {
            // The sum of the three unit directions points outward through the face, whatever its
            // size.
            orientedTriangle(*this, p0, p1, p2, v[tri[0]] + v[tri[1]] + v[tri[2]]);
            continue;
        }
        int i0 = tri[0], i1 = tri[1], i2 = tri[2];
        glm::vec3 q0 = p0, q1 = p1, q2 = p2;
        if (glm::dot(glm::cross(q1 - q0, q2 - q0), v[i0] + v[i1] + v[i2]) < 0.0f)
            std::swap(q1, q2), std::swap(i1, i2);
        // This path writes vertices itself instead of going through triangle(), so it has to undo
        // mirroring on its own, after the local winding has been settled above.
        if (mirrored) std::swap(q1, q2), std::swap(i1, i2);
        // On an ellipsoid the normal is the unit direction divided by the radii, not the direction
        // itself. With radii (2, 1, 1), direction (0.7, 0.7, 0) gives (0.35, 0.7, 0) before
        // normalising, tilted towards the short axis. The lower limit guards against a zero
        // radius.
        auto n = [&](int i) { return normalToWorld(v[i] / glm::max(radii, glm::vec3(1e-6f))); };
        const uint32_t k = vertex(toWorld(q0), n(i0));
        vertex(toWorld(q1), n(i1));
        vertex(toWorld(q2), n(i2));
        data_.indices.insert(data_.indices.end(), {k, k + 1, k + 2});
    }
}

void MeshBuilder::wedge(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    const glm::vec3 c = center;
    const glm::vec3 bl0 = c + glm::vec3(-h.x, -h.y, -h.z), br0 = c + glm::vec3(h.x, -h.y, -h.z);
    const glm::vec3 bl1 = c + glm::vec3(-h.x, -h.y, h.z), br1 = c + glm::vec3(h.x, -h.y, h.z);
    const glm::vec3 tl = c + glm::vec3(-h.x, h.y, -h.z), tr = c + glm::vec3(h.x, h.y, -h.z);
    orientedQuad(*this, bl0, br0, br1, bl1, {0, -1, 0});
    orientedQuad(*this, bl0, br0, tr, tl, {0, 0, -1});
    // The slope falls by 2 * h.y while running 2 * h.z forward, so (0, h.z, h.y) is perpendicular
    // to it and points up and forward.
    orientedQuad(*this, tl, tr, br1, bl1, {0, h.z, h.y});
    orientedTriangle(*this, bl0, bl1, tl, {-1, 0, 0});
    orientedTriangle(*this, br0, br1, tr, {1, 0, 0});
}

// Repeatedly cuts off a corner whose triangle holds no other corner. A simple outline of n corners
// ends as n - 2 triangles. For a unit square listed from the origin, corner 0 goes first as (3, 0,
// 1), and 1, 2, 3 remain as the last triangle.
std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& outline) {
    std::vector<uint32_t> out;
    const size_t n = outline.size();
    if (n < 3) return out;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    // Twice the signed area of a-b-c: positive for a left turn, which is a convex corner when the
    // outline runs counter-clockwise.
    auto cross2 = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                           ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat: not an ear
            bool inside = false;
            for (uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                const glm::vec2 p = outline[j];
                // A point exactly on the border counts as inside, so an ear that merely touches
                // another corner is not cut either.
                if (cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Only the tip leaves the list; its two neighbours become adjacent and are examined
            // again in the next pass, which starts from the front.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon; keep what is sound
    }
    // After an early stop more than three indices are left, so nothing is added here and the
    // result covers only part of the outline.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

void MeshBuilder::extrude(const std::vector<glm::vec2>& given, float z0, float z1, float bevel) {
    const size_t n = given.size();
    if (n < 3 || z1 <= z0) return;
    glm::vec2 lo = given[0], hi = given[0];
    for (const glm::vec2& p : given) lo = glm::min(lo, p), hi = glm::max(hi, p);
    if (tooSmall({hi - lo, z1 - z0})) return;
    if (bevel < detail_.minFeature) bevel = 0.0f;
    // Either winding is accepted: a clockwise outline is turned round.
    float area2 = 0.0f;
    // The shoelace sum gives twice the signed area, negative for a clockwise outline. The order
    // matters below: triangulate(), the outward normals and the side walls all expect
    // counter-clockwise.
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 p = given[i], q = given[(i + 1) % n];
        area2 += p.x * q.y - q.x * p.y;
    }
    std::vector<glm::vec2> outline = given;
    if (area2 < 0.0f) std::reverse(outline.begin(), outline.end());
    // Both rims together take at most 90% of the depth, so some straight wall remains. For a depth
    // of 1 and a bevel of 0.5, b is 0.45 and the wall runs from 0.45 to 0.55.
    const float b = std::clamp(bevel, 0.0f, (z1 - z0) * 0.45f);
    std::vector<glm::vec2> inset = outline;
    if (b > 0.0f) {
        for (size_t i = 0; i < n; ++i) {
            const glm::vec2 p = outline[(i + n - 1) % n], c = outline[i], q = outline[(i + 1) % n];
            // Neighbouring outline points must differ when there is a bevel, since an edge of zero
            // length has no direction.
            const glm::vec2 e1 = glm::normalize(c - p), e2 = glm::normalize(q - c);
            const glm::vec2 n1(e1.y, -e1.x), n2(e2.y, -e2.x);  // outward normals of a CCW outline
            // Dividing by 1 + n1.n2 moves both adjoining edges in by exactly b. At a square corner
            // the dot product is 0, so the corner moves by b along each normal; on a straight run
            // it is 1 and the two equal normals average out. The floor of 0.25 limits how far a
            // very sharp corner can travel.
            const float denom = std::max(1.0f + glm::dot(n1, n2), 0.25f);
            inset[i] = c - (n1 + n2) / denom * b;
        }
    }
    // Triangulated once from the full outline. Inset point i belongs to outline point i, so the
    // same indices serve both caps.
    const auto tris = triangulate(outline);
    auto cap = [&](const std::vector<glm::vec2>& ring, float z, bool front) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const glm::vec3 a(ring[tris[t]], z), bb(ring[tris[t + 1]], z), c(ring[tris[t + 2]], z);
            if (front)
                triangle(a, bb, c);
            else
                triangle(a, c, bb);
        }
    };
    cap(inset, z1, true);
    cap(inset, z0, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec2 pi = outline[i], pj = outline[j];
        // With a counter-clockwise outline, going from i to j and then up in z faces outward, so
        // no orientation test is needed. The rims below follow the same order.
        quad({pi, z0 + b}, {pj, z0 + b}, {pj, z1 - b}, {pi, z1 - b});
        if (b > 0.0f) {
            quad({pi, z1 - b}, {pj, z1 - b}, {inset[j], z1}, {inset[i], z1});
            quad({inset[i], z0}, {inset[j], z0}, {pj, z0 + b}, {pi, z0 + b});
        }
    }
}

void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int sides, bool smooth) {
    sides = sidesFor(std::max(sides, 3));
    if (profile.empty()) return;
    float widest = 0.0f, low = profile[0].y, high = profile[0].y;
    for (const glm::vec2& p : profile)
        widest = std::max(widest, std::abs(p.x)), low = std::min(low, p.y), high = std::max(high, p.y);
    // Measured as a whole solid, so a single thin segment of a larger profile is not left out.
    // Ends of the profile that stop short of the axis stay open, as no caps are made.
    if (tooSmall({2.0f * widest, high - low, 2.0f * widest})) return;
    auto at = [&](const glm::vec2& rp, int i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / sides;
        return glm::vec3(rp.x * std::cos(t), rp.y, rp.x * std::sin(t));
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 p = profile[k], q = profile[k + 1];
        const glm::vec2 d = q - p;
        if (glm::length(d) < 1e-7f) continue;
        // The outside lies to the right of the profile's direction, which is why points must run
        // from bottom to top. Going straight up gives (1, 0), away from the axis; going inward
        // along the top, from (1, 1) to (0, 1), gives (0, 1), upward.
        const glm::vec2 nrp = glm::normalize(glm::vec2(d.y, -d.x));  // (radial, up) of the outside
        for (int i = 0; i < sides; ++i) {
            const glm::vec3 a = at(p, i), b = at(p, i + 1), c = at(q, i + 1), e = at(q, i);
            const float tm = 2.0f * kPi * (i + 0.5f) / sides;
            const glm::vec3 out = nrp.x * glm::vec3(std::cos(tm), 0, std::sin(tm)) + glm::vec3(0, nrp.y, 0);
            if (!smooth) {
                orientedQuad(*this, a, b, c, e, out);
                continue;
            }
            // These normals vary around the axis but stay the same along one profile segment, so
            // the sides look round while a bend in the profile keeps a visible edge.
            auto nrm = [&](int ii) {
                const float t = 2.0f * kPi * static_cast<float>(ii) / sides;
                return normalToWorld(nrp.x * glm::vec3(std::cos(t), 0, std::sin(t)) + glm::vec3(0, nrp.y, 0));
            };
            smoothQuadWorld({toWorld(a), toWorld(b), toWorld(c), toWorld(e)},
                            {nrm(i), nrm(i + 1), nrm(i + 1), nrm(i)}, normalToWorld(out));
        }
    }
}

void MeshBuilder::tube(const std::vector<glm::vec3>& path, float radius, int sides, bool caps) {
    if (path.size() < 2) return;
    sides = sidesFor(std::max(sides, 3));
    const size_t n = path.size();
    // Thin as its ring, however long its path.
    if (tooSmall({2.0f * radius, 2.0f * radius, 2.0f * radius})) return;
    std::vector<glm::vec3> tangent(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction from the previous point to the next, so the ring at a
        // bend is shared by both segments; the ends use their single neighbour. The two points
        // used must differ, or there is no direction to normalise.
        const glm::vec3 prev = path[i > 0 ? i - 1 : i], next = path[i + 1 < n ? i + 1 : i];
        tangent[i] = glm::normalize(next - prev);
    }
    // Parallel-transported frames keep the rings from twisting along the path.
    glm::vec3 side = std::abs(tangent[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    std::vector<std::vector<glm::vec3>> rings(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 u = glm::normalize(glm::cross(tangent[i], side));
        // w is the previous side vector made perpendicular to the new tangent. Storing it back in
        // `side` passes the frame on to the next ring, so the rings must be built in path order.
        glm::vec3 w = glm::cross(u, tangent[i]);
        side = w;
        for (int s = 0; s < sides; ++s) {
            const float t = 2.0f * kPi * static_cast<float>(s) / sides;
            rings[i].push_back(path[i] + radius * (std::cos(t) * u + std::sin(t) * w));
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) {
            const int s1 = (s + 1) % sides;
            const glm::vec3 mid = (path[i] + path[i + 1]) * 0.5f;
            const glm::vec3 a = rings[i][s], b = rings[i][s1], c = rings[i + 1][s1], d = rings[i + 1][s];
            // The direction from the middle of the segment to the centre of the face points away
            // from the tube's axis, which settles the winding however the path turns.
            orientedQuad(*this, a, b, c, d, (a + b + c + d) * 0.25f - mid);
        }
    if (!caps) return;
    for (int end = 0; end < 2; ++end) {
        const size_t i = end == 0 ? 0 : n - 1;
        // The first tangent points into the tube and the last one out of it, so only the first is
        // negated.
        const glm::vec3 out = end == 0 ? -tangent[0] : tangent[n - 1];
        for (int s = 0; s < sides; ++s)
            orientedTriangle(*this, path[i], rings[i][s], rings[i][(s + 1) % sides], out);
    }
}

void MeshBuilder::floor(float x0, float z0, float x1, float z1, float y) {
    // Going along +Z before +X makes the face point up. Reversing just one of the two ranges would
    // turn it face down.
    quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

void MeshBuilder::append(const kv::MeshData& mesh) {
    // Taken before any vertex is copied, so that the mesh's own indices can be shifted past those
    // already here: with 100 vertices present, its index 2 becomes 102.
    const uint32_t base = static_cast<uint32_t>(data_.vertices.size());
    const bool mirrored = glm::determinant(glm::mat3(matrix())) < 0.0f;
    for (const kv::Vertex& v : mesh.vertices) {
        kv::Vertex w = v;
        w.position = toWorld(v.position);
        w.normal = normalToWorld(v.normal);
        data_.vertices.push_back(w);
    }
    // Triangles are copied one for one, so neither maxEdge nor the detail setting applies to an
    // appended mesh. Leftover indices that do not make up a full triangle are ignored.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1],
                       c = base + mesh.indices[i + 2];
        if (mirrored)
            data_.indices.insert(data_.indices.end(), {a, c, b});
        else
            data_.indices.insert(data_.indices.end(), {a, b, c});
    }
}

kv::MeshData MeshBuilder::take() {
    kv::MeshData out = std::move(data_);
    // A moved-from object has no guaranteed contents, so it is reset explicitly and the next mesh
    // starts at index 0. The matrix stack, colour, edge limit and detail carry over to whatever is
    // built next.
    data_ = {};
    return out;
}

}  // namespace content

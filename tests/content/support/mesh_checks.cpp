/*
 * Checks finished triangle meshes for the content tests, reading only their vertex and index
 * arrays and keeping no state between calls. One check describes malformed data as text, one lists
 * faces that would flicker against each other, and one measures the enclosed volume. The first two
 * give an empty result when they find nothing, so tests can compare against it directly. Only the
 * malformed-data check tests indices against the vertex count; the other two need indices already
 * in range.
 */
#include "content/support/mesh_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace content_test {

std::string meshProblems(const kv::MeshData& mesh) {
    std::ostringstream out;
    int problems = 0;
    auto report = [&](const std::string& what) {
        // Every problem is counted but only the first four are written out, so a badly broken mesh
        // still gives a short message with a total at the end.
        if (problems++ < 4) out << what << "; ";
    };
    if (mesh.indices.size() % 3 != 0)
        report("index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3");
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const kv::Vertex& v = mesh.vertices[i];
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(v.position[k]))
                report("vertex " + std::to_string(i) + " has a non-finite position");
        // The range and length tests are written as negations so that NaN, which fails every
        // comparison, is reported too.
        for (int k = 0; k < 4; ++k)
            if (!(v.color[k] >= 0.0f && v.color[k] <= 1.0f))
                report("vertex " + std::to_string(i) + " colour out of 0..1");
        const float len = glm::length(v.normal);
        if (!(std::abs(len - 1.0f) < 1e-3f))
            report("vertex " + std::to_string(i) + " normal length " + std::to_string(len));
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= mesh.vertices.size() || b >= mesh.vertices.size() || c >= mesh.vertices.size()) {
            report("triangle " + std::to_string(t / 3) + " names a vertex out of range");
            // Its corners cannot be read, so the geometric checks are skipped.
            continue;
        }
        const glm::vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
                        pc = mesh.vertices[c].position;
        // The cross product is twice the triangle's area long and points to the side its winding
        // faces. Below, only the first corner's normal is held against it, and smooth shading may
        // lean: a dot product under -0.2 means more than about 101 degrees apart.
        const glm::vec3 n = glm::cross(pb - pa, pc - pa);
        if (glm::length(n) < 1e-9f) report("triangle " + std::to_string(t / 3) + " is degenerate");
        // A flat-shaded face's vertex normals should not point against its winding.
        if (glm::length(n) >= 1e-9f && glm::dot(glm::normalize(n), mesh.vertices[a].normal) < -0.2f)
            report("triangle " + std::to_string(t / 3) + " winds against its normals");
    }
    if (problems > 4) out << "(" << problems << " problems in all)";
    return out.str();
}

namespace {

// n is the unit normal and d the plane's distance from the origin along it, so faces with equal n
// and d share a plane. lo and hi are the corners of the bounding box.
struct Tri {
    glm::vec3 p[3];
    glm::vec3 n;
    float d;
    glm::vec4 color;
    glm::vec3 lo, hi;
};

// Interior overlap of two triangles in one plane, by separating axes in the plane.
bool overlapInPlane(const Tri& a, const Tri& b) {
    // Overlaps narrower than this count as none, so neighbours that share an edge are not
    // reported.
    const float eps = 2e-3f;
    auto test = [&](const Tri& t) {
        for (int e = 0; e < 3; ++e) {
            const glm::vec3 edge = t.p[(e + 1) % 3] - t.p[e];
            // Perpendicular to the edge but still in the plane, the direction in which that edge
            // could separate the two triangles.
            glm::vec3 axis = glm::cross(t.n, edge);
            const float len = glm::length(axis);
            if (len < 1e-9f) continue;
            axis /= len;
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (int k = 0; k < 3; ++k) {
                amin = std::min(amin, glm::dot(axis, a.p[k]));
                amax = std::max(amax, glm::dot(axis, a.p[k]));
                bmin = std::min(bmin, glm::dot(axis, b.p[k]));
                bmax = std::max(bmax, glm::dot(axis, b.p[k]));
            }
            // Spans 0..1 and 1..2 overlap by 0, under eps, so this axis separates them and no
            // other is needed.
            if (std::min(amax, bmax) - std::max(amin, bmin) < eps) return false;
        }
        return true;
    };
    // The separating edge may belong to either triangle, so both sets have to be tried.
    return test(a) && test(b);
}

}  // namespace

// Groups the triangles by facing, then compares those whose planes lie less than gap apart. Faces
// turned opposite ways land in different groups and are never compared. At most limit pairs are
// described.
std::vector<std::string> coplanarOverlaps(const kv::MeshData& mesh, float gap, size_t limit) {
    std::map<std::tuple<int, int, int>, std::vector<Tri>> byFacing;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Tri tri;
        for (int k = 0; k < 3; ++k) tri.p[k] = mesh.vertices[mesh.indices[t + k]].position;
        const glm::vec3 n = glm::cross(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]);
        if (glm::length(n) < 1e-9f) continue;
        tri.n = glm::normalize(n);
        tri.d = glm::dot(tri.n, tri.p[0]);
        tri.color = mesh.vertices[mesh.indices[t]].color;
        tri.lo = glm::min(glm::min(tri.p[0], tri.p[1]), tri.p[2]);
        tri.hi = glm::max(glm::max(tri.p[0], tri.p[1]), tri.p[2]);
        // Steps of 1 / 40 per component make a coarse group: (0, 1, 0) becomes (0, 40, 0). The dot
        // product below then demands normals within about 1.8 degrees.
        const glm::ivec3 key = glm::ivec3(glm::round(tri.n * 40.0f));
        byFacing[{key.x, key.y, key.z}].push_back(tri);
    }
    std::vector<std::string> found;
    for (auto& [key, tris] : byFacing) {
        // With the planes in order of distance, the inner loop can stop at the first one that is
        // gap or more away.
        std::sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.d < b.d; });
        for (size_t i = 0; i < tris.size() && found.size() < limit; ++i)
            for (size_t j = i + 1; j < tris.size() && tris[j].d - tris[i].d < gap && found.size() < limit;
                 ++j) {
                const Tri &a = tris[i], &b = tris[j];
                if (glm::dot(a.n, b.n) < 0.9995f) continue;
                if (glm::length(a.color - b.color) < 1e-3f) continue;  // same shade: no visible flicker
                // Undersides on the ground (every model stands on y = 0) are never seen.
                if (a.n.y < -0.99f && b.n.y < -0.99f && a.hi.y < 1e-3f && b.hi.y < 1e-3f) continue;
                // Bounding boxes apart on any axis rule a pair out before the costlier test in the
                // plane.
                if (glm::any(glm::lessThan(a.hi, b.lo - 1e-4f)) ||
                    glm::any(glm::lessThan(b.hi, a.lo - 1e-4f)))
                    continue;
                if (!overlapInPlane(a, b)) continue;
                std::ostringstream s;
                s << "faces near (" << a.p[0].x << ", " << a.p[0].y << ", " << a.p[0].z << ") and ("
                  << b.p[0].x << ", " << b.p[0].y << ", " << b.p[0].z << ") facing (" << a.n.x << ", "
                  << a.n.y << ", " << a.n.z << ")";
                found.push_back(s.str());
            }
    }
    return found;
}

// Sums the signed tetrahedra between the origin and each triangle. For a closed mesh the parts
// outside it cancel, leaving its volume, positive when the faces wind anticlockwise seen from
// outside.
double signedVolume(const kv::MeshData& mesh) {
    double v = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // Widened to double before multiplying, as large terms of opposite sign cancel when the
        // mesh is far from the origin.
        const glm::dvec3 a = mesh.vertices[mesh.indices[t]].position,
                         b = mesh.vertices[mesh.indices[t + 1]].position,
                         c = mesh.vertices[mesh.indices[t + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

}  // namespace content_test

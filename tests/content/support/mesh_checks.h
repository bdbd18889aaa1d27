// Checks on generated meshes shared by the content tests: well-formedness and coplanar overlaps.
#pragma once

#include <string>
#include <vector>

#include "platform/render/mesh_data.h"

namespace content_test {

// Empty when every index is in range, the count is a multiple of three, positions and colours are
// finite (colours within 0..1), normals are unit length and no triangle is degenerate; otherwise
// the first few problems.
std::string meshProblems(const kv::MeshData& mesh);

// Pairs of triangles that face the same way, lie within `gap` of one plane, overlap in area and
// differ in colour: each such pair flickers on screen (z-fighting). Undersides at or below the
// ground (y = 0), which nothing sees, are left out. At most `limit` are described.
std::vector<std::string> coplanarOverlaps(const kv::MeshData& mesh, float gap = 0.004f, size_t limit = 5);

// Signed volume enclosed by the triangles; positive when they face outwards.
double signedVolume(const kv::MeshData& mesh);

}  // namespace content_test

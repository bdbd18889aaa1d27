// The one-off mesh bend.
#include "look/Bend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void Bend::bendPositions(std::vector<glm::vec3>& positions, const glm::vec3& size, float rotate,
                         float fromPosition, BendAxis axis) {
    const int a = static_cast<int>(axis);
    if (a < 0 || a > 2) return;
    // Along-length and bent coordinates: X bends x along z, Y bends y along z, Z bends y along x.
    const int along = axis == BendAxis::Z ? 0 : 2;
    const int bent = axis == BendAxis::X ? 0 : 1;
    const float length = size[along];
    // A mesh flat along its length would divide by zero and turn every vertex into NaN.
    if (!(length > 0.0f)) return;
    const float t = std::clamp(fromPosition, 0.0f, 1.0f);
    const float off = length / 2.0f + (-length / 2.0f - length / 2.0f) * t;
    for (glm::vec3& p : positions) {
        const float shifted = p[along] + off;
        const float theta = -(rotate / 2.0f) * shifted / length;
        const float r = shifted - 2.0f * p[bent] * std::cos((90.0f - theta) * kDegToRad);
        p[bent] = p[bent] + r * std::sin(theta * kDegToRad);
        p[along] = r * std::cos(theta * kDegToRad) - off;
    }
}

void Bend::Start() {
    auto* renderer = gameObject().getComponent<kv::MeshRenderer>();
    mesh = renderer ? renderer->mesh() : nullptr;
    if (!mesh) return;
    kv::MeshData& data = mesh->editData();
    vertices.clear();
    vertices.reserve(data.vertices.size());
    for (const kv::Vertex& v : data.vertices) vertices.push_back(v.position);
    bendPositions(vertices, mesh->bounds().size(), rotate, fromPosition, axis);
    for (size_t i = 0; i < vertices.size(); ++i) data.vertices[i].position = vertices[i];
    mesh->markModified();
}

/*
 * Poses a hierarchy of parts and flattens it into one mesh, a bounding box or a triangle count.
 * partMatrices is the base: merged and bounds both take their transforms from it, so they agree on
 * where a part sits. It makes a single pass over parts, so a parent has to be stored before its
 * children.
 */
#include "content/model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace content {

int Model::find(std::string_view partName) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return static_cast<int>(i);
    return -1;
}

const Socket* Model::socket(std::string_view socketName) const {
    for (const Socket& s : sockets)
        if (s.name == socketName) return &s;
    return nullptr;
}

std::vector<glm::mat4> Model::partMatrices(const std::vector<glm::quat>& rotations,
                                           const glm::mat4& root) const {
    std::vector<glm::mat4> out(parts.size(), glm::mat4(1.0f));
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        glm::mat4 local = glm::translate(glm::mat4(1.0f), p.pivot);
        if (i < rotations.size()) local *= glm::mat4_cast(rotations[i]);
        // A parent index of i or higher is treated like -1 and the part hangs from root, because
        // out[parent] would still hold the identity at this point.
        const bool hasParent = p.parent >= 0 && static_cast<size_t>(p.parent) < i;
        out[i] = (hasParent ? out[static_cast<size_t>(p.parent)] : root) * local;
    }
    return out;
}

kv::MeshData Model::merged(const std::vector<glm::quat>& rotations, const glm::mat4& root) const {
    const auto matrices = partMatrices(rotations, root);
    kv::MeshData out;
    size_t v = 0, ix = 0;
    for (const ModelPart& p : parts) v += p.mesh.vertices.size(), ix += p.mesh.indices.size();
    out.vertices.reserve(v);
    out.indices.reserve(ix);
    for (size_t i = 0; i < parts.size(); ++i) out.append(parts[i].mesh, matrices[i]);
    return out;
}

kv::Bounds Model::bounds() const {
    const auto matrices = partMatrices();
    // The first vertex replaces the zero start values; otherwise the origin would be pulled into
    // the box. Without vertices the box collapses to the origin.
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (size_t i = 0; i < parts.size(); ++i)
        for (const kv::Vertex& vx : parts[i].mesh.vertices) {
            const glm::vec3 p = glm::vec3(matrices[i] * glm::vec4(vx.position, 1.0f));
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    return kv::Bounds::fromMinMax(lo, hi);
}

size_t Model::triangleCount() const {
    size_t n = 0;
    for (const ModelPart& p : parts) n += p.mesh.triangleCount();
    return n;
}

Model singlePart(std::string name, kv::MeshData mesh) {
    Model m;
    // Copied, because the next line moves name away.
    m.name = name;
    m.parts.push_back(ModelPart{std::move(name), -1, glm::vec3(0.0f), std::move(mesh)});
    return m;
}

}  // namespace content

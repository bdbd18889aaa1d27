// A model made in code: one or more named parts in a hierarchy, each a mesh around its own joint.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_data.h"

namespace content {

struct ModelPart {
    std::string name;
    int parent = -1;        // index of an earlier part, -1 for a root part
    glm::vec3 pivot{0.0f};  // the joint, in the parent's space (the model's space for a root part)
    kv::MeshData mesh;      // geometry in the part's own space: the joint is its origin
};

// A named point on a part where something is attached (a jetpack on the back, a magnet in a hand).
struct Socket {
    std::string name;
    int part = 0;
    glm::vec3 position{0.0f};  // in the part's space
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;  // parents come before their children
    std::vector<Socket> sockets;

    // Index of the part with this name, or -1.
    int find(std::string_view partName) const;
    const Socket* socket(std::string_view socketName) const;
    // Model-space matrix of each part for the given local rotations (one per part; missing ones
    // are the rest pose) and a move of the whole model.
    std::vector<glm::mat4> partMatrices(const std::vector<glm::quat>& rotations = {},
                                        const glm::mat4& root = glm::mat4(1.0f)) const;
    // Every part merged into one mesh, posed (or at rest).
    kv::MeshData merged(const std::vector<glm::quat>& rotations = {},
                        const glm::mat4& root = glm::mat4(1.0f)) const;
    // Box around the model at rest.
    kv::Bounds bounds() const;
    size_t triangleCount() const;
};

// A single-part model named after its part.
Model singlePart(std::string name, kv::MeshData mesh);

}  // namespace content

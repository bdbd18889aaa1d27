// Bend: bends its object's own copy of its mesh once, when the scene starts, by `rotate` degrees
// about a point along its length.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace kv {
class Mesh;
}

class Bend : public kv::Component {
  public:
    enum class BendAxis { X = 0, Y = 1, Z = 2 };

    float rotate = 90.0f;
    float fromPosition = 0.5f;
    BendAxis axis = BendAxis::X;

    void Start() override;

    // The bend of one set of positions, as Start applies it to the mesh; `size` is the mesh's
    // bounding-box size. Positions are left as they are for an axis outside X, Y, Z or a mesh with
    // no length along the bend.
    static void bendPositions(std::vector<glm::vec3>& positions, const glm::vec3& size, float rotate,
                              float fromPosition, BendAxis axis);

  private:
    kv::Mesh* mesh = nullptr;
    std::vector<glm::vec3> vertices;
};

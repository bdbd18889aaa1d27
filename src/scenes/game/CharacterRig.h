// CharacterRig: builds a jointed character model as child objects and poses them from the animator.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace content {
struct Model;
}
namespace kv {
class Animator;
}

class CharacterRig : public kv::Component {
  public:
    const content::Model* model = nullptr;
    kv::Ref<kv::Animator> animator;

    // Makes one child per model part, each with its own mesh; call once from the builder.
    void build(kv::GameObject& owner);
    void Update() override;

  private:
    std::vector<kv::Ref<kv::GameObject>> parts_;
    std::vector<int> jointParts_;  // part index of each joint, -1 when the model lacks it
};

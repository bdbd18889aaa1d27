// RunnerBodyVolume: the runner's body trigger follows the animation — lifted through a jump,
// lowered through a slide — so that obstacles are cleared by the same motion the player sees.
#pragma once

#include "platform/core/engine.h"

namespace kv {
class Animator;
class CapsuleCollider;
}  // namespace kv

class RunnerBodyVolume : public kv::Component {
  public:
    // The standing body; the capsule stands on the object's origin.
    float standingHeight = 1.7f;
    float slidingHeight = 0.9f;
    float radius = 0.35f;
    kv::Ref<kv::Animator> animator;  // the runner's own, set by the scene

    void Start() override;
    void FixedUpdate() override { follow(); }
    void Update() override { follow(); }

    // Height of the capsule's bottom above the runner's feet for the current animation.
    float lift() const { return lift_; }
    float height() const { return height_; }

  private:
    void follow();
    kv::Ref<kv::CapsuleCollider> capsule_;
    float lift_ = 0.0f;
    float height_ = 1.7f;
};

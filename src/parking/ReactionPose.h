// Art driven by an animator's state: a body that rocks while its animator is in a state (a bumped
// car, a knocked hurdle), or an object shown only while it is (a spot lighting up).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {
class Animator;
class GameObject;
}  // namespace kv

class ReactionPose : public kv::Component {
  public:
    kv::Ref<kv::Animator> source;
    std::string state = "Left";
    // Rocking: degrees of roll at the start of the state, dying away over it.
    float rollDegrees = 8.0f;
    float wobblesPerSecond = 5.0f;
    // Shown only while in the state (instead of rocking, when set).
    kv::Ref<kv::GameObject> shown;

    void Update() override;

  private:
    bool wasIn_ = false;
};

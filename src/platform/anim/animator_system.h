// Drives every enabled Animator once per frame, after the components' Update, with scaled time.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/engine_system.h"

namespace kv {

class Animator;
class Engine;

class AnimatorSystem : public EngineSystem {
  public:
    void update(Engine& engine) override;

    // Used by Animator as it is enabled and disabled; not for game code.
    void attach(Animator& animator);
    void detach(Animator& animator);
    size_t count() const { return animators_.size(); }

  private:
    std::vector<Animator*> animators_;
    bool iterating_ = false;
    bool holes_ = false;
};

// Adds the animator system to the engine once and registers it as a service; returns it.
AnimatorSystem& installAnimators(Engine& engine);

}  // namespace kv

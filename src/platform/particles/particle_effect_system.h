// Simulates every enabled ParticleEffect once per frame after the components' Update, and lists
// them for the renderer.
#pragma once

#include <span>
#include <vector>

#include "platform/core/engine_system.h"

namespace kv {

class Engine;
class ParticleEffect;

class ParticleEffectSystem : public EngineSystem {
  public:
    void update(Engine& engine) override;

    // Enabled effects, for drawing; valid until an effect is enabled or disabled.
    std::span<ParticleEffect* const> effects() const { return effects_; }

    // Used by ParticleEffect as it is enabled and disabled; not for game code.
    void attach(ParticleEffect& effect);
    void detach(ParticleEffect& effect);

  private:
    std::vector<ParticleEffect*> effects_;
};

// Adds the particle system to the engine once and registers it as a service; returns it.
ParticleEffectSystem& installParticles(Engine& engine);

}  // namespace kv

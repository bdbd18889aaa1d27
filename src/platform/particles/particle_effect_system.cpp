// Particle simulation pass.
#include "platform/particles/particle_effect_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/particles/particle_effect.h"

namespace kv {

// Advances each attached effect by the frame's scaled or unscaled time. The list holds plain
// pointers that effects add and remove themselves, so an effect must detach before it is
// destroyed.
void ParticleEffectSystem::update(Engine& engine) {
    const float scaled = engine.time().deltaTime();
    const float unscaled = engine.time().unscaledDeltaTime();
    for (ParticleEffect* e : effects_) e->simulate(e->unscaledTime ? unscaled : scaled);
}

void ParticleEffectSystem::attach(ParticleEffect& effect) {
    if (std::find(effects_.begin(), effects_.end(), &effect) == effects_.end()) effects_.push_back(&effect);
}

void ParticleEffectSystem::detach(ParticleEffect& effect) {
    auto it = std::find(effects_.begin(), effects_.end(), &effect);
    if (it == effects_.end()) return;
    *it = effects_.back();
    // The last pointer has filled the gap, so order is not kept: detaching A from A, B, C leaves
    // C, B.
    effects_.pop_back();
}

ParticleEffectSystem& installParticles(Engine& engine) {
    if (auto* existing = engine.services().get<ParticleEffectSystem>()) return *existing;
    auto& system = engine.addSystem(std::make_unique<ParticleEffectSystem>());
    engine.services().provideBorrowed(&system);
    return system;
}

}  // namespace kv

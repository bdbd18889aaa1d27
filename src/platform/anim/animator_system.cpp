// Animator updates. Callbacks fired by an update may enable or disable animators, so removal during
// the pass leaves a hole that is closed afterwards.
#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace kv {

void AnimatorSystem::update(Engine& engine) {
    const float dt = engine.time().deltaTime();
    iterating_ = true;
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->advance(dt);
    iterating_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

void AnimatorSystem::attach(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorSystem::detach(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        *it = animators_.back();
        animators_.pop_back();
    }
}

AnimatorSystem& installAnimators(Engine& engine) {
    if (auto* existing = engine.services().get<AnimatorSystem>()) return *existing;
    auto& system = engine.addSystem(std::make_unique<AnimatorSystem>());
    engine.services().provideBorrowed(&system);
    return system;
}

}  // namespace kv

/*
 * Polls the animator each frame and either toggles `shown` with the state or rolls this transform
 * while the state lasts.
 */
#include "parking/ReactionPose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

void ReactionPose::Update() {
    const kv::Animator* animator = source.get();
    const bool in = animator && animator->isInState(state);
    if (kv::GameObject* object = shown.get()) {
        if (in != object->activeSelf()) object->setActive(in);
        return;
    }
    // wasIn_ allows one more pass after the state ends, which sets the roll back to zero.
    if (!in && !wasIn_) return;
    wasIn_ = in;
    if (!in) {
        transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
        return;
    }
    const float t = std::min(animator->normalizedTime(), 1.0f);
    const float phase = t * wobblesPerSecond * 6.2831853f;
    transform().setLocalEulerAngles({0.0f, 0.0f, rollDegrees * (1.0f - t) * std::sin(phase)});
}

// Lift and crouch come from the same pose functions that draw the character.
#include "runner/RunnerBodyVolume.h"

#include "content/character_pose.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"

// Refits the body capsule to the animation state in both the frame and the physics step, so it
// rises with a jump and shrinks in a slide.
void RunnerBodyVolume::Start() {
    capsule_ = gameObject().getComponent<kv::CapsuleCollider>();
    follow();
}

void RunnerBodyVolume::follow() {
    lift_ = 0.0f;
    height_ = standingHeight;
    if (kv::Animator* a = animator.get()) {
        if (a->isInState("Jump"))
            lift_ =
                std::max(0.0f, content::poseAt(content::PoseState::Jump, a->normalizedTime()).rootOffset.y);
        else if (a->isInState("Slide"))
            height_ = slidingHeight;
    }
    transform().setLocalPosition({0.0f, lift_, 0.0f});
    if (kv::CapsuleCollider* c = capsule_.get()) {
        c->radius = radius;
        c->height = height_;
        // Half the height keeps the bottom on the origin: 1.7 gives a centre at 0.85, 0.9 gives
        // 0.45.
        c->center = {0.0f, height_ * 0.5f, 0.0f};
    }
}
